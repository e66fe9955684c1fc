// get_user_input: the library directory, the command line, the questions for
// missing file names, and the opening of the data and report files.
// read_report_option: whether the report goes to standard output ("-o -").
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/error.h"
#include "driver/prompts.h"
#include "driver/shell_utils.h"
#include "driver/state.h"
#include "io/message_text.h"
#include "io/output_file.h"

namespace {

// Copies a file name given on the command line; a name that would be cut
// ends the run instead.
void copy_name(char dest[256], const char *name) {
  if (strlen(name) > 255) ERROR(0, "get_user_input", "file name longer than 255 characters");
  strcpy(dest, name);
}

// The report must never replace the data file (a report named like it or
// like a link to it), one of the library's reference tables (every later run
// would then fail) or zep-prob's model beside them.
void protect_library() {
  for (const char *table : {"/zep.ha", "/zep.ca", "/zep.co", "/zep.cb"})
    io::protect(std::string(libPath) + table, "a reference table");
  io::protect(std::string(libPath) + "/zep.model", "the model file");
}

// "-" on the command line: standard input for -i, standard output for -o.
bool is_standard_stream(const char *name) { return strcmp(name, "-") == 0; }

// Data read from standard input leave no line there to answer a question
// with: the first data line would become the report's name.
bool data_on_standard_input(bool dataFromStdin) {
  if (dataFromStdin) return true;
  struct stat data, in;
  return stat(inFname, &data) == 0 && fstat(STDIN_FILENO, &in) == 0 && data.st_dev == in.st_dev &&
         data.st_ino == in.st_ino;
}

}  // namespace

void read_report_option(int argc, char *argv[]) {
  // The same rule as get_user_input's: the last "-o" that has an argument
  // after it names the report.
  reportToStdout = 0;
  for (int i = 1; i + 1 < argc; i++)
    if (strcmp(argv[i], "-o") == 0) reportToStdout = is_standard_stream(argv[i + 1]) ? 1 : 0;
}

void get_user_input(int argc, char *argv[]) {
  filtered = 0;

  const char *lib = getenv("VELDMARK_LIB");
  if (lib == nullptr) {
    fputs("\nVELDMARK_LIB environment variable is not set.\n", console());
    fputs("I will try ./lib\n", console());
    lib = "./lib";
  }
  int length = snprintf(libPath, sizeof libPath, "%s/zep", lib);
  if (length < 0 || static_cast<size_t>(length) >= sizeof libPath)
    ERROR(0, "get_user_input", "library path longer than 511 characters");

  // Checked before the command line is looked at and before any question.
  if (CHECKEXIST(libPath) != 0) {
    fprintf(console(), "\nCannot find the zep library files in %s\n", io::shown(libPath).c_str());
    fputs("Exiting now...\n\n", console());
    fflush(console());
    end_process(1);
  }

  // The argument after "-i" or "-o" is examined like any other, so a name
  // that is itself an option acts as one too. The last occurrence wins; an
  // option with nothing after it names nothing and leaves its question.
  bool input_given = false;
  bool output_given = false;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-i") == 0 && i + 1 < argc) {
      copy_name(inFname, argv[i + 1]);
      input_given = true;
    } else if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      copy_name(outFname, argv[i + 1]);
      output_given = true;
    } else if (strcmp(argv[i], "-f") == 0) {
      filtered = 1;
    }
  }

  // Only a "-" on the command line is a standard stream: a typed answer
  // names a file, as it always has.
  const bool dataFromStdin = input_given && is_standard_stream(inFname);
  if (!input_given) get_inFname();
  if (!output_given && data_on_standard_input(dataFromStdin))
    ERROR(0, "get_user_input", "the data come on standard input, so the report file must be named with -o");
  if (!output_given) get_outFname();

  // The report is started only once the data file is open; it replaces the
  // old report only when it has been written whole (output_struc).
  infp = dataFromStdin ? stdin : fopen(inFname, "r");
  struct stat data;
  if (infp == nullptr || (fstat(fileno(infp), &data) == 0 && S_ISDIR(data.st_mode)))
    ERROR(1, "dadoz_idodu", io::shown(inFname).c_str());
  io::protect(inFname, "the data file");
  // Messages and the report's header name standard input as zep-prob does.
  if (dataFromStdin) strcpy(inFname, "standard input");
  protect_library();
  // Standard output is no file that could be the data file or a table.
  if (reportToStdout != 0) {
    outfp = stdout;
    return;
  }
  if (const std::string what = io::protected_as(outFname); !what.empty())
    ERROR(0, "get_user_input", ("the report file is " + what + "; choose another name").c_str());
  outfp = io::open_output(outFname);
  if (outfp == nullptr) ERROR(1, "dadoz_idodu", io::shown(outFname).c_str());
}
