// Output files that a reader only ever sees whole. A regular file (or a name
// that does not exist yet) is written into a new temporary file beside it,
// which is renamed over the name once it has been completely written,
// flushed and closed; a run that fails leaves the old file exactly as it
// was. Where no temporary file can be made beside the name (a directory the
// user cannot write), the output is held in memory and written under the
// name only once it is complete. Terminals, pipes, /dev/stdout and
// /dev/null are written directly. No output replaces a protected file (the
// run's inputs, the model, the library's tables).
// Used by every program of the family for the files it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace io {

// Opens `path` for writing. Returns the stream to write into, or nullptr
// with errno set when the name cannot be written (a read-only file, a
// missing directory): the same outcome as fopen(path, "w") without
// touching the file. A link is followed: the rename replaces its target.
// An existing file's permission bits are kept; a new one gets 0666 less
// the umask, as fopen would give it. A protected file is refused with
// EEXIST (see refusal for the words).
std::FILE *open_output(const char *path);

// Ends a stream from open_output: checks that every write succeeded, then
// flushes, closes and renames the temporary file into place. Returns false
// with errno set when anything failed; the temporary file is then removed
// and an existing file keeps its old content. The stream is closed either way.
bool close_output(std::FILE *stream);

// Closes a stream from open_output without keeping what was written: the
// temporary file is removed. (A direct stream is only closed.)
void discard_output(std::FILE *stream);

// Writes `text` as the whole content of `path` under the rule above; an
// empty name or "-" is standard output. Returns false with errno set when
// anything failed (an existing file then keeps its old content).
bool write_whole_file(const std::string &path, const std::string &text);

// Marks the file at `path` as one that no output of this run may replace;
// `what` names it in the refusal ("the entry itself", "the model file").
// "-" marks the file that standard input reads, when it is a regular file;
// a name that does not exist marks nothing.
void protect(const std::string &path, const std::string &what);

// What the protected file that `path` names is ("the entry itself"),
// whatever links or relative paths lead there; "" when it is none.
std::string protected_as(const std::string &path);

// "is the entry itself; choose another output file" when `path` names a
// protected file, else "".
std::string refusal(const std::string &path);

// For a process that writes many outputs and then vouches for all of them
// at once (an entry of zep-batch, whose summary row is written only after):
// from here on, in this process and the ones it forks, an output is renamed
// into place without waiting for the disc, and sync_now() waits once for
// all of them. A failure of the program still leaves every output whole or
// as it was; only a crash of the machine before sync_now() could leave one
// of them empty, and then the summary does not vouch for it.
void sync_later();
// Waits until the files are on the disc (one after the other: the first
// wait takes the others' writes along); false with errno set when that
// fails for one of them.
bool sync_files(const std::vector<std::string> &paths);

// Forgets every protected file (for tests).
void forget_protected();

// True when the two names are the same existing file (device and inode),
// whatever links or relative paths lead there.
bool same_file(const char *a, const char *b);

// Temporary files of streams still open are removed when the process exits
// without closing them and on every signal that would end it and can be
// caught (where that signal is not ignored); the signal then ends the
// process as it would have. A file-size limit (SIGXFSZ) does not end the
// process: the write fails with EFBIG and the file keeps its old content.

}  // namespace io
