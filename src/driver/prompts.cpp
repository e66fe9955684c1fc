// Banner, questions and answer readers.
#include "driver/prompts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "driver/error.h"
#include "driver/shell_utils.h"
#include "driver/state.h"
#include "io/message_text.h"

namespace {

constexpr int LINE_SIZE = 255;  // 254 characters and the terminator

// One line of standard input into `line`; false at the end of input.
bool read_line(char line[LINE_SIZE]) { return fgets(line, LINE_SIZE, stdin) != nullptr; }

bool is_empty_line(const char *line) { return line[0] == '\n'; }

bool is_directory(const char *name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FILE *console() { return reportToStdout != 0 ? stderr : stdout; }

void print_header() {
  // Clear codes written into a log, or the shell's complaint where TERM is
  // unset, help nobody: only a terminal is cleared. With the report on
  // standard output the clear codes would land in the report.
  if (reportToStdout == 0 && isatty(STDOUT_FILENO)) prog_execute("clear");
  fflush(stdout);
  FILE *out = console();
  fputs("\n\n\n", out);
  // ZEP in block letters, seven lines high, starting in column 8.
  fputs("        #####   #####   ####\n", out);
  fputs("            #   #       #   #\n", out);
  fputs("           #    #       #   #\n", out);
  fputs("          #     ####    ####\n", out);
  fputs("         #      #       #\n", out);
  fputs("        #       #       #\n", out);
  fputs("        #####   #####   #\n", out);
  fprintf(out, "                          (VERSION %.1f)\n", ZEP_VERSION);
  fputs("\n\n\n", out);
}

void get_inFname() {
  FILE *out = console();
  fputs("\n\n\n", out);
  fputs("   Enter name of the protein chemical shift data file\n", out);
  fprintf(out, "   (the samples are in %s/SAMPLE/)\n", io::shown(libPath).c_str());
  fputs(">> ", out);
  get_str_answer(nullptr, inFname);
  for (;;) {
    // A directory opens for reading but holds no data.
    if (checkExist(inFname) == 0)
      fprintf(out, "** ERROR:  File %s does not exist\n", io::shown(inFname).c_str());
    else if (is_directory(inFname))
      fprintf(out, "** ERROR:  %s is a directory\n", io::shown(inFname).c_str());
    else
      break;
    fputs("   Enter name of the protein chemical shift data file\n", out);
    fputs(">> ", out);
    get_str_answer(nullptr, inFname);
  }
}

void get_outFname() {
  FILE *out = console();
  fputs("\n\n\n", out);
  fputs("   Enter name of the output file\n", out);
  fputs("   Or press <RET> for the default ``out''\n", out);
  fputs(">> ", out);
  get_str_answer("out", outFname);
}

char *get_str_answer(const char *def, char *answer) {
  char line[LINE_SIZE];
  if (!read_line(line)) {
    // The question is still open on the console line; the error block starts its own.
    fputs("\n", console());
    ERROR(0, "get_str_answer", "standard input has ended");
  }
  // The last character read is the line end; a line longer than 254
  // characters comes in pieces, and each piece loses its last character as
  // if it were the line end. Only a last line without a line end, cut by the
  // end of input, keeps all its characters.
  size_t n = strlen(line);
  if (n > 0 && (line[n - 1] == '\n' || n == LINE_SIZE - 1)) line[--n] = '\0';
  // A CRLF line end is a line end too, not part of the name.
  if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
  strcpy(answer, line);
  if (answer[0] == '\0' && def != nullptr) strcpy(answer, def);
  return answer;
}

int get_yn_answer(int def) {
  char line[LINE_SIZE];
  while (read_line(line)) {
    if (line[0] == 'y' || line[0] == 'Y') return 1;
    if (line[0] == 'n' || line[0] == 'N') return 0;
    if (is_empty_line(line)) return def;
  }
  return def;
}

char get_char_answer(char def) {
  char line[LINE_SIZE];
  if (!read_line(line) || is_empty_line(line)) return def;
  return line[0];
}

int get_int_answer(int def) {
  char line[LINE_SIZE];
  int value;
  if (!read_line(line) || is_empty_line(line) || sscanf(line, "%d", &value) != 1) return def;
  return value;
}

double get_double_answer(double def) {
  char line[LINE_SIZE];
  double value;
  if (!read_line(line) || is_empty_line(line) || sscanf(line, "%lf", &value) != 1) return def;
  return value;
}
