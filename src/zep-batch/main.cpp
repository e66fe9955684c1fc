// zep-batch: many entries in one command. Each NMR-STAR entry or NEF file,
// TALOS table or ZEP data file (told apart by content) is converted, run
// through zep's analysis, the model, the picture and the export into
// DIR/NAME/, each entry in a child process of its own, N at a time; then
// DIR/summary.tsv gets one row per entry, whole or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/entry.h"
#include "formats/star_syntax.h"
#include "io/input_file.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "model/model.h"
#include "zep-batch/entries.h"
#include "zep-batch/runner.h"
#include "zep-batch/steps.h"

#ifndef ZEP_VERSION
// Used when the build does not define ZEP_VERSION.
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: zep-batch [-j N] [-o DIR] [options] ENTRY...\n"
    "Runs every ENTRY (a BMRB NMR-STAR entry or NEF file, a TALOS shift table or a\n"
    "ZEP shift data file, told apart by content) through the whole chain: conversion\n"
    "to a ZEP data file, zep's report, zep-prob's probabilities, the picture and the\n"
    "TSV export. Entry NAME (the file name without its extension; where two entries\n"
    "share one, the name of the file's folder) gets the folder DIR/NAME/ with\n"
    "NAME.txt, NAME.report, NAME.prob.tsv, NAME.svg, NAME.tsv, NAME.pml (a PyMOL\n"
    "script colouring a structure by the states) and NAME.log (the steps'\n"
    "messages). DIR/summary.tsv has one row per entry, in the order given.\n"
    "A failing entry does not stop the others.\n"
    "\n"
    "  -o, --output DIR       write into DIR, made if missing (default: .)\n"
    "  -j, --jobs N           run N entries at a time, 1 to 4 times the number of\n"
    "                         processors (default: the number of processors)\n"
    "      --timeout SECONDS  stop an entry that runs longer (default: 600)\n"
    "      --model FILE       zep-prob's model (default: $ZEP_MODEL, else beside the\n"
    "                         tables, else the installed one)\n"
    "      --no-prob          no probabilities: no NAME.prob.tsv, no band; NAME.pml\n"
    "                         colours by the consensus\n"
    "      --list ID          the shift list to convert (NMR-STAR, NEF)\n"
    "      --entity ID        the entity to convert\n"
    "      --assembly ID      the entity assembly (NEF: chain) to convert\n"
    "      --all-chains       one entry per assembly (chain) with backbone shifts,\n"
    "                         named NAME_CHAIN\n"
    "      --author-numbering number residues as the authors did\n"
    "      --reref            remove carbon referencing offsets (as star2zep --reref)\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "VELDMARK_LIB names zep's library folder (./lib when it is unset).\n"
    "\n"
    "Exit status: 0 every entry done, 1 an entry failed (its status says why) or\n"
    "the batch was stopped, 2 bad command line.\n";

// The options that kUsage shows with a value are the ones marked true as their third field;
// --no-prob, --all-chains, --author-numbering and --reref are switches.
const cli::Program kProgram{"zep-batch",
                            ZEP_VERSION,
                            kUsage,
                            "entry",
                            {{"--output", 'o', true},
                             {"--jobs", 'j', true},
                             {"--timeout", 0, true},
                             {"--model", 0, true},
                             {"--no-prob", 0, false},
                             {"--list", 0, true},
                             {"--entity", 0, true},
                             {"--assembly", 0, true},
                             {"--all-chains", 0, false},
                             {"--author-numbering", 0, false},
                             {"--reref", 0, false}},
                            true};

// Each message gets the program's prefix and goes through io::shown before reaching standard
// error.
void say(const std::string &message) { std::fprintf(stderr, "zep-batch: %s\n", io::shown(message).c_str()); }

// A whole number from `low` to `high`, or false.
bool whole_number(const std::string &text, long low, long high, long &value) {
  // Only plain digits, no sign or blanks, at most 18 of them: "08" gives 8, while "", "-1" and
  // "+3" are refused; the range is checked after conversion.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stol(text);
  return value >= low && value <= high;
}

// Text for a cell of summary.tsv: control characters (tabs, line breaks,
// escapes) become spaces, runs of blanks one, and what is not UTF-8 is
// shown escaped.
std::string cell(const std::string &text) {
  // Blanks at the start are dropped and a run of them becomes one space: "a\t\tb \n" gives "a", a
  // space for the first tab, the second skipped, "b", a space, the newline skipped, then the
  // trailing space trimmed, so "a b".
  std::string out;
  for (char c : text) {
    const bool blank = static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return io::shown(out);
}

std::string read_text(const std::string &path) {
  std::string text;
  // Empty on any failure or beyond 1 MiB, so a missing file reads as no text.
  if (!io::read_whole_file(path, text, 1 << 20)) return "";
  return text;
}

// Makes each prefix of the path in turn; the search starts one byte in, so the leading "/" of an
// absolute path never yields an empty prefix: "a/b" makes "a", then "a/b".
bool make_folders(const std::string &path) {
  std::string so_far;
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    so_far = path.substr(0, at);
    // EEXIST is accepted for any prefix, even a file, so the final stat checks that the whole path
    // is a folder.
    if (so_far.empty() || mkdir(so_far.c_str(), 0777) == 0 || errno == EEXIST) continue;
    return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative path gets the working folder in front; it is returned unchanged when getcwd fails.
std::string absolute(const std::string &path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// A folder that exists, by its real name (no "." or ".." in messages).
std::string real_folder(const std::string &path) {
  // realpath resolves links, "." and ".."; when it fails the path is only made absolute.
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? std::string(real) : absolute(path);
}

// The assemblies (chains) of an entry that have protein backbone shifts,
// for --all-chains; an entry that cannot be read gives none here and fails
// as a whole entry later.
std::vector<std::string> chains_of(const std::string &path, const formats::Choice &choice) {
  // Only the first kSniffBytes decide the kind; a file that is not STAR gives no chains, so it
  // runs once as a whole entry.
  std::vector<std::string> chains;
  std::string head;
  std::FILE *in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return chains;
  head.resize(batch::kSniffBytes);
  head.resize(std::fread(head.data(), 1, head.size(), in));
  std::fclose(in);
  if (batch::kind_of(head) != batch::Kind::Star) return chains;
  try {
    const formats::Entry entry = formats::read_entry(star::read_file(path));
    for (const formats::Assembly &assembly : entry.assemblies) {
      formats::Choice one = choice;
      one.assembly = assembly.id;
      try {
        // An assembly counts only if converting it alone succeeds; star::Error from it, or from
        // reading the entry, is dropped and leaves the list as it stands.
        formats::convert(entry, one);
        chains.push_back(assembly.id);
      } catch (const star::Error &) {
      }
    }
  } catch (const star::Error &) {
  }
  return chains;
}

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  // sysconf gives -1 when it cannot tell, so at least one processor is assumed.
  const long processors = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  long jobs = processors, timeout = 600;
  // With 8 processors, -j takes 1 to 32.
  if (args.given("--jobs") && !whole_number(args.value("--jobs"), 1, 4 * processors, jobs))
    return cli::usage_error(kProgram, "-j takes a whole number of entries at a time from 1 to " +
                                          std::to_string(4 * processors) + ", not '" + args.value("--jobs") + "'");
  // 7 * 24 * 3600 = 604800 seconds, the one week named in the message.
  if (args.given("--timeout") && !whole_number(args.value("--timeout"), 1, 7 * 24 * 3600, timeout))
    return cli::usage_error(
        kProgram, "--timeout takes a whole number of seconds from 1 to 604800, not '" + args.value("--timeout") + "'");
  if (args.given("--entity") && args.given("--assembly"))
    return cli::usage_error(kProgram, "--entity and --assembly choose the same thing: give one");
  if (args.given("--all-chains") && (args.given("--entity") || args.given("--assembly")))
    return cli::usage_error(kProgram, "--all-chains takes every chain: give no --entity or --assembly");

  // zep runs in each entry's folder: its library is named by an absolute
  // path, ./lib when VELDMARK_LIB is unset (as zep itself would take it).
  {
    const char *lib = std::getenv("VELDMARK_LIB");
    const std::string dir = lib != nullptr ? lib : "lib";
    struct stat st {};
    // The library is set as an absolute real folder when VELDMARK_LIB is given, or when ./lib/zep
    // exists; otherwise the variable stays unset.
    if (lib != nullptr || stat("lib/zep", &st) == 0) setenv("VELDMARK_LIB", real_folder(dir).c_str(), 1);
  }

  batch::Settings settings;
  settings.choice.list = args.value("--list");
  settings.choice.entity = args.value("--entity");
  settings.choice.assembly = args.value("--assembly");
  settings.choice.author_numbering = args.given("--author-numbering");
  settings.reref = args.given("--reref");
  settings.prob = !args.given("--no-prob");

  // No output of any entry may be an input of the run, the model or a table.
  for (const std::string &entry : args.inputs) io::protect(entry, "an entry of the batch");
  io::protect_library();
  model::Model model;
  if (settings.prob) {
    // The model is read once here; settings.model points at this local, which lives until main
    // returns.
    settings.modelPath = io::model_path(args.value("--model"));
    io::protect(settings.modelPath, "the model file");
    std::FILE *file = std::fopen(settings.modelPath.c_str(), "r");
    if (file == nullptr) {
      say(settings.modelPath + ": cannot read the model: " + std::strerror(errno));
      return 1;
    }
    std::string error;
    const bool read = model::read_model(file, settings.modelPath.c_str(), model, error);
    std::fclose(file);
    if (!read) {
      say(error);
      return 1;
    }
    settings.model = &model;
  }

  const std::string outdir = args.value("--output", ".");
  // errno from the failing mkdir or stat gives the reason.
  if (!make_folders(outdir)) {
    say(outdir + ": cannot make the folder: " + std::strerror(errno));
    return 1;
  }
  // Every path of the batch is built from the real name of the output folder.
  settings.outdir = real_folder(outdir);
  std::string work = settings.outdir + "/.zep-batch.XXXXXX";
  // mkdtemp replaces the XXXXXX in place, hence the writable work.data(); entry_names never gives
  // a name that starts with ".", so no entry folder can be this one.
  if (mkdtemp(work.data()) == nullptr) {
    say(outdir + ": cannot make a work folder there: " + std::strerror(errno));
    return 1;
  }
  settings.work = work;

  // The entries, with their chains under --all-chains.
  std::vector<batch::Job> jobsList;
  std::vector<batch::EntryRef> refs;
  std::vector<std::string> problems;
  // jobsList, refs and problems grow together, one element per job, so index i means the same
  // entry in all three.
  for (const std::string &given : args.inputs) {
    const std::string problem = batch::not_an_entry(given);
    std::vector<std::string> chains;
    // Chains are sought only for a readable entry under --all-chains; when none is found the entry
    // still runs once with an empty chain.
    if (problem.empty() && args.given("--all-chains")) chains = chains_of(given, settings.choice);
    if (chains.empty()) chains.push_back("");
    for (const std::string &chain : chains) {
      jobsList.push_back({absolute(given), given, "", chain});
      refs.push_back({given, chain});
      problems.push_back(problem);
    }
  }
  // names[i] belongs to jobsList[i], as refs was built in the same order.
  const std::vector<std::string> names = batch::entry_names(refs);
  for (std::size_t i = 0; i < jobsList.size(); i++) jobsList[i].name = names[i];

  std::vector<std::string> rows(jobsList.size());
  std::size_t failed = 0;
  // A row is name, input, the number cells and status; every status other than "ok" counts as a
  // failure.
  auto row_of = [&](std::size_t i, const std::string &numbers, const std::string &status) {
    rows[i] = cell(jobsList[i].name) + "\t" + cell(jobsList[i].given) + "\t" + numbers + "\t" + cell(status);
    if (status != "ok") failed++;
  };
  // Nine tabs give the ten empty number cells between input and status in the header.
  const std::string noNumbers(9, '\t');

  // Entries that are no files fail at once; the others run.
  std::vector<std::size_t> running;
  // `running` maps a run index k to its entry index i; an entry that is no readable file fails
  // here without running.
  for (std::size_t i = 0; i < jobsList.size(); i++) {
    if (problems[i].empty())
      running.push_back(i);
    else
      row_of(i, noNumbers, "zep-batch: " + jobsList[i].given + ": " + problems[i]);
  }

  batch::RunOptions options;
  options.jobs = static_cast<int>(jobs);
  options.timeout_seconds = static_cast<double>(timeout);
  options.program = "zep-batch";
  options.progress = isatty(STDERR_FILENO) != 0;
  // Called once per finished run; k is mapped back to the entry index before anything is looked
  // up.
  options.on_done = [&](std::size_t k, const batch::Outcome &outcome) {
    const std::size_t i = running[k];
    if (outcome.ok()) {  // the entry wrote its log itself
      row_of(i, read_text(batch::work_file(settings, i, "row")), "ok");
      return;
    }
    // A failed entry's log, once its folder is there and where no entry is.
    const std::string step = read_text(batch::work_file(settings, i, "step"));
    std::string message;
    const std::string log = batch::entry_log(settings, i, step, &message);
    const std::string folder = settings.outdir + "/" + jobsList[i].name;
    const std::string logPath = folder + "/" + jobsList[i].name + ".log";
    struct stat st {};
    // The log is written only when the entry's folder exists and io::refusal allows the path.
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && io::refusal(logPath).empty())
      io::write_whole_file(logPath, log);
    std::string status;
    // A timeout or a signal gets its own status; otherwise the entry's message is used, with "zep:
    // " put in front for the zep step when it lacks it, and the exit status when the message is
    // empty.
    if (outcome.kind == batch::Outcome::TimedOut)
      status = "zep-batch: stopped after " + std::to_string(timeout) + " s in step " + step +
               " (--timeout): the entry took too long";
    else if (outcome.kind == batch::Outcome::Signalled)
      status = "zep-batch: step " + step + " ended by signal " + std::to_string(outcome.code) + " (" +
               strsignal(outcome.code) + ")";
    else {
      status = cell(message);
      // rfind with position 0 only tests whether the status starts with "zep:".
      if (step == "zep" && status.rfind("zep:", 0) != 0) status = "zep: " + status;
      if (status.empty()) status = "zep-batch: step " + step + " failed with status " + std::to_string(outcome.code);
    }
    row_of(i, noNumbers, status);
  };

  bool interrupted = false;
  // Only the entries in `running` are run; each run k works on entry running[k] in the shared
  // settings.
  batch::run_jobs(
      running.size(), [&](std::size_t k) { return batch::run_entry(settings, jobsList[running[k]], running[k]); },
      options, interrupted);

  const std::string workPath = settings.work;
  // Unlinks every work file name any entry could have written, for each step and each of ".out"
  // and ".err", plus "step" and "row"; names never written just fail to unlink, and rmdir then
  // removes the emptied work folder.
  auto remove_work = [&]() {
    for (std::size_t i = 0; i < jobsList.size(); i++) {
      for (const std::string &s : batch::kSteps)
        for (const char *what : {".out", ".err"}) unlink(batch::work_file(settings, i, s + what).c_str());
      for (const char *what : {"step", "row"}) unlink(batch::work_file(settings, i, what).c_str());
    }
    rmdir(workPath.c_str());
  };
  // After a signal the summary is not written, so an earlier summary.tsv stays.
  if (interrupted) {
    remove_work();
    say("stopped by a signal; the entries done are in " + outdir + ", summary.tsv is left as it was");
    return 1;
  }

  std::string summary =
      "entry\tinput\tresidues\tmeasured\tconsensus_H_percent\tconsensus_B_percent\tconsensus_C_percent\thelices\t"
      "strands\tprob_H_percent\tprob_B_percent\tprob_C_percent\tstatus\n";
  // Rows are indexed by entry, so the summary keeps the order given, not the order the entries
  // finished in.
  for (const std::string &row : rows) summary += row + "\n";
  const std::string summaryPath = settings.outdir + "/summary.tsv";
  // The work folder is removed before the summary is written, so it is gone even if writing fails.
  remove_work();
  if (const std::string refused = io::refusal(summaryPath); !refused.empty()) {
    say(outdir + "/summary.tsv: " + refused);
    return 1;
  }
  if (!io::write_whole_file(summaryPath, summary)) {
    say(outdir + "/summary.tsv: cannot write: " + std::strerror(errno));
    return 1;
  }
  // A summary with failed entries is still written, but the exit status is 1.
  if (failed > 0) {
    say(std::to_string(failed) + " of " + std::to_string(jobsList.size()) + " entries failed; see " + outdir +
        "/summary.tsv");
    return 1;
  }
  return 0;
}
