// InputText: an input file read into memory, bounded, and scanned from there.
#include "input/input_text.h"

#include <algorithm>
#include <cstring>
#include <new>

InputText::InputText(FILE *source, std::size_t limit) {
  // One byte past the limit tells whether the file goes on. The room is
  // taken at once so that the text is never copied while it grows; pages
  // that are not written to are not held.
  text_.reserve(limit + 1);
  char buffer[65536];
  while (text_.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - text_.size());
    const std::size_t got = fread(buffer, 1, want, source);
    if (const void *nul = memchr(buffer, '\0', got)) {
      text_.append(buffer, static_cast<const char *>(nul) - buffer + 1);
      nul_ = true;
      break;
    }
    text_.append(buffer, got);
    if (got < want) break;  // the end of the file, or a read error
  }
  readFailed_ = ferror(source) != 0;
  if (text_.size() > limit) {
    // A NUL byte just past the limit is past it like any other byte.
    text_.resize(limit);
    cut_ = true;
    nul_ = false;
  }
  // Some systems refuse a memory stream of no bytes; /dev/null is one.
  stream_ = text_.empty() ? fopen("/dev/null", "r") : fmemopen(text_.data(), text_.size(), "r");
  if (stream_ == nullptr) throw std::bad_alloc();
}

InputText::~InputText() { fclose(stream_); }

bool InputText::at_nul() const { return nul_ && ftell(stream_) >= static_cast<long>(text_.size()) - 1; }

int InputText::nul_line() const { return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n')); }

bool InputText::at_end() const { return ftell(stream_) >= static_cast<long>(text_.size()); }
