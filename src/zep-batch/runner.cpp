#include "zep-batch/runner.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <system_error>

namespace batch {
namespace {

// The signals that stop a batch.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kStopCount = sizeof kStopSignals / sizeof kStopSignals[0];

// How long an interrupted child may take to end on SIGTERM before SIGKILL.
constexpr double kGraceSeconds = 0.5;
// How long the parent sleeps between looks at its children: short enough that
// a deadline or a signal is seen at once, long enough to cost nothing.
constexpr long kPollNanoseconds = 5'000'000;

// The last stop signal that arrived during the run, 0 before one did.
volatile std::sig_atomic_t g_signal = 0;

void note_signal(int signo) { g_signal = signo; }

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool ignored(const struct sigaction &sa) { return !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == SIG_IGN; }

// The stop signals caught for the length of the run, and SIGCHLD at its
// default (a caller's SIG_IGN would make the kernel reap the children before
// their status could be read). Everything is put back on destruction.
class SignalScope {
 public:
  SignalScope() {
    sigemptyset(&caught_);
    for (std::size_t k = 0; k < kStopCount; k++) {
      sigaction(kStopSignals[k], nullptr, &previous_[k]);
      // A signal ignored on entry was meant to be (nohup, a background job
      // of a shell): it must not stop the batch.
      if (ignored(previous_[k])) continue;
      struct sigaction sa {};
      sa.sa_handler = note_signal;
      sigfillset(&sa.sa_mask);
      sigaction(kStopSignals[k], &sa, nullptr);
      sigaddset(&caught_, kStopSignals[k]);
    }
    sigaction(SIGCHLD, nullptr, &previous_child_);
    if (ignored(previous_child_)) {
      struct sigaction sa {};
      sa.sa_handler = SIG_DFL;
      sigaction(SIGCHLD, &sa, nullptr);
    }
  }
  ~SignalScope() { restore(); }
  SignalScope(const SignalScope &) = delete;
  SignalScope &operator=(const SignalScope &) = delete;

  // Around fork(): a stop signal arriving meanwhile waits until the parent
  // unblocks it, and the child never runs the parent's handler.
  void block(sigset_t &mask_before) { sigprocmask(SIG_BLOCK, &caught_, &mask_before); }
  static void unblock(const sigset_t &mask_before) { sigprocmask(SIG_SETMASK, &mask_before, nullptr); }

  // In a child: the caught signals at their default, the caller's SIGCHLD,
  // and the caller's signal mask.
  void reset_in_child(const sigset_t &mask_before) {
    for (std::size_t k = 0; k < kStopCount; k++) {
      if (!sigismember(&caught_, kStopSignals[k])) continue;
      struct sigaction sa {};
      sa.sa_handler = SIG_DFL;
      sigaction(kStopSignals[k], &sa, nullptr);
    }
    sigaction(SIGCHLD, &previous_child_, nullptr);
    unblock(mask_before);
  }

 private:
  void restore() {
    for (std::size_t k = 0; k < kStopCount; k++) {
      if (sigismember(&caught_, kStopSignals[k])) sigaction(kStopSignals[k], &previous_[k], nullptr);
    }
    sigaction(SIGCHLD, &previous_child_, nullptr);
  }

  sigset_t caught_;
  struct sigaction previous_[kStopCount];
  struct sigaction previous_child_;
};

// Writes out every stdio and iostream buffer; false when one could not be.
bool flush_streams() {
  std::cout.flush();
  bool ok = !std::cout.bad();
  std::clog.flush();
  std::cerr.flush();
  return std::fflush(nullptr) == 0 && ok;
}

// The progress line on standard error, rewritten in place.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled) {}
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine &) = delete;
  ProgressLine &operator=(const ProgressLine &) = delete;

  void show(const std::string &line) {
    if (!enabled_) return;
    std::string text = "\r";
    text += line;
    // Blanks over what is left of a longer line before.
    if (line.size() < width_) text.append(width_ - line.size(), ' ');
    width_ = line.size();
    write(text);
  }
  // Blank line for text that others write, which would otherwise run on
  // from the end of the progress line.
  void clear() {
    if (!enabled_ || width_ == 0) return;
    std::string text = "\r";
    text.append(width_, ' ');
    text += '\r';
    width_ = 0;
    write(text);
  }
  void finish() {
    if (!enabled_ || width_ == 0) return;
    width_ = 0;
    write("\n");
  }

 private:
  static void write(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

  bool enabled_;
  std::size_t width_ = 0;
};

struct Child {
  std::size_t index;
  pid_t pid;
  double started;
  double deadline;
  bool timed_out = false;
};

// One call of run_jobs. The destructor kills and reaps whatever still runs
// when it is left by an exception, before the signals are restored.
class Run {
 public:
  Run(std::size_t count, const std::function<int(std::size_t)> &job, const RunOptions &options)
      : count_(count),
        job_(job),
        options_(options),
        program_(options.program ? options.program : "zep-batch"),
        jobs_(static_cast<std::size_t>(std::max(options.jobs, 1))),
        outcomes_(count),
        progress_(options.progress && count > 0) {}

  ~Run() {
    for (const Child &c : running_) kill(-c.pid, SIGKILL);
    for (const Child &c : running_) {
      int status = 0;
      while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;

  std::vector<Outcome> run() {
    started_ = now();
    progress_.show(progress_line(program_, 0, 0, count_, 0));
    std::size_t next = 0;
    bool stopping = false, killed = false;
    double kill_at = 0;
    for (;;) {
      if (g_signal != 0 && !stopping) {
        stopping = true;
        kill_at = now() + kGraceSeconds;
        for (const Child &c : running_) {
          if (c.timed_out) continue;
          kill(-c.pid, SIGTERM);
          // A stopped job (SIGTSTP, or SIGTTIN from reading the terminal
          // outside the foreground group) could not act on it otherwise.
          kill(-c.pid, SIGCONT);
        }
      }
      if (stopping && !killed && now() >= kill_at) {
        for (const Child &c : running_) kill(-c.pid, SIGKILL);
        killed = true;
      }
      reap_ended();
      kill_overdue();
      while (!stopping && g_signal == 0 && next < count_ && running_.size() < jobs_ && start(next)) next++;
      if (running_.empty() && (stopping || next == count_)) break;
      timespec nap{0, kPollNanoseconds};
      nanosleep(&nap, nullptr);
    }
    progress_.finish();
    return std::move(outcomes_);
  }

 private:
  // Starts job `index`; false when fork() failed with others still running
  // (it is tried again on the next round, when one may have ended).
  bool start(std::size_t index) {
    // What the parent has buffered would otherwise be written again by the
    // child's flush.
    flush_streams();
    sigset_t mask_before;
    signals_.block(mask_before);
    // Timed from before the fork: the child may run a while before the
    // parent is scheduled again.
    double t = now();
    pid_t pid = fork();
    if (pid == 0) run_child(index, mask_before);
    int error = errno;
    SignalScope::unblock(mask_before);
    if (pid < 0) {
      if (running_.empty()) throw std::system_error(error, std::generic_category(), "cannot start a process");
      return false;
    }
    // Also here, not only in the child: the group must exist before the
    // parent's first kill(-pid, ...), whichever of the two runs first.
    setpgid(pid, pid);
    double limit = options_.timeout_seconds;
    double deadline = (limit > 0 && std::isfinite(limit)) ? t + limit : std::numeric_limits<double>::infinity();
    running_.push_back(Child{index, pid, t, deadline});
    return true;
  }

  [[noreturn]] void run_child(std::size_t index, const sigset_t &mask_before) {
    setpgid(0, 0);
    signals_.reset_in_child(mask_before);
    int status = 0;
    try {
      status = job_(index);
      if (status < 0 || status > 255) status = 255;
    } catch (const std::exception &e) {
      std::fprintf(stderr, "%s: %s\n", program_, e.what());
      status = kJobThrew;
    } catch (...) {
      std::fprintf(stderr, "%s: unknown error\n", program_);
      status = kJobThrew;
    }
    if (!flush_streams() && status == 0) status = 1;
    _exit(status);
  }

  // Reaps every child that has ended. What is left of its group is killed
  // first, while the unreaped leader still holds the group's ID, so that the
  // ID cannot have passed to an unrelated group.
  void reap_ended() {
    for (std::size_t k = 0; k < running_.size();) {
      Child c = running_[k];
      siginfo_t info{};
      int r = waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT);
      int status = 0;
      if (r == 0 && info.si_pid == c.pid) {
        kill(-c.pid, SIGKILL);
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
      } else if (r < 0 && errno == ECHILD) {
        // Reaped by someone else (the caller's code in on_done): the status
        // is lost; a failure, never a success.
        kill(-c.pid, SIGKILL);
        status = 255 << 8;
      } else {
        k++;
        continue;
      }
      running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(k));
      Outcome &o = outcomes_[c.index];
      o.seconds = now() - c.started;
      if (c.timed_out) {
        o.kind = Outcome::TimedOut;
      } else if (WIFSIGNALED(status)) {
        o.kind = Outcome::Signalled;
        o.code = WTERMSIG(status);
      } else {
        o.kind = Outcome::Exited;
        o.code = WEXITSTATUS(status);
      }
      ended(c.index, o);
    }
  }

  void kill_overdue() {
    double t = now();
    for (Child &c : running_) {
      if (c.timed_out || t < c.deadline) continue;
      kill(-c.pid, SIGKILL);
      c.timed_out = true;
    }
  }

  void ended(std::size_t index, const Outcome &o) {
    done_++;
    if (!o.ok()) failed_++;
    if (options_.on_done) {
      progress_.clear();
      options_.on_done(index, o);
    }
    progress_.show(progress_line(program_, done_, failed_, count_, now() - started_));
  }

  // Declared first: restored last, after the children are gone.
  SignalScope signals_;
  std::size_t count_;
  const std::function<int(std::size_t)> &job_;
  const RunOptions &options_;
  const char *program_;
  std::size_t jobs_;
  std::vector<Outcome> outcomes_;
  ProgressLine progress_;
  std::vector<Child> running_;
  double started_ = 0;
  std::size_t done_ = 0, failed_ = 0;
};

// Two significant digits, at most 6 decimals: 12, 8.3, 0.45, 0.045.
std::string rate_text(double rate) {
  int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(rate))), 0, 6);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rate);
  return buf;
}

std::string time_left_text(double seconds) {
  char buf[64];
  // Up to the next whole second, so that the last one shows as 1 s, not 0.
  double whole = std::ceil(seconds - 1e-9);
  if (whole < 120) {
    std::snprintf(buf, sizeof buf, "about %.0f s left", whole);
  } else if (std::round(seconds / 60) < 120) {
    std::snprintf(buf, sizeof buf, "about %.0f min left", std::round(seconds / 60));
  } else {
    std::snprintf(buf, sizeof buf, "about %.0f h left", std::round(seconds / 3600));
  }
  return buf;
}

}  // namespace

std::string progress_line(const char *program, std::size_t done, std::size_t failed, std::size_t total,
                          double elapsed_seconds) {
  std::string line = program;
  line += ": ";
  line += std::to_string(done);
  line += '/';
  line += std::to_string(total);
  line += " entries done, ";
  line += std::to_string(failed);
  line += " failed";
  if (done == 0 || !(elapsed_seconds > 0)) return line;
  double rate = static_cast<double>(done) / elapsed_seconds;
  line += ", ";
  line += rate_text(rate);
  line += " entries/s";
  if (done < total) {
    line += ", ";
    line += time_left_text(static_cast<double>(total - done) * elapsed_seconds / static_cast<double>(done));
  }
  return line;
}

std::vector<Outcome> run_jobs(std::size_t count, const std::function<int(std::size_t)> &job, const RunOptions &options,
                              bool &interrupted) {
  interrupted = false;
  g_signal = 0;
  std::vector<Outcome> outcomes;
  {
    Run run(count, job, options);
    outcomes = run.run();
  }
  // Also a signal after the last child ended and before the handlers went.
  interrupted = g_signal != 0;
  return outcomes;
}

}  // namespace batch
