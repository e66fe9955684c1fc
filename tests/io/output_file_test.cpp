// The whole-file output rule on real files in a temporary directory: what a
// reader of the name sees after success, failure, a signal and an exit.
#include "io/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_zep.h"

namespace {

// Returns the directory's entries sorted, leaving out "." and "..". Sorting makes the comparisons
// with expected vectors independent of readdir order. A leftover temporary file shows up here as
// an extra name.
std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> names;
  DIR *d = opendir(dir.c_str());
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string &path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // The mask keeps only the permission bits, including set-id and sticky, and drops the file-type
  // bits, so a regular file made with 0644 compares equal to 0644u.
  return st.st_mode & 07777;
}

// Returns only what close_output reports and ignores the result of fputs, so a write that fails
// part way, as on /dev/full, must be reported by the close.
bool write_whole(const std::string &path, const std::string &text) {
  std::FILE *out = io::open_output(path.c_str());
  if (out == nullptr) return false;
  std::fputs(text.c_str(), out);
  return io::close_output(out);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int in_child(Body body) {
  // All stdio buffers are flushed before the fork, so output still buffered in the parent is not
  // written a second time by the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    // _exit skips atexit handlers and stdio flushing, so a child that returns from body does not
    // run the parent's test teardown or flush its copies of the parent's buffers.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(OutputFile, NewFileIsCreatedWithTheUmaskModeAndNothingElse) {
  const std::string dir = make_temp_dir();
  // A fixed umask makes the expected mode certain: 0666 with 022 masked off is 0644. The old mask
  // is put back right after the write.
  const mode_t mask = umask(022);
  ASSERT_TRUE(write_whole(dir + "/report", "whole\n"));
  umask(mask);
  EXPECT_EQ(read_file(dir + "/report"), "whole\n");
  EXPECT_EQ(mode_of(dir + "/report"), 0644u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, ExistingFileIsReplacedAndKeepsItsMode) {
  const std::string dir = make_temp_dir();
  // The old text is longer than the new one, so any leftover tail would show in the content check.
  write_file(dir + "/report", "old report, longer than the new one\n");
  chmod((dir + "/report").c_str(), 0640);
  ASSERT_TRUE(write_whole(dir + "/report", "new\n"));
  EXPECT_EQ(read_file(dir + "/report"), "new\n");
  EXPECT_EQ(mode_of(dir + "/report"), 0640u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, NothingIsVisibleUnderTheNameUntilTheClose) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "old\n");
  std::FILE *out = io::open_output((dir + "/report").c_str());
  ASSERT_NE(out, nullptr);
  std::fputs("half a rep", out);
  // The flush pushes "half a rep" out of the stdio buffer. A stream written straight to the name
  // would now show it, so the reader must still see the old text.
  std::fflush(out);
  EXPECT_EQ(read_file(dir + "/report"), "old\n");
  std::fputs("ort\n", out);
  ASSERT_TRUE(io::close_output(out));
  EXPECT_EQ(read_file(dir + "/report"), "half a report\n");
}

TEST(OutputFile, DiscardKeepsTheOldFileAndRemovesTheTemporary) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "old\n");
  std::FILE *out = io::open_output((dir + "/report").c_str());
  ASSERT_NE(out, nullptr);
  std::fputs("new\n", out);
  // Discarding must remove the temporary file as well as leave the old file untouched, which the
  // name list checks.
  io::discard_output(out);
  EXPECT_EQ(read_file(dir + "/report"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, LinkIsFollowedAndStaysALink) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/target", "old\n");
  ASSERT_EQ(symlink("target", (dir + "/link").c_str()), 0);
  ASSERT_TRUE(write_whole(dir + "/link", "new\n"));
  struct stat st;
  // lstat does not follow the link. Seeing a link here shows the new text went into the target
  // rather than over the name.
  ASSERT_EQ(lstat((dir + "/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(dir + "/target"), "new\n");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"link", "target"}));
}

TEST(OutputFile, DanglingLinkIsWrittenThrough) {
  const std::string dir = make_temp_dir();
  ASSERT_EQ(symlink("target", (dir + "/link").c_str()), 0);
  ASSERT_TRUE(write_whole(dir + "/link", "new\n"));
  EXPECT_EQ(read_file(dir + "/target"), "new\n");
}

TEST(OutputFile, DeviceIsWrittenDirectly) {
  // After the write, /dev/null must still be a character device and not a regular file put in its
  // place.
  ASSERT_TRUE(write_whole("/dev/null", "nothing\n"));
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A device that fails the write is a failure, not a success.
  EXPECT_FALSE(write_whole("/dev/full", std::string(100000, 'x')));
}

TEST(OutputFile, NameInAMissingDirectoryFailsLikeFopen) {
  const std::string dir = make_temp_dir();
  errno = 0;
  // The path's parent directories do not exist. open_output must return null with errno ENOENT as
  // fopen would, and leave nothing in the directory.
  EXPECT_EQ(io::open_output((dir + "/no/such/report").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(names_in(dir).empty());
}

// Permissions bind only an ordinary user: as root, the child gives up root
// first (the directory is opened to everyone for that).
void drop_root(const std::string &dir) {
  if (geteuid() != 0) return;
  // The directory is made writable by everyone so that the child can still create files in it
  // after giving up root.
  chmod(dir.c_str(), 0777);
  // The group is set before the user because a process that is no longer root cannot change its
  // group. Exit status 99 tells the parent the switch failed.
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
}

TEST(OutputFile, ReadOnlyFileIsNotReplaced) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "kept\n");
  chmod((dir + "/report").c_str(), 0444);
  const int status = in_child([&] {
    drop_root(dir);
    errno = 0;
    // Both conditions are required: open_output returns null and errno is EACCES. Exit status 3
    // marks any other outcome.
    const bool refused = io::open_output((dir + "/report").c_str()) == nullptr && errno == EACCES;
    _exit(refused ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(dir + "/report"), "kept\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, WritableFileInAReadOnlyDirectoryIsWrittenDirectly) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "old\n");
  chmod((dir + "/report").c_str(), 0666);
  const int status = in_child([&] {
    drop_root(dir);
    // The directory is made read-only inside the child, after the ids change, so no temporary file
    // can be created next to the report. The write must then go into the writable file itself.
    chmod(dir.c_str(), 0555);
    _exit(write_whole(dir + "/report", "new\n") ? 0 : 3);
  });
  // The parent restores the directory's mode before checking the results.
  chmod(dir.c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(dir + "/report"), "new\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, FailedWriteKeepsTheOldFile) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "old\n");
  // A file size limit makes the write fail part way, as a full disc would.
  const int status = in_child([&] {
    // With SIGXFSZ ignored, passing the 1000-byte limit makes the write fail with an error instead
    // of killing the child. Writing 100000 bytes goes far past the limit.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(write_whole(dir + "/report", std::string(100000, 'x')) ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 3 means write_whole returned false. The old file and a directory holding only
  // "report" show the failed write replaced nothing and left no temporary file.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(read_file(dir + "/report"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, ExitOrSignalBeforeTheCloseLeavesNoTrace) {
  // Every signal that ends a process by default and can be caught, each at
  // its default disposition (a shell may have started the tests with some
  // of them ignored).
  for (int sig : {0, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGABRT, SIGXCPU, SIGVTALRM,
                  SIGPROF}) {
    // Signal 0 stands for no signal: that child ends through std::exit(1), so the normal exit path
    // is checked with the same steps.
    SCOPED_TRACE(sig);
    const std::string dir = make_temp_dir();
    write_file(dir + "/report", "old\n");
    const int status = in_child([&] {
      // Each signal is reset to its default action so that raise ends the child, even if the test
      // process inherited it ignored.
      if (sig != 0) std::signal(sig, SIG_DFL);
      std::FILE *out = io::open_output((dir + "/report").c_str());
      std::fputs("half", out);
      // The partial text is flushed before the child ends, so any of it that reached the name
      // would show in the content check.
      std::fflush(out);
      if (sig != 0) std::raise(sig);
      std::exit(1);
    });
    if (sig == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    }
    EXPECT_EQ(read_file(dir + "/report"), "old\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
  }
}

TEST(OutputFile, IgnoredSignalStaysIgnored) {
  const std::string dir = make_temp_dir();
  const int status = in_child([&] {
    // open_output must leave an ignored signal ignored. If it restored the default action, this
    // raise would kill the child and the status would not be a normal exit 0.
    std::signal(SIGHUP, SIG_IGN);
    std::FILE *out = io::open_output((dir + "/report").c_str());
    std::raise(SIGHUP);
    _exit(io::close_output(out) ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(OutputFile, FileSizeLimitIsAWriteErrorNotAKill) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "old\n");
  const int status = in_child([&] {
    // Here SIGXFSZ keeps its default action, which ends the process. write_whole_file must still
    // return false with errno EFBIG. Exit 3 means it claimed success, and 4 means some other
    // errno.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    errno = 0;
    const bool written = io::write_whole_file(dir + "/report", std::string(100000, 'x'));
    _exit(written ? 3 : errno == EFBIG ? 0 : 4);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(dir + "/report"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

// Where no temporary file can be made, the output waits in memory: a run
// that fails or ends before the close leaves the file as it was.
TEST(OutputFile, ReadOnlyDirectoryKeepsTheFileUntilTheOutputIsWhole) {
  // Each ending is tested in a fresh directory: discard, std::exit, SIGTERM, and a successful
  // close. Only the close may change the report.
  for (const char *ending : {"discard", "exit", "signal", "close"}) {
    SCOPED_TRACE(ending);
    const std::string dir = make_temp_dir();
    write_file(dir + "/report", "old\n");
    chmod((dir + "/report").c_str(), 0666);
    const std::string how = ending;
    const int status = in_child([&] {
      drop_root(dir);
      chmod(dir.c_str(), 0555);
      std::FILE *out = io::open_output((dir + "/report").c_str());
      // Exit codes 5 and 6 separate a refused open from text reaching the name too early. Both
      // differ from the 0, 1 or signal the parent expects.
      if (out == nullptr) _exit(5);
      std::fputs("new", out);
      std::fflush(out);
      if (read_file(dir + "/report") != "old\n") _exit(6);  // nothing written yet
      std::fputs(" report\n", out);
      if (how == "discard") io::discard_output(out);
      if (how == "exit") std::exit(1);
      if (how == "signal") std::raise(SIGTERM);
      if (how == "close") _exit(io::close_output(out) ? 0 : 3);
      // Reached only by the discard ending, which must leave a normal exit 0.
      _exit(0);
    });
    chmod(dir.c_str(), 0755);
    if (how == "signal") {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (how == "exit" ? 1 : 0)) << status;
    }
    EXPECT_EQ(read_file(dir + "/report"), how == "close" ? "new report\n" : "old\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
  }
}

TEST(OutputFile, ProtectedFilesAreNeverReplaced) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/entry.str", "entry\n");
  write_file(dir + "/model", "model\n");
  ASSERT_EQ(symlink("entry.str", (dir + "/link").c_str()), 0);
  io::forget_protected();
  io::protect(dir + "/entry.str", "the entry itself");
  io::protect(dir + "/model", "the model file");
  // A name that does not exist when protect is called gives nothing to match, so a later write to
  // it succeeds.
  io::protect(dir + "/missing", "nothing yet");  // not there: protects nothing
  // Both the "/./" spelling and the symbolic link reach the protected file, so the refusal matches
  // by file rather than by spelling.
  EXPECT_EQ(io::refusal(dir + "/./entry.str"), "is the entry itself; choose another output file");
  EXPECT_EQ(io::refusal(dir + "/link"), "is the entry itself; choose another output file");
  EXPECT_EQ(io::refusal(dir + "/model"), "is the model file; choose another output file");
  EXPECT_EQ(io::refusal(dir + "/other"), "");
  // "-" as an output name is never refused.
  EXPECT_EQ(io::refusal("-"), "");
  errno = 0;
  // Opening a protected file as output fails with errno EEXIST, and write_whole_file fails the
  // same way. Neither changes the protected file.
  EXPECT_EQ(io::open_output((dir + "/link").c_str()), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(io::write_whole_file(dir + "/model", "over\n"));
  EXPECT_TRUE(io::write_whole_file(dir + "/missing", "new\n"));
  EXPECT_EQ(read_file(dir + "/entry.str"), "entry\n");
  EXPECT_EQ(read_file(dir + "/model"), "model\n");
  // forget_protected clears every protection, so a name refused before is accepted again.
  io::forget_protected();
  EXPECT_EQ(io::refusal(dir + "/model"), "");
}

// "-" protects the file that standard input reads, and nothing when it is a
// pipe: `prog - -o d.txt < d.txt` must not replace d.txt.
TEST(OutputFile, StandardInputProtectsTheFileItReads) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/d.txt", "data\n");
  const int status = in_child([&] {
    const int fd = open((dir + "/d.txt").c_str(), O_RDONLY);
    // The file is placed on descriptor 0, so protecting "-" has to look at what standard input
    // actually is.
    if (fd < 0 || dup2(fd, 0) < 0) _exit(5);
    io::forget_protected();
    io::protect("-", "the data file");
    _exit(io::refusal(dir + "/d.txt") == "is the data file; choose another output file" ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const int piped = in_child([&] {
    int fds[2];
    // With standard input reading a pipe, protecting "-" covers no file, so d.txt is not refused.
    if (pipe(fds) != 0 || dup2(fds[0], 0) < 0) _exit(5);
    io::forget_protected();
    io::protect("-", "the data file");
    _exit(io::refusal(dir + "/d.txt").empty() ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(piped) && WEXITSTATUS(piped) == 0) << piped;
}

TEST(OutputFile, SameFileSeesThroughLinksAndPaths) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a", "a");
  write_file(dir + "/b", "b");
  ASSERT_EQ(symlink("a", (dir + "/link").c_str()), 0);
  EXPECT_TRUE(io::same_file((dir + "/a").c_str(), (dir + "/link").c_str()));
  EXPECT_TRUE(io::same_file((dir + "/a").c_str(), (dir + "/./a").c_str()));
  EXPECT_FALSE(io::same_file((dir + "/a").c_str(), (dir + "/b").c_str()));
  // A missing path is never the same file as an existing one.
  EXPECT_FALSE(io::same_file((dir + "/a").c_str(), (dir + "/missing").c_str()));
}

}  // namespace
