// One entry of a batch, run in a child process of its own: convert, zep's
// analysis and report, the model, the picture and the export, each a
// library call, into DIR/NAME/. What each step says goes to a file of the
// batch's work folder, so the parent can put a failed step's message in the
// summary and every message in NAME.log.
#pragma once

#include <string>
#include <vector>

#include "formats/convert.h"
#include "model/model.h"

namespace batch {

struct Settings {
  std::string outdir;  // DIR, absolute
  std::string work;    // DIR/.zep-batch.XXXXXX: the steps' messages and the summary rows
  formats::Choice choice;
  bool reref = false;
  bool prob = true;  // run the model (--no-prob: not)
  const model::Model *model = nullptr;
  std::string modelPath;  // for messages
};

struct Job {
  std::string path;   // absolute, for the steps
  std::string given;  // as the user gave it, for messages and the summary
  std::string name;   // the folder name
  std::string chain;  // --all-chains: the chain (assembly) to convert
};

// The steps in their order, as named in the work folder's files and in
// messages.
extern const std::vector<std::string> kSteps;

// Runs the entry; the child's exit status: 0 when every step succeeded and
// the summary row is in the work folder. Called in the child only.
int run_entry(const Settings &settings, const Job &job, std::size_t index);

// NAME.log: what the steps said, in their order (zep's banner and
// confirmation only when zep failed); and the message of the step that
// failed, `failedStep` ("" when none did).
std::string entry_log(const Settings &settings, std::size_t index, const std::string &failedStep,
                      std::string *message = nullptr);

// The work folder's file of entry `index`: "step" (the step running or
// last run), "row" (the summary numbers), or a step's captured text
// ("<step>.out", "<step>.err").
std::string work_file(const Settings &settings, std::size_t index, const std::string &what);

}  // namespace batch
