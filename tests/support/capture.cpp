// Child-process capture for unit tests of fatal paths.
#include "support/capture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string slurp(FILE *f) {
  std::string text;
  rewind(f);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

}  // namespace

RunResult run_in_child(const std::function<void()> &body, const std::string &input) {
  // Temporary files rather than pipes: the child may write more than a pipe
  // holds before anyone reads.
  FILE *in = tmpfile();
  FILE *out = tmpfile();
  FILE *err = tmpfile();
  fwrite(input.data(), 1, input.size(), in);
  fflush(in);
  rewind(in);
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    body();
    fflush(nullptr);
    _exit(0);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult result;
  result.out = slurp(out);
  result.err = slurp(err);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  fclose(in);
  fclose(out);
  fclose(err);
  return result;
}
