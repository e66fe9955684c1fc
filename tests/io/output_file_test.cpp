// The whole-file output rule on real files in a temporary directory: what a
// reader of the name sees after success, failure, a signal and an exit.
#include "io/output_file.h"

#include <dirent.h>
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
  return st.st_mode & 07777;
}

bool write_whole(const std::string &path, const std::string &text) {
  std::FILE *out = io::open_output(path.c_str());
  if (out == nullptr) return false;
  std::fputs(text.c_str(), out);
  return io::close_output(out);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int in_child(Body body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(OutputFile, NewFileIsCreatedWithTheUmaskModeAndNothingElse) {
  const std::string dir = make_temp_dir();
  const mode_t mask = umask(022);
  ASSERT_TRUE(write_whole(dir + "/report", "whole\n"));
  umask(mask);
  EXPECT_EQ(read_file(dir + "/report"), "whole\n");
  EXPECT_EQ(mode_of(dir + "/report"), 0644u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, ExistingFileIsReplacedAndKeepsItsMode) {
  const std::string dir = make_temp_dir();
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
  EXPECT_EQ(io::open_output((dir + "/no/such/report").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(names_in(dir).empty());
}

// Permissions bind only an ordinary user: as root, the child gives up root
// first (the directory is opened to everyone for that).
void drop_root(const std::string &dir) {
  if (geteuid() != 0) return;
  chmod(dir.c_str(), 0777);
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
}

TEST(OutputFile, ReadOnlyFileIsNotReplaced) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/report", "kept\n");
  chmod((dir + "/report").c_str(), 0444);
  const int status = in_child([&] {
    drop_root(dir);
    errno = 0;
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
    chmod(dir.c_str(), 0555);
    _exit(write_whole(dir + "/report", "new\n") ? 0 : 3);
  });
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
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(write_whole(dir + "/report", std::string(100000, 'x')) ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(read_file(dir + "/report"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
}

TEST(OutputFile, ExitOrSignalBeforeTheCloseLeavesNoTrace) {
  for (int sig : {0, SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string dir = make_temp_dir();
    write_file(dir + "/report", "old\n");
    const int status = in_child([&] {
      std::FILE *out = io::open_output((dir + "/report").c_str());
      std::fputs("half", out);
      std::fflush(out);
      if (sig != 0) std::raise(sig);
      std::exit(1);
    });
    if (sig == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    }
    EXPECT_EQ(read_file(dir + "/report"), "old\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"report"});
  }
}

TEST(OutputFile, SameFileSeesThroughLinksAndPaths) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a", "a");
  write_file(dir + "/b", "b");
  ASSERT_EQ(symlink("a", (dir + "/link").c_str()), 0);
  EXPECT_TRUE(io::same_file((dir + "/a").c_str(), (dir + "/link").c_str()));
  EXPECT_TRUE(io::same_file((dir + "/a").c_str(), (dir + "/./a").c_str()));
  EXPECT_FALSE(io::same_file((dir + "/a").c_str(), (dir + "/b").c_str()));
  EXPECT_FALSE(io::same_file((dir + "/a").c_str(), (dir + "/missing").c_str()));
}

}  // namespace
