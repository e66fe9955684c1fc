// Small utilities around the shell, the clock and the file system. Only
// prog_execute, get_date, checkExist and CHECKEXIST serve the run; the others
// belong to the same set and nothing in the program calls them.
#pragma once

#include <cstddef>

// Runs "nice <command>" through the shell; returns the shell's status, or -1
// when the command does not fit its 256-character buffer (it is not run).
int prog_execute(const char *command);

// The local date and time in ctime form: 24 characters and a newline. The
// text lives in the C library's buffer until the next such call.
const char *get_date();

// 1 when `fname` can be opened for reading, else 0.
int checkExist(const char *fname);

// access() read test: 0 when `fname` (a file or directory) may be read, -1
// when not. The reverse sense of checkExist.
int CHECKEXIST(const char *fname);

// Writes "/tmp/tavix.<counter>.<pid>" into `fname` (at least 64 characters);
// the counter starts at 0 and grows with each call. Creates no file.
void get_temp_file(char *fname);

// Shell commands on named files. Each name reaches the shell as one quoted
// word; a command longer than 255 characters is not run and gives -1.
int edit_file(const char *fname);
int remove_file(const char *fname);
int rename_file(const char *oldName, const char *newName);
int parse_fname(const char *pattern, const char *listFile);
int copy_file(const char *path);

// Chooses a library directory: /usr/local/lib/ZEP when readable, else
// $HOME/lib/ZEP when readable, else /usr/local/lib/ZEP all the same.
// `path` holds at least 512 characters.
void set_lib_path(char *path);

// Writes `word` into `out` (room for `cap` bytes) as one single-quoted shell
// word, an embedded ' written as '\''. False when it does not fit.
bool shell_quote(const char *word, char *out, std::size_t cap);
