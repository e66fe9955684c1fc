// The runner on real child processes: how many run at once and in which
// order, how each way a job can end is told apart, hangs killed at their
// time limit with what they started, an interrupt of the whole batch, and
// the progress line. The jobs share what they saw with the test through
// memory mapped before the fork.
#include "zep-batch/runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using batch::Outcome;
using batch::RunOptions;

namespace {

// Reads CLOCK_MONOTONIC, so measured durations are not disturbed if the wall clock is changed
// during a test.
double seconds_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Splits the seconds into whole and fractional parts; for example, 0.15 gives tv_sec 0 and tv_nsec
// 150000000.
void sleep_for(double seconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  // nanosleep writes the time still remaining back into ts, so a sleep cut short by one of the
  // tests' signals resumes for only what is left.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// A T in memory that the test and every job it forks see alike.
template <class T>
class Shared {
 public:
  Shared() {
    // The mapping is shared and anonymous, so a process forked after this writes to the same pages
    // the test reads.
    void *p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    // T{} value-initializes the object in place, so every counter and flag starts at zero.
    value_ = new (p) T{};
  }
  ~Shared() {
    value_->~T();
    munmap(value_, sizeof(T));
  }
  // Copies are deleted because two owners would destroy and unmap the same pages twice.
  Shared(const Shared &) = delete;
  Shared &operator=(const Shared &) = delete;
  T *operator->() { return value_; }
  T &operator*() { return *value_; }

 private:
  T *value_;
};

// A folder of the test's own, removed with what is in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the XXXXXX in place, which is why the name is a writable array rather than
    // a literal.
    char name[] = "/tmp/zep-runner-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  // Removal goes through the shell with the path in single quotes; a failure is only reported,
  // since a destructor must not throw.
  ~TempDir() {
    std::string cmd = "rm -rf '";
    cmd += path_;
    cmd += "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path_.c_str());
  }
  std::string file(const char *name) const {
    std::string p = path_;
    p += '/';
    p += name;
    return p;
  }

 private:
  std::string path_;
};

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Standard error into a file while it lives (children inherit it).
class CaptureStderr {
 public:
  explicit CaptureStderr(std::string path) : path_(std::move(path)) {
    // Flushing first sends anything already buffered to the old stderr rather than into the file.
    std::fflush(stderr);
    // The original descriptor 2 is kept so restore() can put it back; forked jobs inherit the
    // redirected one.
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~CaptureStderr() { restore(); }
  // Restoring before reading flushes and detaches stderr, so the file holds everything written up
  // to this call.
  std::string text() {
    restore();
    return read_file(path_);
  }

 private:
  void restore() {
    // saved_ is set to -1 after the first restore, so calling it again from the destructor does
    // nothing.
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// Gone: no such process, or only its exit status left for its new parent.
bool process_gone(pid_t pid) {
  // Polls every 10 ms for up to 2 seconds before giving up and returning false.
  for (double end = seconds_now() + 2; seconds_now() < end; sleep_for(0.01)) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    // If the file cannot be read, the string is empty, rfind finds nothing, and the loop simply
    // tries again.
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The state letter sits two characters after the last ')', as in "123 (sleep) Z"; searching
    // from the end skips any ')' inside the command name.
    std::size_t paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size() && (stat[paren + 2] == 'Z' || stat[paren + 2] == 'X'))
      return true;
  }
  return false;
}

int open_descriptors() {
  int n = 0;
  // Counts the entries in /proc/self/fd other than "." and "..". The descriptor opendir holds is
  // counted too, but every call counts it alike, so comparisons stay fair.
  DIR *d = opendir("/proc/self/fd");
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] != '.') n++;
  }
  closedir(d);
  return n;
}

// A process of the test that sends `signo` to the test after `delay` seconds
// and notes when it did.
pid_t signal_later(int signo, double delay, std::atomic<double> &sent_at) {
  // sent_at must live in shared memory, because the forked sender writes it and the test reads it.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    sleep_for(delay);
    sent_at = seconds_now();
    kill(parent, signo);
    // _exit leaves at once, without running the copied test process's exit handlers or flushing
    // its buffers.
    _exit(0);
  }
  return pid;
}

std::vector<Outcome> run(std::size_t count, const std::function<int(std::size_t)> &job, RunOptions options,
                         bool *interrupted_out = nullptr) {
  // Starts as true, so a test only passes if run_jobs really writes false; without an out pointer,
  // the batch is required to finish uninterrupted.
  bool interrupted = true;
  std::vector<Outcome> outcomes = batch::run_jobs(count, job, options, interrupted);
  if (interrupted_out) {
    *interrupted_out = interrupted;
  } else {
    EXPECT_FALSE(interrupted);
  }
  return outcomes;
}

const char *kind_name(Outcome::Kind k) {
  switch (k) {
    case Outcome::NotStarted:
      return "NotStarted";
    case Outcome::Exited:
      return "Exited";
    case Outcome::Signalled:
      return "Signalled";
    case Outcome::TimedOut:
      return "TimedOut";
  }
  // Reached only for a kind value outside the enumerators.
  return "?";
}

std::string describe(const Outcome &o) {
  // For example, an Exited outcome with code 3 reads "Exited 3"; comparing strings makes failures
  // print readably.
  std::string s = kind_name(o.kind);
  s += ' ';
  s += std::to_string(o.code);
  return s;
}

// ---- order and concurrency ---------------------------------------------------

struct Concurrency {
  // Jobs currently inside their sleep, across all processes.
  std::atomic<int> running;
  // The largest value running ever reached.
  std::atomic<int> peak;
  // Post-incremented by each job to claim its own slot in order.
  std::atomic<int> starts;
  // Indices in the order the jobs started; 16 slots cover every count used here.
  std::atomic<int> order[16];
  // Per index, whether the job led its own process group.
  std::atomic<int> own_group[16];
};

TEST(Runner, RunsEveryJobOnceAtMostJobsAtATimeInTheirOwnGroups) {
  for (int jobs : {1, 2, 3}) {
    SCOPED_TRACE("jobs=" + std::to_string(jobs));
    Shared<Concurrency> seen;
    constexpr std::size_t kCount = 7;
    std::vector<std::size_t> done_order;
    RunOptions options;
    options.jobs = jobs;
    options.timeout_seconds = 30;
    options.on_done = [&](std::size_t i, const Outcome &o) {
      // The exit code of each job is its index mod 4, so job 0 succeeds and job 1 fails with 1.
      EXPECT_EQ(describe(o), "Exited " + std::to_string(i % 4)) << "job " << i;
      // on_done runs in the test process, since done_order is ordinary memory and is seen filled
      // afterwards.
      done_order.push_back(i);
    };
    double t0 = seconds_now();
    auto outcomes = run(
        kCount,
        [&](std::size_t i) {
          // starts++ returns the old value atomically, so two jobs never write the same slot.
          seen->order[seen->starts++] = static_cast<int>(i);
          seen->own_group[i] = getpgrp() == getpid();
          int now_running = ++seen->running;
          // Raises peak to now_running unless another job already set it higher; a failed
          // compare_exchange_weak reloads p and the loop checks again.
          for (int p = seen->peak; now_running > p && !seen->peak.compare_exchange_weak(p, now_running);) {
          }
          // Each job sleeps 0.15 s so that jobs overlap long enough for peak to reach the limit.
          sleep_for(0.15);
          --seen->running;
          return static_cast<int>(i % 4);
        },
        options);
    double took = seconds_now() - t0;

    ASSERT_EQ(outcomes.size(), kCount);
    for (std::size_t i = 0; i < kCount; i++) {
      EXPECT_EQ(describe(outcomes[i]), "Exited " + std::to_string(i % 4)) << "job " << i;
      EXPECT_GE(outcomes[i].seconds, 0.15) << "job " << i;
      EXPECT_TRUE(seen->own_group[i]) << "job " << i;
    }
    EXPECT_EQ(outcomes[0].ok(), true);
    EXPECT_EQ(outcomes[1].ok(), false);
    EXPECT_EQ(seen->starts, static_cast<int>(kCount));
    // Never more than asked for, and the parallelism asked for is used.
    EXPECT_EQ(seen->peak, jobs);
    // Needs at least ceil(7/jobs) rounds of 0.15 s; for jobs=2 that is (7+1)/2 = 4 rounds, or 0.6
    // s, and for jobs=3 it is 9/3 = 3 rounds, or 0.45 s.
    EXPECT_GE(took, 0.15 * static_cast<double>((kCount + jobs - 1) / jobs));
    std::vector<std::size_t> sorted = done_order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    if (jobs == 1) {
      // One at a time, the order of starts and ends is the index order.
      for (std::size_t k = 0; k < kCount; k++) EXPECT_EQ(seen->order[k], static_cast<int>(k));
      EXPECT_EQ(done_order, sorted);
    } else {
      // The first `jobs` started are the first indices.
      std::vector<int> first;
      // Later starts may come in any order, so only the set of the first `jobs` indices is
      // checked.
      for (int k = 0; k < jobs; k++) first.push_back(seen->order[k]);
      std::sort(first.begin(), first.end());
      for (int k = 0; k < jobs; k++) EXPECT_EQ(first[static_cast<std::size_t>(k)], k);
    }
  }
}

TEST(Runner, NoJobsNoChildrenNoOutput) {
  TempDir dir;
  CaptureStderr err(dir.file("stderr"));
  RunOptions options;
  options.progress = true;
  auto outcomes = run(
      0, [](std::size_t) -> int { std::abort(); }, options);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(err.text(), "");
}

// ---- how a job ends ------------------------------------------------------------

TEST(Runner, TellsApartEachWayAJobEnds) {
  struct Case {
    const char *what;
    std::function<int()> job;
    std::string expected;
  };
  // The expected values show return codes outside 0..255 reported as 255. An exception gives 70,
  // with "program: what()" written to stderr.
  const std::vector<Case> cases = {
      {"success", [] { return 0; }, "Exited 0"},
      {"failure", [] { return 3; }, "Exited 3"},
      {"256 would read as 0", [] { return 256; }, "Exited 255"},
      {"negative", [] { return -1; }, "Exited 255"},
      {"exception", []() -> int { throw std::runtime_error("boom"); }, "Exited 70"},
      {"abort", []() -> int { std::abort(); }, "Signalled " + std::to_string(SIGABRT)},
      // Raised at its default: the sanitizers would catch it and exit.
      {"segfault",
       []() -> int {
         signal(SIGSEGV, SIG_DFL);
         raise(SIGSEGV);
         return 0;
       },
       "Signalled " + std::to_string(SIGSEGV)},
      // The parent catches SIGTERM while it runs; the child must not.
      {"SIGTERM at its default",
       []() -> int {
         raise(SIGTERM);
         return 0;
       },
       "Signalled " + std::to_string(SIGTERM)},
      {"SIGINT at its default",
       []() -> int {
         raise(SIGINT);
         return 0;
       },
       "Signalled " + std::to_string(SIGINT)},
      // Output that never reached its file is no success.
      {"unwritable output",
       [] {
         // printf only fills the stdio buffer, so the lost write shows up when stdout is flushed
         // after the job returns; that failure is expected to turn success into exit 1.
         close(1);
         std::printf("lost");
         return 0;
       },
       "Exited 1"},
  };
  TempDir dir;
  CaptureStderr err(dir.file("stderr"));
  RunOptions options;
  options.jobs = 4;
  options.timeout_seconds = 30;
  // The program name prefixes the exception message checked below.
  options.program = "runner-test";
  auto outcomes = run(
      cases.size(), [&](std::size_t i) { return cases[i].job(); }, options);
  std::string messages = err.text();
  ASSERT_EQ(outcomes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(describe(outcomes[i]), cases[i].expected) << cases[i].what;
  }
  EXPECT_NE(messages.find("runner-test: boom\n"), std::string::npos) << messages;
}

TEST(Runner, ChildWritesOutWhatItBufferedAndParentBuffersOnlyOnce) {
  TempDir dir;
  std::string parent_file = dir.file("parent");
  // Opened before the run, so each forked child inherits the stream with "written once" still
  // sitting in its buffer.
  FILE *f = std::fopen(parent_file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Buffered, not yet written: each child holds a copy of the buffer.
  std::fputs("written once\n", f);
  RunOptions options;
  options.jobs = 3;
  auto outcomes = run(
      3,
      [&](std::size_t i) {
        std::string path = dir.file(("child" + std::to_string(i)).c_str());
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        close(fd);
        // There is no newline, so the text stays buffered in the child and reaches the file only
        // if the child flushes stdout before exiting.
        std::printf("row %zu without a newline", i);
        return 0;
      },
      options);
  std::fclose(f);
  for (std::size_t i = 0; i < 3; i++) {
    EXPECT_TRUE(outcomes[i].ok()) << describe(outcomes[i]);
    EXPECT_EQ(read_file(dir.file(("child" + std::to_string(i)).c_str())),
              "row " + std::to_string(i) + " without a newline");
  }
  // Exactly one copy means no child ever wrote out its inherited copy of f's buffer.
  EXPECT_EQ(read_file(parent_file), "written once\n");
}

TEST(Runner, ChildrenHoldOnlyTheCallersDescriptors) {
  // A job returns its own descriptor count as its exit code, so an equal count means the child
  // holds nothing the runner opened for itself.
  int before = open_descriptors();
  RunOptions options;
  options.jobs = 2;
  auto outcomes = run(
      2, [](std::size_t) { return open_descriptors(); }, options);
  for (const Outcome &o : outcomes) EXPECT_EQ(describe(o), "Exited " + std::to_string(before));
  // An unchanged count in the test process means run_jobs closed every descriptor it opened.
  EXPECT_EQ(open_descriptors(), before);
}

// ---- hangs -----------------------------------------------------------------------

struct Grandchild {
  // Written by a job, read by the test after the run.
  std::atomic<int> pid;
};

TEST(Runner, HangsAreKilledAtTheirTimeoutWithWhatTheyStarted) {
  TempDir dir;
  std::string fifo = dir.file("fifo");
  // Opening a FIFO for reading blocks until some process opens it for writing, and none ever does.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Shared<Grandchild> grandchild;
  struct Case {
    const char *what;
    std::function<int()> job;
  };
  const std::vector<Case> cases = {
      {"endless loop",
       []() -> int {
         // The atomic increment is a side effect, so the compiler may not assume the empty loop
         // ends.
         for (std::atomic<int> spin{0};; spin.fetch_add(1, std::memory_order_relaxed)) {
         }
       }},
      {"long sleep",
       [] {
         sleep_for(100);
         return 0;
       }},
      {"reading a FIFO no one writes",
       [&] {
         int fd = open(fifo.c_str(), O_RDONLY);
         char c;
         return static_cast<int>(read(fd, &c, 1));
       }},
      // SIGTERM alone would not do.
      {"ignoring SIGTERM",
       [] {
         signal(SIGTERM, SIG_IGN);
         sleep_for(100);
         return 0;
       }},
      {"waiting for a grandchild",
       [&] {
         // The grandchild outlives its parent's time limit; it is expected gone afterwards, so the
         // kill must reach what the job started.
         pid_t pid = fork();
         if (pid == 0) {
           sleep_for(100);
           _exit(0);
         }
         grandchild->pid = pid;
         int status;
         waitpid(pid, &status, 0);
         return 0;
       }},
  };
  RunOptions options;
  // One more slot than cases, so every hang starts at once and the quick last job is not queued
  // behind any of them.
  options.jobs = static_cast<int>(cases.size()) + 1;
  options.timeout_seconds = 0.3;
  double t0 = seconds_now();
  auto outcomes = run(
      cases.size() + 1, [&](std::size_t i) { return i < cases.size() ? cases[i].job() : 0; }, options);
  double took = seconds_now() - t0;
  for (std::size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(describe(outcomes[i]), "TimedOut 0") << cases[i].what;
    EXPECT_GE(outcomes[i].seconds, 0.3) << cases[i].what;
    // The upper bound shows each hang was killed close to its 0.3 s limit.
    EXPECT_LT(outcomes[i].seconds, 1.0) << cases[i].what;
  }
  EXPECT_TRUE(outcomes.back().ok()) << "a quick job beside them";
  // A total under 1.3 s means the hangs were timed out side by side rather than one after another.
  EXPECT_LT(took, 1.3);
  ASSERT_GT(grandchild->pid, 0);
  EXPECT_TRUE(process_gone(grandchild->pid));
}

TEST(Runner, WhatAJobLeftRunningEndsWithIt) {
  Shared<Grandchild> grandchild;
  RunOptions options;
  auto outcomes = run(
      1,
      [&](std::size_t) {
        // The job returns at once, leaving its child asleep; that child is expected to end along
        // with the job.
        pid_t pid = fork();
        if (pid == 0) {
          sleep_for(100);
          _exit(0);
        }
        grandchild->pid = pid;
        return 0;
      },
      options);
  EXPECT_TRUE(outcomes[0].ok());
  ASSERT_GT(grandchild->pid, 0);
  EXPECT_TRUE(process_gone(grandchild->pid));
}

// ---- interrupts ------------------------------------------------------------------

std::atomic<int> g_test_handler_calls{0};
// Counts calls to the test's own handler; a count of zero shows the runner's handler replaced it
// during the run.
void test_handler(int) { g_test_handler_calls++; }

struct SignalTimes {
  std::atomic<double> sent_at;
};

TEST(Runner, StopSignalStopsTheBatchWithinASecond) {
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    // The caller's own handler, to be back in place afterwards.
    struct sigaction mine {
    }, before{}, after{};
    // sigaction stores the previous disposition in before, to be reinstated at the end.
    mine.sa_handler = test_handler;
    sigaction(signo, &mine, &before);
    g_test_handler_calls = 0;

    Shared<SignalTimes> times;
    Shared<Concurrency> seen;
    // The signal comes 0.2 s in, after the three slots are filled, so jobs 3 and 4 never start.
    pid_t sender = signal_later(signo, 0.2, times->sent_at);
    RunOptions options;
    options.jobs = 3;
    options.timeout_seconds = 30;
    std::vector<std::size_t> ended;
    // Only started jobs reach on_done, as the check of ended shows.
    options.on_done = [&](std::size_t i, const Outcome &) { ended.push_back(i); };
    bool interrupted = false;
    auto outcomes = run(
        5,
        [&](std::size_t i) {
          seen->starts++;
          if (i == 1) signal(SIGTERM, SIG_IGN);  // needs SIGKILL
          if (i == 2) raise(SIGSTOP);            // must be woken to see SIGTERM
          sleep_for(100);
          return 0;
        },
        options, &interrupted);
    double returned_at = seconds_now();

    EXPECT_TRUE(interrupted);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(describe(outcomes[0]), "Signalled " + std::to_string(SIGTERM));
    EXPECT_EQ(describe(outcomes[1]), "Signalled " + std::to_string(SIGKILL));
    EXPECT_EQ(describe(outcomes[2]), "Signalled " + std::to_string(SIGTERM));
    EXPECT_EQ(describe(outcomes[3]), "NotStarted 0");
    EXPECT_EQ(describe(outcomes[4]), "NotStarted 0");
    EXPECT_EQ(seen->starts, 3);
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<std::size_t>{0, 1, 2}));
    // The stubborn one had its grace period, and no more.
    double after_signal = returned_at - times->sent_at;
    // Measured from when the sender fired, so it covers the runner's reaction plus the wait before
    // SIGKILL for job 1.
    EXPECT_GE(after_signal, 0.45);
    EXPECT_LT(after_signal, 1.0);

    EXPECT_EQ(g_test_handler_calls, 0);
    // Reinstates the saved disposition and reads what was in place just before; that must be
    // test_handler, put back by run_jobs.
    sigaction(signo, &before, &after);
    EXPECT_EQ(after.sa_handler, test_handler) << "the caller's handler is back";
    // The caller's own child was left for the caller to reap.
    int status = 0;
    // A successful waitpid shows the sender, a child of the test but not a job, was not reaped by
    // run_jobs.
    EXPECT_EQ(waitpid(sender, &status, 0), sender);
  }
}

struct Dispositions {
  std::atomic<int> hup_ignored;
};

TEST(Runner, SignalIgnoredOnEntryStaysIgnored) {
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  // SIGHUP is ignored before run_jobs is called, and the old disposition is kept in before.
  sigaction(SIGHUP, &ignore, &before);
  Shared<SignalTimes> times;
  Shared<Dispositions> child;
  pid_t sender = signal_later(SIGHUP, 0.1, times->sent_at);
  RunOptions options;
  bool interrupted = true;
  auto outcomes = run(
      1,
      [&](std::size_t) {
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        // Records from inside the job whether SIGHUP is still ignored there.
        child->hup_ignored = now.sa_handler == SIG_IGN;
        sleep_for(0.4);
        return 0;
      },
      options, &interrupted);
  // The SIGHUP sent at 0.1 s arrives during the 0.4 s job and must not interrupt the batch.
  EXPECT_FALSE(interrupted);
  EXPECT_TRUE(outcomes[0].ok()) << describe(outcomes[0]);
  EXPECT_TRUE(child->hup_ignored);
  sigaction(SIGHUP, &before, &after);
  // after holds what was installed at the end of the run, which must still be SIG_IGN.
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  int status = 0;
  waitpid(sender, &status, 0);
}

struct Pids {
  std::atomic<int> pid[4];
};

TEST(Runner, ThrowingOnDoneStopsAndReapsTheOthers) {
  Shared<Pids> pids;
  RunOptions options;
  options.jobs = 4;
  // Throws on the first completion, which is job 0, while the other three still sleep.
  options.on_done = [](std::size_t, const Outcome &) { throw std::runtime_error("cannot write the row"); };
  bool interrupted = false;
  double t0 = seconds_now();
  EXPECT_THROW(batch::run_jobs(
                   4,
                   [&](std::size_t i) {
                     pids->pid[i] = getpid();
                     if (i == 0) {
                       // Ends once the others are surely under way.
                       for (double end = seconds_now() + 5; seconds_now() < end; sleep_for(0.005)) {
                         if (pids->pid[1] && pids->pid[2] && pids->pid[3]) break;
                       }
                       return 0;
                     }
                     sleep_for(100);
                     return 0;
                   },
                   options, interrupted),
               std::runtime_error);
  // Under 1 s means the 100 s sleepers were killed rather than waited out.
  EXPECT_LT(seconds_now() - t0, 1.0);
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  // SIGTERM is back at its default even though run_jobs left by an exception.
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  for (int i = 1; i < 4; i++) {
    ASSERT_GT(pids->pid[i], 0);
    // Reaped by run_jobs: not a child of the test any more.
    int status = 0;
    pid_t r = waitpid(pids->pid[i], &status, WNOHANG);
    // errno is read straight away so that later assertions cannot change it.
    int error = errno;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(error, ECHILD);
  }
}

// ---- progress ----------------------------------------------------------------------

TEST(Progress, LineText) {
  struct Case {
    std::size_t done, failed, total;
    double elapsed;
    const char *expected;
  };
  // Worked cases: 12 done in 1.5 s gives 8.0/s, and 38 left / 8 = 4.75, shown as "about 5 s"; 119
  // s stays in seconds while 120 s becomes "2 min"; 199 × 40 s = 7960 s shows as "2 h". No rate
  // appears at zero done or zero elapsed, and no time left once done equals total.
  const Case cases[] = {
      {0, 0, 50, 0, "zep-batch: 0/50 entries done, 0 failed"},
      {1, 0, 50, 0, "zep-batch: 1/50 entries done, 0 failed"},
      {12, 1, 50, 1.5, "zep-batch: 12/50 entries done, 1 failed, 8.0 entries/s, about 5 s left"},
      {25, 0, 100, 2.5, "zep-batch: 25/100 entries done, 0 failed, 10 entries/s, about 8 s left"},
      {49, 2, 50, 4.9, "zep-batch: 49/50 entries done, 2 failed, 10 entries/s, about 1 s left"},
      {50, 2, 50, 5, "zep-batch: 50/50 entries done, 2 failed, 10 entries/s"},
      {1, 1, 2, 119, "zep-batch: 1/2 entries done, 1 failed, 0.0084 entries/s, about 119 s left"},
      {1, 0, 2, 120, "zep-batch: 1/2 entries done, 0 failed, 0.0083 entries/s, about 2 min left"},
      {1, 0, 11, 30, "zep-batch: 1/11 entries done, 0 failed, 0.033 entries/s, about 5 min left"},
      {1, 0, 200, 40, "zep-batch: 1/200 entries done, 0 failed, 0.025 entries/s, about 2 h left"},
      {3, 0, 1000, 0.001, "zep-batch: 3/1000 entries done, 0 failed, 3000 entries/s, about 1 s left"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(batch::progress_line("zep-batch", c.done, c.failed, c.total, c.elapsed), c.expected);
  }
}

// The lines as a terminal shows them: each \r starts over, trailing blanks
// are nothing to see.
std::vector<std::string> screens(const std::string &text) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    while (!cur.empty() && cur.back() == ' ') cur.pop_back();
    // Empty pieces are skipped, so consecutive \r characters add no screen.
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (char c : text) {
    if (c == '\r') {
      flush();
    } else if (c == '\n') {
      while (!cur.empty() && cur.back() == ' ') cur.pop_back();
      // The newline becomes a visible backslash-n, so a test can tell which screen ended the line.
      cur += "\\n";
      flush();
    } else {
      cur += c;
    }
  }
  flush();
  return out;
}

TEST(Progress, OnStandardErrorOnlyWhenAsked) {
  TempDir dir;
  auto job = [](std::size_t i) {
    sleep_for(0.02);
    // Job 1 fails, so the failed count goes from 0 to 1 during the run.
    return i == 1 ? 1 : 0;
  };
  {
    CaptureStderr err(dir.file("quiet"));
    RunOptions options;
    run(3, job, options);
    EXPECT_EQ(err.text(), "");
  }
  CaptureStderr err(dir.file("progress"));
  RunOptions options;
  options.progress = true;
  run(3, job, options);
  std::string text = err.text();
  ASSERT_FALSE(text.empty());
  // The only newline is the last character, written once the run ends.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, ended when the run is";
  std::vector<std::string> lines = screens(text);
  // Four screens: the initial 0/3 line, then one after each of the three jobs ends.
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0], "zep-batch: 0/3 entries done, 0 failed");
  const std::regex rate_left("zep-batch: ([12])/3 entries done, ([01]) failed, [0-9.]+ entries/s, about [0-9]+ s left");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, rate_left)) << lines[1];
  // Done and failed are concatenated; "10" means one done with none failed, so the failing job 1
  // cannot be the first to end.
  EXPECT_EQ(m[1].str() + m[2].str(), "10");
  ASSERT_TRUE(std::regex_match(lines[2], m, rate_left)) << lines[2];
  EXPECT_EQ(m[1].str() + m[2].str(), "21");
  // The doubled escaping matches the literal backslash-n that screens() appends.
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("zep-batch: 3/3 entries done, 1 failed, [0-9.]+ entries/s\\\\n")))
      << lines[3];
}

TEST(Progress, RowsWrittenAsJobsEndStandOnLinesOfTheirOwn) {
  TempDir dir;
  CaptureStderr err(dir.file("progress"));
  RunOptions options;
  options.progress = true;
  // Rows go to stderr, the same stream the progress line uses.
  options.on_done = [](std::size_t i, const Outcome &) { std::fprintf(stderr, "row %zu\n", i); };
  run(
      2, [](std::size_t) { return 0; }, options);
  std::string text = err.text();
  // What is left on each line of the screen once every \r has done its work.
  std::vector<std::string> shown;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Keeps only what follows the last \r on each line, which is what remains on the screen.
    std::string last = line.substr(line.rfind('\r') == std::string::npos ? 0 : line.rfind('\r') + 1);
    shown.push_back(last);
  }
  // Two rows, then the final progress line, each on a line of its own.
  ASSERT_EQ(shown.size(), 3u) << text;
  EXPECT_EQ(shown[0], "row 0");
  EXPECT_EQ(shown[1], "row 1");
  EXPECT_TRUE(shown[2].starts_with("zep-batch: 2/2 entries done, 0 failed, ")) << shown[2];
}

}  // namespace
