// InputText: an input file read into memory, bounded, and scanned from there.
#include "input/input_text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Room for `more` bytes: doubled as the text grows, up to one byte over the
// limit at once, so that a text at the limit is copied no more than it must.
void make_room(std::string &text, std::size_t more, std::size_t limit) {
  if (text.capacity() - text.size() >= more) return;
  std::size_t room = std::max(2 * text.capacity(), text.size() + more);
  text.reserve(room >= limit ? limit + 1 : room);
}

}  // namespace

InputText::InputText(FILE *source, std::size_t limit) {
  // One byte past the limit tells whether the file goes on.
  char buffer[65536];
  while (text_.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - text_.size());
    const std::size_t got = fread(buffer, 1, want, source);
    const void *nul = memchr(buffer, '\0', got);
    const std::size_t keep = nul != nullptr ? static_cast<const char *>(nul) - buffer + 1 : got;
    make_room(text_, keep, limit);
    text_.append(buffer, keep);
    if (nul != nullptr) {
      nul_ = true;
      break;
    }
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
