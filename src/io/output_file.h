// Output files that a reader only ever sees whole. A regular file (or a name
// that does not exist yet) is written into a new temporary file beside it,
// which is renamed over the name once it has been completely written,
// flushed and closed; a run that fails leaves the old file exactly as it
// was. Terminals, pipes, /dev/stdout and /dev/null are written directly.
// Used by every program of the family for the files it writes.
#pragma once

#include <cstdio>
#include <string>

namespace io {

// Opens `path` for writing. Returns the stream to write into, or nullptr
// with errno set when the name cannot be written (a read-only file, a
// missing directory): the same outcome as fopen(path, "w") without
// touching the file. A link is followed: the rename replaces its target.
// An existing file's permission bits are kept; a new one gets 0666 less
// the umask, as fopen would give it. Where no temporary file can be made
// beside a file that itself can be written, the file is written directly.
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

// True when the two names are the same existing file (device and inode),
// whatever links or relative paths lead there.
bool same_file(const char *a, const char *b);

// Temporary files of streams still open are removed when the process exits
// without closing them and on SIGINT, SIGTERM and SIGHUP (where those are
// not ignored); the signal then ends the process as it would have.

}  // namespace io
