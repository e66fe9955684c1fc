// Child-process runner for end-to-end tests.
#include "support/run_zep.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// It is handed to execve, so the child keeps the test's environment with only TERM and
// VELDMARK_LIB changed by the setenv and unsetenv calls before it.
extern char **environ;

namespace {

// It turns a failed system call into an exception carrying strerror(errno). It must run right
// after that call, before anything else can change errno.
void check(bool ok, const char *what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + strerror(errno));
}

}  // namespace

// Three pipes become the child's standard streams. The parent feeds input and drains both outputs
// in one poll loop, so a child that fills one pipe while the parent waits on another cannot stall
// the run.
RunResult run_zep(const RunOptions &options) {
  int in[2], out[2], err[2];
  check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
  pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Each pipe end is closed in the child after dup2. If the child kept in[1] open, its standard
    // input would never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Exit status 127 from the child means chdir or execve failed, and the caller sees it as
    // result.status.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    if (options.term)
      setenv("TERM", options.term->c_str(), 1);
    else
      unsetenv("TERM");
    if (options.lib)
      setenv("VELDMARK_LIB", options.lib->c_str(), 1);
    else
      unsetenv("VELDMARK_LIB");
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(options.program.c_str()));
    for (const std::string &a : options.args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  // The parent closes the child's ends, so its reads reach end of file once the child and its
  // copies are gone.
  close(in[0]);
  close(out[1]);
  close(err[1]);

  RunResult result;
  size_t written = 0;
  int inFd = in[1];
  // With empty input, standard input is closed at once and the child reads end of file on its
  // first read.
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  // These are non-blocking so a read after a wake-up can return EAGAIN instead of hanging.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen || inFd >= 0) {
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out[0], POLLIN, 0});
    if (errOpen) fds.push_back({err[0], POLLIN, 0});
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    // Thirty seconds without activity, or a poll error, ends the loop. The output gathered so far
    // is kept, and waitpid still waits for the child.
    if (poll(fds.data(), fds.size(), 30000) <= 0) break;
    for (const pollfd &p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == inFd) {
        ssize_t n = write(inFd, options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // A failed write, or the last byte written, closes standard input, which the child then
        // reads as its end.
        if (n < 0 || written == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      std::string &dest = p.fd == out[0] ? result.out : result.err;
      if (n > 0) {
        dest.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        (p.fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by a signal gives -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

std::string make_temp_dir() {
  const char *base = getenv("TMPDIR");
  // TMPDIR is honoured, otherwise /tmp is used. mkdtemp fills in the XXXXXX in place, so the
  // template is copied into a writable buffer.
  std::string templ = std::string(base ? base : "/tmp") + "/zep_test.XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  check(mkdtemp(buf.data()) != nullptr, "mkdtemp");
  return buf.data();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  check(f.good(), "write_file");
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

std::string mask_date(const std::string &report) {
  const std::string label = "#  Date......:                 ";
  size_t at = report.find(label);
  if (at == std::string::npos) return report;
  size_t end = report.find('\n', at);
  // Only the first date line is replaced. The label and the line's newline are kept, so the text
  // after it is unchanged.
  return report.substr(0, at) + label + "<date>" + report.substr(end);
}
