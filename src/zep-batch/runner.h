// zep-batch runs each entry in a child process of its own, so that an entry
// that crashes, hangs or leaks cannot take the others with it: a child that
// runs too long is killed with everything it started, and an interrupt
// (Ctrl-C, a hangup, a kill) stops the whole batch within a second without
// leaving processes behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace batch {

struct Outcome {
  enum Kind { NotStarted, Exited, Signalled, TimedOut } kind = NotStarted;
  int code = 0;        // exit status (Exited) or signal number (Signalled)
  double seconds = 0;  // how long the child ran
  bool ok() const { return kind == Exited && code == 0; }
};

// The status a child exits with when its job throws: the message goes to
// standard error as "<program>: <what>".
inline constexpr int kJobThrew = 70;

struct RunOptions {
  int jobs = 1;                       // at most this many children at once; below 1 counts as 1
  double timeout_seconds = 600;       // a child running longer is killed: TimedOut; 0 or less: no limit
  const char *program = "zep-batch";  // names the progress line and a job's uncaught exception
  bool progress = false;              // a progress line on standard error (the caller passes isatty(2))
  // Called in the parent as each job ends (in the order they end), e.g. to
  // write its row. Not called for jobs that never started.
  std::function<void(std::size_t index, const Outcome &)> on_done;
};

// Runs job(i) for i in 0..count-1, each in a child process of its own (the
// leader of its own process group), at most options.jobs at once, started in
// index order. In the child, job(i)'s return value is the exit status (a
// value outside 0..255 becomes 255, so that no failure reads as success); the
// child flushes stdio and _exit()s, and a failed flush turns a 0 into 1. A
// job that throws exits with kJobThrew; a crash is Signalled.
//
// When a child ends, whatever is left of its process group is killed, so no
// process a job started outlives it (unless it left the group itself).
//
// `interrupted` is set when SIGINT, SIGTERM or SIGHUP arrived during the run:
// then no further job starts (NotStarted), every running child's group gets
// SIGTERM, then SIGKILL if still there after 0.5 s, and run_jobs returns
// within a second of the signal. The previous dispositions are restored on
// return, also when on_done throws (the running children are then killed).
// A signal that was ignored when run_jobs was called (nohup, a background
// job of a shell) stays ignored, in the parent and in the children; the
// others start in the children at their default disposition.
//
// Children are reaped one by one by process ID: the caller's other children
// are left alone. One run at a time per process (the signal flag is global),
// and a process of one thread: the job runs in a child made by fork() alone.
//
// A child is not in the terminal's foreground group: a job that may read the
// terminal must be given another standard input, or it stops (SIGTTIN) until
// its time limit.
// Throws std::system_error when no child can be started at all.
std::vector<Outcome> run_jobs(std::size_t count, const std::function<int(std::size_t)> &job, const RunOptions &options,
                              bool &interrupted);

// The text of the progress line after `done` of `total` jobs ended, `failed`
// of them not ok, `elapsed_seconds` into the run:
//   zep-batch: 12/50 entries done, 1 failed, 8.3 entries/s, about 5 s left
// The rate and time left need one job done; the time left is left out once
// nothing is left.
std::string progress_line(const char *program, std::size_t done, std::size_t failed, std::size_t total,
                          double elapsed_seconds);

}  // namespace batch
