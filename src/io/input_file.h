// Reading a whole input file into memory, as the companion programs do
// before they parse it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace io {

// Reads all of `path` ("-": standard input) into `text`. Returns false with
// errno set: EISDIR for a directory, EFBIG when the file holds more than
// `limit` bytes (what is read stops there: /dev/zero never ends).
bool read_whole_file(const std::string &path, std::string &text, std::size_t limit = SIZE_MAX);

// Why a read failed, in the words every program uses ("it is a directory",
// else the system's text for the error number).
std::string read_failure(int error);

}  // namespace io
