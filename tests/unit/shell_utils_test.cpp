// The shell and file utilities: read tests, temporary names, the library
// directory choice, and shell commands that never let a name run a command.
#include "driver/shell_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/capture.h"
#include "support/run_zep.h"

// checkExist answers 1 for the existing file and 0 for a missing one, while CHECKEXIST answers 0
// and -1 for the same two cases, so the two results have opposite senses and must not be swapped
// at a call site.
TEST(ShellUtils, ReadTestsHaveOppositeSenses) {
  std::string dir = make_temp_dir();
  std::string file = dir + "/data.txt";
  write_file(file, "x\n");
  EXPECT_EQ(checkExist(file.c_str()), 1);
  EXPECT_EQ(CHECKEXIST(file.c_str()), 0);
  EXPECT_EQ(checkExist((dir + "/none").c_str()), 0);
  EXPECT_EQ(CHECKEXIST((dir + "/none").c_str()), -1);
  EXPECT_EQ(CHECKEXIST(dir.c_str()), 0);  // a readable directory passes
}

TEST(ShellUtils, TempNamesCountFromZeroInEachProcess) {
  // The names count per process, so they are taken inside a child where the counter starts at zero
  // and the pid in each name is the child's own.
  RunResult r = run_in_child([] {
    char a[64], b[64];
    get_temp_file(a);
    get_temp_file(b);
    printf("%s %s %d\n", a, b, static_cast<int>(getpid()));
  });
  // The child prints its pid last, so the text after the final space is that pid; a pid of 4321
  // gives "/tmp/tavix.0.4321 /tmp/tavix.1.4321 4321\n".
  int pid = std::stoi(r.out.substr(r.out.rfind(' ') + 1));
  EXPECT_EQ(r.out, "/tmp/tavix.0." + std::to_string(pid) + " /tmp/tavix.1." + std::to_string(pid) + " " +
                       std::to_string(pid) + "\n");
}

TEST(ShellUtils, QuotesEveryNameAsOneShellWord) {
  struct Case {
    const char *word;
    const char *quoted;
  } cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"$(touch x); `y` | z", "'$(touch x); `y` | z'"},
  };
  // Each word is wrapped in single quotes, where $( ), backticks, ; and | have no meaning to the
  // shell; an embedded quote closes the quoting, adds an escaped quote and reopens, so "it's"
  // becomes 'it'\''s'.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    char out[64];
    ASSERT_TRUE(shell_quote(c.word, out, sizeof out));
    EXPECT_STREQ(out, c.quoted);
  }
  char tiny[4];
  EXPECT_FALSE(shell_quote("abc", tiny, sizeof tiny));  // needs 6 bytes
}

TEST(ShellUtils, FileCommandsActOnHostileNamesLiterally) {
  std::string dir = make_temp_dir();
  // Names that would run a command if they reached the shell unquoted; the
  // commands run in `dir`, so an unquoted name would leave "pwned" there.
  RunResult r = run_in_child([&] {
    // If chdir fails the child exits with 3 before any command runs, so nothing is created in the
    // test's own directory.
    if (chdir(dir.c_str()) != 0) _exit(3);
    write_file("a; touch pwned 'q'", "data\n");
    // Each call prints its return value; the expected output is three zeros, one per command.
    printf("%d\n", rename_file("a; touch pwned 'q'", "b $(touch pwned2)"));
    printf("%d\n", parse_fname("b $(touch pwned2)", "list"));
    printf("%d\n", remove_file("b $(touch pwned2)"));
  });
  EXPECT_EQ(r.out, "0\n0\n0\n");
  // parse_fname wrote the hostile name into "list" as plain text followed by a newline.
  EXPECT_EQ(read_file(dir + "/list"), "b $(touch pwned2)\n");
  // The rename left no file under the old name, and the remove left none under the new one.
  EXPECT_FALSE(file_exists(dir + "/a; touch pwned 'q'"));
  EXPECT_FALSE(file_exists(dir + "/b $(touch pwned2)"));
  // A name that reached the shell unquoted would have left one of these marker files.
  EXPECT_FALSE(file_exists(dir + "/pwned"));
  EXPECT_FALSE(file_exists(dir + "/pwned2"));
}

TEST(ShellUtils, CopyFileCopiesIntoTheCurrentDirectory) {
  std::string src = make_temp_dir();
  std::string dest = make_temp_dir();
  write_file(src + "/sample.txt", "shifts\n");
  RunResult r = run_in_child([&] {
    if (chdir(dest.c_str()) != 0) _exit(3);
    // copy_file takes only the source path and copies into the current directory under the same
    // base name; exit 4 marks a failed copy and 3 a failed chdir, so status 0 needs both to
    // succeed.
    _exit(copy_file((src + "/sample.txt").c_str()) == 0 ? 0 : 4);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dest + "/sample.txt"), "shifts\n");
}

TEST(ShellUtils, CommandsThatDoNotFitAreNotRun) {
  std::string dir = make_temp_dir();
  std::string marker = dir + "/ran";
  std::string longName(300, 'n');
  // A 300-byte name makes the command too long to fit, so both calls return -1 without running
  // anything.
  EXPECT_EQ(remove_file(longName.c_str()), -1);
  EXPECT_EQ(edit_file(longName.c_str()), -1);
  // The whole command must fit; a cut command could run something else.
  std::string command = "touch " + marker + " #" + std::string(260, 'x');
  EXPECT_EQ(prog_execute(command.c_str()), -1);
  EXPECT_FALSE(file_exists(marker));
  // The same command without the padding fits, runs and returns 0, so the -1 above comes from
  // length alone.
  EXPECT_EQ(prog_execute(("touch " + marker).c_str()), 0);
  EXPECT_TRUE(file_exists(marker));
}

TEST(ShellUtils, LibraryDirectoryChoice) {
  std::string home = make_temp_dir();
  // This is checked before the child runs: when the system directory is readable it is chosen
  // whatever HOME says, and the expectations below cannot hold.
  bool systemDir = access("/usr/local/lib/ZEP", R_OK) == 0;
  RunResult r = run_in_child([&] {
    char path[512];
    // HOME is changed only in the child, so the test runner's environment is left alone.
    setenv("HOME", home.c_str(), 1);
    set_lib_path(path);  // no $HOME/lib/ZEP yet
    printf("%s\n", path);
    mkdir((home + "/lib").c_str(), 0755);
    mkdir((home + "/lib/ZEP").c_str(), 0755);
    set_lib_path(path);
    printf("%s\n", path);
    unsetenv("HOME");
    // With HOME unset the choice falls back to the system directory.
    set_lib_path(path);
    printf("%s\n", path);
  });
  if (systemDir) GTEST_SKIP() << "/usr/local/lib/ZEP exists here and always wins";
  EXPECT_EQ(r.out, "/usr/local/lib/ZEP\n" + home + "/lib/ZEP\n/usr/local/lib/ZEP\n");
}

TEST(ShellUtils, DateIsCtimeForm) {
  std::string date = get_date();
  // The ctime form "Www Mmm dd hh:mm:ss yyyy\n" is 25 characters: index 3 is the space after the
  // day name and index 13 the colon between hours and minutes.
  ASSERT_EQ(date.size(), 25u);
  EXPECT_EQ(date.back(), '\n');
  EXPECT_EQ(date[3], ' ');
  EXPECT_EQ(date[13], ':');
}
