#include "zep-batch/steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/main.h"
#include "formats/convert_file.h"
#include "formats/prob_table.h"
#include "formats/pymol_export.h"
#include "formats/report_export.h"
#include "formats/report_reader.h"
#include "formats/star_syntax.h"
#include "formats/talos_table.h"
#include "formats/zep_data.h"
#include "io/input_file.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "model/prob_output.h"
#include "plot/svg_plot.h"
#include "plot/unassigned.h"
#include "zep-batch/entries.h"

namespace batch {

const std::vector<std::string> kSteps = {"convert", "zep", "prob", "plot", "export", "summary"};

std::string work_file(const Settings &settings, std::size_t index, const std::string &what) {
  std::string path = settings.work;
  path += '/';
  path += std::to_string(index);
  path += '.';
  path += what;
  return path;
}

namespace {

// A file of the work folder, or "" (at most 1 MiB: messages).
std::string read_work_file(const std::string &path) {
  std::string text;
  if (!io::read_whole_file(path, text, 1 << 20)) return "";
  return text;
}

// zep's banner is not a message.
std::string without_banner(const std::string &text) {
  const std::size_t version = text.find("(VERSION ");
  if (version == std::string::npos) return text;
  const std::size_t end = text.find('\n', version);
  return end == std::string::npos ? "" : text.substr(end + 1);
}

// zep's reader reads at most this much of a data file.
constexpr std::size_t kMaxDataBytes = std::size_t{16} << 20;

void say(const char *program, const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", program, io::shown(message).c_str());
}

// A file of the work folder: the batch's own bookkeeping, read by the
// parent once this process has ended, so it needs none of the whole-file
// rule's care (nor its wait for the disc).
bool write_work_file(const std::string &path, const std::string &text) {
  std::FILE *out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

// From here on, what this process writes to its standard output and error
// goes to the step's two files, and the work folder names the step.
bool begin_step(const Settings &settings, std::size_t index, const std::string &step) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (!write_work_file(work_file(settings, index, "step"), step)) return false;
  for (const auto &[fd, what] : {std::pair{STDOUT_FILENO, ".out"}, std::pair{STDERR_FILENO, ".err"}}) {
    const int file = open(work_file(settings, index, step + what).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, fd) < 0) return false;
    close(file);
  }
  return true;
}

// A file through the whole-file rule, or a message naming it.
bool write_output(const char *program, const std::string &path, const std::string &text) {
  if (const std::string refused = io::refusal(path); !refused.empty()) {
    say(program, path + ": " + refused);
    return false;
  }
  if (io::write_whole_file(path, text)) return true;
  say(program, path + ": cannot write: " + std::strerror(errno));
  return false;
}

// At most `limit` bytes of the file at its start.
bool read_head(const std::string &path, std::string &head, std::size_t limit) {
  std::FILE *in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  head.resize(limit);
  head.resize(std::fread(head.data(), 1, limit, in));
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// The entry as the user named it, relative to where the batch runs: its
// messages name it so. A file named "-" is not standard input here.
std::string readable(const Job &job) { return job.given == "-" ? "./-" : job.given; }

bool convert(const Settings &settings, const Job &job, const std::string &dataPath) {
  const std::string given = readable(job);
  std::string head;
  if (!read_head(given, head, kSniffBytes)) {
    say("zep-batch", job.given + ": cannot read: " + io::read_failure(errno));
    return false;
  }
  const Kind kind = kind_of(head);
  std::string().swap(head);
  std::string text;
  switch (kind) {
    case Kind::Star: {
      formats::Choice choice = settings.choice;
      if (!job.chain.empty()) choice.assembly = job.chain;
      try {
        text = formats::entry_to_zep(given, choice, settings.reref, [](const std::string &m) { say("star2zep", m); });
      } catch (const star::Error &e) {
        say("star2zep", e.what());
        return false;
      }
      return write_output("star2zep", dataPath, text);
    }
    case Kind::Talos: {
      std::string table;
      if (!io::read_whole_file(given, table, formats::kMaxTableBytes)) {
        say("tab2zep", job.given + ": cannot read: " + io::read_failure(errno));
        return false;
      }
      try {
        const formats::Table t = formats::read_talos(table);
        for (const std::string &note : t.notes) say("tab2zep", job.given + ": " + note);
        if (const std::string warning = formats::too_many_residues(t); !warning.empty())
          say("tab2zep", job.given + ": " + warning);
        text = formats::format_table(t, job.given);
      } catch (const formats::TableError &e) {
        std::string where = job.given;
        if (e.line() > 0) {
          where += ':';
          where += std::to_string(e.line());
        }
        say("tab2zep", where + ": " + e.what());
        return false;
      }
      return write_output("tab2zep", dataPath, text);
    }
    case Kind::Zep:
      if (!io::read_whole_file(given, text, kMaxDataBytes)) {
        say("zep-batch", job.given + ": cannot read: " + io::read_failure(errno));
        return false;
      }
      return write_output("zep-batch", dataPath, text);
    case Kind::Unknown:
      break;
  }
  say("zep-batch", job.given + ": not an NMR-STAR or NEF entry, a TALOS table or a ZEP data file");
  return false;
}

// zep's run in a process of its own: its state is process-wide and must
// start afresh. It runs in the entry's folder on the names there, so the
// report names its data file as zep run by hand there would.
bool run_zep(const Settings &settings, const Job &job) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    say("zep-batch", std::string("cannot start zep: ") + std::strerror(errno));
    return false;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || chdir((settings.outdir + "/" + job.name).c_str()) != 0) _exit(1);
    setenv("TERM", "dumb", 1);
    const std::string data = job.name + ".txt", report = job.name + ".report";
    char *argv[] = {const_cast<char *>("zep"), const_cast<char *>("-i"),           const_cast<char *>(data.c_str()),
                    const_cast<char *>("-o"),  const_cast<char *>(report.c_str()), nullptr};
    const int status = zep_run(5, argv);
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  if (WIFSIGNALED(status)) {
    say("zep",
        std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")");
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool read_report(const std::string &path, results::Report &report) {
  std::string text;
  if (!io::read_whole_file(path, text, results::kMaxReportBytes)) {
    say("zep-plot", path + ": cannot read: " + io::read_failure(errno));
    return false;
  }
  try {
    report = results::read_report(text);
  } catch (const results::ReportError &e) {
    say("zep-plot", path + ": not a ZEP report: " + e.what());
    return false;
  }
  return true;
}

// The summary's numbers: residues, measured residues (a shift the model
// would count), the consensus's H, B and C over the measured residues,
// helices and strands (runs in the consensus column), zep-prob's H, B and
// C over the measured residues. Empty where there is nothing to count.
std::string summary_numbers(const results::Report &report, const model::Protein &protein,
                            const std::vector<int> *states) {
  const std::size_t n = report.residues.size();
  int measured = 0, shown = 0, consensus[3] = {}, letters[4] = {}, runs[2] = {};
  char previous = 0;
  for (std::size_t i = 0; i < n; i++) {
    bool on = false;
    if (i < protein.residues.size())
      for (int j = 0; j < model::NUM_NUCLEI; j++)
        on = on || (protein.present[j] && model::shift_counts(protein.residues[i], j));
    const results::Field &c = report.residues[i].fields[results::CONSENSUS];
    const char letter = c.shown ? c.letter : 0;
    if (c.shown) {
      shown++;
      if (on) consensus[letter == 'H' ? 0 : letter == 'B' ? 1 : 2]++;
      if (letter != previous && letter != 'C') runs[letter == 'H' ? 0 : 1]++;
    }
    previous = letter;
    if (on) {
      measured++;
      if (states != nullptr && i < states->size()) letters[(*states)[i]]++;
    }
  }
  auto percent = [measured](int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * count / measured);
    return std::string(text);
  };
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
  // about a literal joined to a temporary string.
  std::string row = std::to_string(n);
  auto cell = [&row](const std::string &text) {
    row += '\t';
    row += text;
  };
  cell(std::to_string(measured));
  for (int s = 0; s < 3; s++) cell(shown && measured ? percent(consensus[s]) : std::string());
  cell(shown ? std::to_string(runs[0]) : std::string());
  cell(shown ? std::to_string(runs[1]) : std::string());
  for (int s = 0; s < 3; s++) cell(states != nullptr && measured ? percent(letters[s]) : std::string());
  return row;
}

int run_steps(const Settings &settings, const Job &job, std::size_t index) {
  const std::string folder = settings.outdir + "/" + job.name + "/";
  const std::string dataPath = folder + job.name + ".txt", reportPath = folder + job.name + ".report",
                    probPath = folder + job.name + ".prob.tsv";
  if (!begin_step(settings, index, "convert")) return 1;
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    say("zep-batch", folder + ": cannot make the folder: " + std::strerror(errno));
    return 1;
  }
  if (!convert(settings, job, dataPath)) return 1;

  if (!begin_step(settings, index, "zep") || !run_zep(settings, job)) return 1;

  // zep's reader, once in this process: the data file zep has just read.
  if (!begin_step(settings, index, "prob")) return 1;
  model::Protein protein;
  if (!model::read_protein_file(dataPath.c_str(), protein)) {
    say("zep-prob", dataPath + ": cannot read: " + io::read_failure(errno));
    return 1;
  }
  ProbResult result;
  if (settings.prob) {
    result = predict(*settings.model, protein);
    std::FILE *out = io::open_output(probPath.c_str());
    if (out == nullptr) {
      const std::string refused = io::refusal(probPath);
      say("zep-prob",
          probPath + ": " + (refused.empty() ? std::string("cannot write: ") + std::strerror(errno) : refused));
      return 1;
    }
    write_tsv(out, result, *settings.model);
    if (!io::close_output(out)) {
      say("zep-prob", probPath + ": cannot write: " + std::strerror(errno));
      return 1;
    }
  }

  if (!begin_step(settings, index, "plot")) return 1;
  results::Report report;
  if (!read_report(reportPath, report)) return 1;
  std::vector<results::ProbRow> prob;
  plot::Unassigned marks;
  try {
    if (settings.prob) {
      std::string text;
      if (!io::read_whole_file(probPath, text, results::kMaxReportBytes)) {
        say("zep-plot", probPath + ": cannot read: " + io::read_failure(errno));
        return 1;
      }
      prob = results::read_prob_table(text);
      results::check_prob_residues(report, prob);
    }
    marks = unassigned::of_report(report, protein);
  } catch (const results::ProbError &e) {
    say("zep-plot", probPath + ": " + e.what());
    return 1;
  } catch (const unassigned::Mismatch &e) {
    say("zep-plot", dataPath + ": " + e.what());
    return 1;
  }
  // The panel of CA-CB secondary shifts needs the model, which --no-prob
  // leaves unread: that picture has no panel. CA and CB are columns every
  // data file has, so no panel is missing.
  plot::Figure figure;
  std::string missing;
  if (settings.model) figure.panels = plot::shift_panels("CA-CB", *settings.model, protein, missing);
  // The protein's name, as zep-plot --data takes it; a file that cannot be
  // read again only loses the title.
  if (std::string dataText; io::read_whole_file(dataPath, dataText, results::kMaxReportBytes))
    figure.title = plot::preamble_title(dataText);
  if (!write_output("zep-plot", folder + job.name + ".svg",
                    plot::render_svg(report, settings.prob ? &prob : nullptr, &marks, &figure)))
    return 1;

  if (!begin_step(settings, index, "export")) return 1;
  if (!write_output("zep-export", folder + job.name + ".tsv", zep_export::to_tsv(report))) return 1;
  // The script names its report and table as they lie beside it.
  zep_export::PymolOptions pymol;
  pymol.report = job.name + ".report";
  if (settings.prob) pymol.table = job.name + ".prob.tsv";
  const std::string pmlPath = folder + job.name + ".pml";
  if (!write_output("zep-export", pmlPath, zep_export::to_pymol(report, settings.prob ? &prob : nullptr, pymol)))
    return 1;

  // The log, and every file of the entry on the disc before its row
  // vouches for them.
  if (!begin_step(settings, index, "summary")) return 1;
  const std::string logPath = folder + job.name + ".log";
  if (!write_output("zep-batch", logPath, entry_log(settings, index, ""))) return 1;
  std::vector<std::string> files = {dataPath, reportPath, folder + job.name + ".svg", folder + job.name + ".tsv",
                                    pmlPath,  logPath};
  if (settings.prob) files.push_back(probPath);
  if (!io::sync_files(files)) {
    say("zep-batch", folder + ": cannot write: " + std::strerror(errno));
    return 1;
  }
  const std::string row = summary_numbers(report, protein, settings.prob ? &result.states : nullptr);
  if (!write_work_file(work_file(settings, index, "row"), row)) {
    say("zep-batch", work_file(settings, index, "row") + ": cannot write: " + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

std::string entry_log(const Settings &settings, std::size_t index, const std::string &failedStep,
                      std::string *message) {
  std::string log;
  for (const std::string &step : kSteps) {
    const std::string out = read_work_file(work_file(settings, index, step + ".out"));
    const std::string err = read_work_file(work_file(settings, index, step + ".err"));
    // zep's console text (banner, confirmation) is no message unless it failed.
    if (step == "zep")
      log += err + (step == failedStep ? without_banner(out) : std::string());
    else
      log += out + err;
    if (step == failedStep && message != nullptr) *message = err.empty() ? without_banner(out) : err;
  }
  return log;
}

int run_entry(const Settings &settings, const Job &job, std::size_t index) {
  io::sync_later();
  try {
    return run_steps(settings, job, index);
  } catch (const std::bad_alloc &) {
    say("zep-batch", job.given + ": out of memory");
    return 1;
  }
}

}  // namespace batch
