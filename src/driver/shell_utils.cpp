// Shell, clock and file-system utilities.
#include "driver/shell_utils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Size of every command and quoting buffer in this file: a command or quoted name has at most 255
// characters, since the terminator takes the last byte.
constexpr std::size_t COMMAND_SIZE = 256;

// Runs a command built into a buffer of COMMAND_SIZE; a command that was cut
// (snprintf's count reaches the buffer size) is never run.
int run_if_whole(const char *command, int length) {
  // snprintf returns the length it wanted to write, so a length of 256 or more means the text was
  // cut. For example, "nice " with a 251-character command gives 256, and nothing is run.
  if (length < 0 || static_cast<std::size_t>(length) >= COMMAND_SIZE) return -1;
  return system(command);
}

}  // namespace

bool shell_quote(const char *word, char *out, std::size_t cap) {
  std::size_t n = 0;
  auto put = [&](const char *piece) {
    std::size_t len = strlen(piece);
    // Each piece needs room for itself plus the terminator. An empty word therefore needs cap 3,
    // for "''" and the terminator; with cap 2 the closing quote fails.
    if (n + len + 1 > cap) return false;
    memcpy(out + n, piece, len);
    n += len;
    out[n] = '\0';
    return true;
  };
  // A zero cap returns before anything is written to `out`.
  if (cap == 0 || !put("'")) return false;
  for (const char *p = word; *p; p++) {
    char one[2] = {*p, '\0'};
    // An embedded quote ends the quoted run, adds an escaped quote and starts a new run, so a'b
    // becomes 'a'\''b' (8 characters, cap 9).
    if (!put(*p == '\'' ? "'\\''" : one)) return false;
  }
  return put("'");
}

int prog_execute(const char *command) {
  char buf[COMMAND_SIZE];
  return run_if_whole(buf, snprintf(buf, sizeof buf, "nice %s", command));
}

const char *get_date() {
  time_t now = time(nullptr);
  return ctime(&now);
}

int checkExist(const char *fname) {
  // Opening the file is the whole test; the stream is closed at once and nothing is read.
  FILE *fp = fopen(fname, "r");
  if (fp == nullptr) return 0;
  fclose(fp);
  return 1;
}

int CHECKEXIST(const char *fname) { return access(fname, R_OK); }

void get_temp_file(char *fname) {
  // The one counter that lives outside the run state: it belongs to this
  // function for the life of the process.
  static int counter = 0;
  // Assumes `fname` holds 64 bytes. The pid keeps names apart between processes, and the counter
  // keeps them apart within one process.
  snprintf(fname, 64, "/tmp/tavix.%d.%d", counter, static_cast<int>(getpid()));
  counter++;
}

int edit_file(const char *fname) {
  char q[COMMAND_SIZE], buf[COMMAND_SIZE];
  // The name is quoted into its own 256-byte buffer first, so a name too long to quote gives -1
  // before any command is built.
  if (!shell_quote(fname, q, sizeof q)) return -1;
  return run_if_whole(buf, snprintf(buf, sizeof buf, "vi %s", q));
}

int remove_file(const char *fname) {
  char q[COMMAND_SIZE], buf[COMMAND_SIZE];
  if (!shell_quote(fname, q, sizeof q)) return -1;
  // With -f, rm reports no error for a missing file.
  return run_if_whole(buf, snprintf(buf, sizeof buf, "rm -f %s", q));
}

int rename_file(const char *oldName, const char *newName) {
  char q1[COMMAND_SIZE], q2[COMMAND_SIZE], buf[COMMAND_SIZE];
  if (!shell_quote(oldName, q1, sizeof q1) || !shell_quote(newName, q2, sizeof q2)) return -1;
  return run_if_whole(buf, snprintf(buf, sizeof buf, "mv -f %s %s", q1, q2));
}

int parse_fname(const char *pattern, const char *listFile) {
  char q1[COMMAND_SIZE], q2[COMMAND_SIZE], buf[COMMAND_SIZE];
  if (!shell_quote(pattern, q1, sizeof q1) || !shell_quote(listFile, q2, sizeof q2)) return -1;
  // Because the pattern is single-quoted, the shell does not expand it, and ls receives it as one
  // literal word.
  return run_if_whole(buf, snprintf(buf, sizeof buf, "ls %s > %s", q1, q2));
}

int copy_file(const char *path) {
  // Copies the file into the current directory under its own name (what
  // follows the last "/").
  const char *slash = strrchr(path, '/');
  const char *base = slash ? slash + 1 : path;
  char q1[COMMAND_SIZE], q2[COMMAND_SIZE], buf[COMMAND_SIZE];
  if (!shell_quote(path, q1, sizeof q1) || !shell_quote(base, q2, sizeof q2)) return -1;
  return run_if_whole(buf, snprintf(buf, sizeof buf, "cp %s %s", q1, q2));
}

void set_lib_path(char *path) {
  constexpr std::size_t PATH_SIZE = 512;
  const char *system_dir = "/usr/local/lib/ZEP";
  const char *home = getenv("HOME");
  char home_dir[PATH_SIZE] = "";
  // When HOME is unset, home_dir stays empty; the branch below tests `home` first, so that empty
  // text is never checked.
  if (home != nullptr) snprintf(home_dir, sizeof home_dir, "%s/lib/ZEP", home);

  // CHECKEXIST gives 0 for readable. When neither directory is readable, the system directory is
  // still chosen.
  if (CHECKEXIST(system_dir) == 0)
    snprintf(path, PATH_SIZE, "%s", system_dir);
  else if (home != nullptr && CHECKEXIST(home_dir) == 0)
    snprintf(path, PATH_SIZE, "%s", home_dir);
  else
    snprintf(path, PATH_SIZE, "%s", system_dir);
}
