// The fuzzer's bytes as an in-memory read stream (fmemopen refuses a size
// of 0, so an empty input is an empty temporary file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class FuzzStream {
 public:
  FuzzStream(const uint8_t *data, size_t size) : bytes_(data, data + size) {
    stream_ = size == 0 ? tmpfile() : fmemopen(bytes_.data(), bytes_.size(), "r");
  }
  ~FuzzStream() {
    if (stream_ != nullptr) fclose(stream_);
  }
  FuzzStream(const FuzzStream &) = delete;
  FuzzStream &operator=(const FuzzStream &) = delete;
  FILE *get() const { return stream_; }

 private:
  std::vector<uint8_t> bytes_;
  FILE *stream_;
};
