// Inputs without end: /dev/zero, a pipe or a FIFO written to again and
// again. zep must end each with one of its errors, soon and in bounded
// memory, however the bytes repeat; never spin or grow. The real binary is
// fed by this process until it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/error_text.h"
#include "support/memory_measure.h"
#include "support/run_zep.h"

namespace {

const std::string LIB = ZEP_SOURCE_DIR "/lib";
constexpr long MiB = 1024 * 1024;
// A run that has not ended by then spins; it is killed.
constexpr auto DEADLINE = std::chrono::seconds(40);

struct Feed {
  std::string head = {};    // written first
  std::string repeat = {};  // then written again and again; empty: nothing is fed
  std::string fifo = {};    // a FIFO of this name in the run's directory; empty: standard input
};

struct EndlessResult {
  std::string err;
  int status = -1;  // -1: killed at the deadline (or another signal)
  double seconds = 0;
  long peakBytes = 0;
};

// Writes as much of `text` from `at` as the descriptor takes now; false
// once the reader has gone.
bool write_some(int fd, const std::string &text, size_t &at) {
  ssize_t n = write(fd, text.data() + at, text.size() - at);
  if (n > 0) at = (at + static_cast<size_t>(n)) % text.size();
  return !(n < 0 && errno == EPIPE);
}

EndlessResult run_endless(const std::vector<std::string> &args, const std::string &dir, const Feed &feed,
                          const std::string &lib = LIB) {
  int in[2] = {-1, -1};
  if (feed.fifo.empty() && !feed.repeat.empty() && pipe(in) != 0) return {};
  const std::string fifoPath = dir + "/" + feed.fifo;
  if (!feed.fifo.empty() && mkfifo(fifoPath.c_str(), 0600) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int input = in[0] >= 0 ? in[0] : open("/dev/null", O_RDONLY);
    dup2(input, 0);
    int out = open("/dev/null", O_WRONLY);
    dup2(out, 1);
    int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    if (in[1] >= 0) close(in[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // A reader that grows without end must not take the machine with it.
    if (ZEP_MEMORY_MEASURABLE) {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = 1024 * MiB;
      setrlimit(RLIMIT_AS, &limit);
    }
    setenv("VELDMARK_LIB", lib.c_str(), 1);
    setenv("TERM", "dumb", 1);
    std::vector<char *> argv{const_cast<char *>(ZEP_BINARY)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZEP_BINARY, argv.data());
    _exit(127);
  }
  if (in[0] >= 0) close(in[0]);

  std::string body = feed.repeat;
  while (!body.empty() && body.size() < 65536) body += body;
  int fd = in[1];
  if (fd >= 0) fcntl(fd, F_SETFL, O_NONBLOCK);
  bool feeding = !feed.repeat.empty();
  std::string pending = feed.head;  // the head first, then the body for ever
  size_t at = 0;
  int wstatus = 0;
  struct rusage use {};
  bool ended = false;
  while (!ended) {
    if (std::chrono::steady_clock::now() - start > DEADLINE) {
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &use);
      break;
    }
    if (wait4(pid, &wstatus, WNOHANG, &use) == pid) {
      ended = true;
      break;
    }
    if (feeding && fd < 0) {
      // The FIFO opens for writing once zep has opened it for reading.
      fd = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (!feeding) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    if (!pending.empty()) {
      ssize_t n = write(fd, pending.data(), pending.size());
      if (n > 0) pending.erase(0, static_cast<size_t>(n));
      if (n < 0 && errno == EPIPE) feeding = false;
      continue;
    }
    if (!write_some(fd, body, at)) feeding = false;
  }
  if (fd >= 0) close(fd);
  EndlessResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.err = read_file(dir + "/stderr");
  result.peakBytes = use.ru_maxrss * 1024L;
  return result;
}

// A library beside the run whose zep.ca is `make_table` (a link, a FIFO).
std::string library_in(const std::string &dir) {
  std::filesystem::create_directories(dir + "/lib/zep");
  for (const char *name : {"zep.ha", "zep.co", "zep.cb"})
    write_file(dir + "/lib/zep/" + name, read_file(LIB + "/zep/" + name));
  return dir + "/lib";
}

void expect_bounded(const EndlessResult &r) {
  EXPECT_LT(r.seconds, 20.0) << "the run took " << r.seconds << " s";
  // Everything zep holds of an input is its first 16 MiB; scanning a number
  // that long takes as much again.
  if (ZEP_MEMORY_MEASURABLE) {
    EXPECT_LE(r.peakBytes, 64 * MiB) << "peak " << r.peakBytes << " bytes";
  }
}

}  // namespace

TEST(EndlessInput, TheDataFileEndsWithAnErrorInBoundedTimeAndMemory) {
  // SIGPIPE would end this process when zep stops reading.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  const std::string noHeader = general_error(
      "read_data",
      "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was found in "
      "/dev/stdin");
  const std::vector<std::string> fromStdin = {"-i", "/dev/stdin", "-o", "report"};
  const struct {
    std::string what;
    std::vector<std::string> args;
    Feed feed;
    std::string err;
  } cases[] = {
      {"/dev/zero", {"-i", "/dev/zero", "-o", "report"}, {}, bad_line(0)},
      {"yes 1: endless short lines and no header", fromStdin, {"", "1\n"}, noHeader},
      {"endless blank lines", fromStdin, {"", "\n"}, noHeader},
      {"one endless preamble line of short words", fromStdin, {"title", " x"}, noHeader},
      {"one endless token", fromStdin, {"", "x"}, TOO_LONG},
      {"endless column names",
       fromStdin,
       {"# RES CA", " CA"},
       general_error("read_data", "/dev/stdin has no residue lines")},
      {"endless blank lines inside the first record", fromStdin, {"# RES CA\n1 A", "\n"}, bad_line(0)},
      {"endless blank lines after a record", fromStdin, {"# RES CA\n1 A 52.0\n", "\n"}, bad_line(1)},
      {"the endless digits of a value", fromStdin, {"# RES CA\n1 A ", "1"}, bad_line(0)},
      {"the endless digits of a residue number", fromStdin, {"# RES CA\n1 A 52.0\n", "1"}, bad_line(0)},
      {"endless residues",
       fromStdin,
       {"# RES CA\n", "1 A 52.0\n"},
       general_error("read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    EndlessResult r = run_endless(c.args, dir, c.feed);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
    expect_bounded(r);
    EXPECT_FALSE(file_exists(dir + "/report"));
    std::filesystem::remove_all(dir);
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(EndlessInput, AReferenceTableEndsWithAnErrorInBoundedTimeAndMemory) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  {
    SCOPED_TRACE("zep.ca is /dev/zero");
    std::string dir = make_temp_dir();
    std::string lib = library_in(dir);
    ASSERT_EQ(symlink("/dev/zero", (lib + "/zep/zep.ca").c_str()), 0);
    write_file(dir + "/data", "# RES CA\n1 A 52.0\n2 G 45.0\n");
    EndlessResult r = run_endless({"-i", "data", "-o", "report"}, dir, {}, lib);
    EXPECT_EQ(r.err, general_error("read_table", "a NUL byte on line 1 of " + lib + "/zep/zep.ca"));
    EXPECT_EQ(r.status, 1);
    expect_bounded(r);
    std::filesystem::remove_all(dir);
  }
  {
    SCOPED_TRACE("zep.ca is a FIFO of endless rows");
    std::string dir = make_temp_dir();
    std::string lib = library_in(dir);
    write_file(dir + "/data", "# RES CA\n1 A 52.0\n2 G 45.0\n");
    EndlessResult r =
        run_endless({"-i", "data", "-o", "report"}, dir, {"C-alpha bands\n", "A 52.5 0.8\n", "lib/zep/zep.ca"}, lib);
    EXPECT_EQ(r.err, general_error("read_table", lib + "/zep/zep.ca is larger than 1 MiB"));
    EXPECT_EQ(r.status, 1);
    expect_bounded(r);
    std::filesystem::remove_all(dir);
  }
  sigaction(SIGPIPE, &old, nullptr);
}
