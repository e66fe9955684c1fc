// The error blocks ZEP writes on standard error, as tests expect them.
#pragma once

#include <string>

inline const std::string TERMINATION = "       - program termination\n";

// The general form: a full stop after the routine, the text as it stands.
inline std::string general_error(const std::string &routine, const std::string &text) {
  return "ERROR: in routine " + routine + ".\n       " + text + "\n" + TERMINATION;
}

inline std::string open_error(const std::string &name) {
  return "ERROR: in routine dadoz_idodu\n       - unable to open file " + name + "\n" + TERMINATION;
}

// The amino-acid code block has no termination line.
inline std::string bad_code(const std::string &token) {
  return "ERROR: in routine dadoz_idodu\n       - a short amino acid code has been given which is not valid: " + token +
         "\n";
}

inline std::string bad_line(int record) {
  return general_error("read_data", "BAD INPUT LINE #" + std::to_string(record));
}

inline const std::string TOO_LONG = general_error("read_data", "TOKEN LONGER THAN 255 CHARACTERS");
