// A text held in memory as a read stream, for the readers in tests and fuzz
// targets. fmemopen refuses a size of 0, so an empty text is an empty
// temporary file.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

class MemoryStream {
 public:
  explicit MemoryStream(std::string text) : text_(std::move(text)) {
    stream_ = text_.empty() ? tmpfile() : fmemopen(text_.data(), text_.size(), "r");
  }
  ~MemoryStream() {
    if (stream_ != nullptr) fclose(stream_);
  }
  MemoryStream(const MemoryStream &) = delete;
  MemoryStream &operator=(const MemoryStream &) = delete;
  FILE *get() const { return stream_; }

 private:
  std::string text_;
  FILE *stream_;
};
