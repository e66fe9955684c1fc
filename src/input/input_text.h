// The text of one input file as the readers scan it: held in memory, never
// more than a fixed number of bytes and never past a NUL byte, so that no
// file (/dev/zero, a pipe or a FIFO that is never closed) keeps a reader
// going or growing. The readers scan it with the standard scan functions
// through stream(), exactly as they would scan the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class InputText {
 public:
  // Reads `source` to its end, but no further than its first NUL byte and
  // no more than `limit` bytes. The source stays open.
  InputText(FILE *source, std::size_t limit);
  ~InputText();
  InputText(const InputText &) = delete;
  InputText &operator=(const InputText &) = delete;

  // A read stream over the text, positioned at its start.
  FILE *stream() const { return stream_; }

  // The source reported a read error (a directory, an I/O error): the text
  // ends where it did.
  bool read_failed() const { return readFailed_; }

  // The file goes on past `limit` bytes: the end of the text is not the
  // file's end, and a reader that reaches it must not take it for one.
  bool cut() const { return cut_; }

  // The text's last byte is a NUL byte and the scan has come to it: the
  // next item begins there, or an item already holds it.
  bool at_nul() const;

  // The line, from 1, on which the NUL byte stands.
  int nul_line() const;

  // The scan has come to the end of the text.
  bool at_end() const;

 private:
  std::string text_;
  FILE *stream_ = nullptr;
  bool readFailed_ = false;
  bool cut_ = false;
  bool nul_ = false;
};
