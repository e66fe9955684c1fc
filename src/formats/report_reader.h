// Reads a ZEP report file into a Report. The reader is strict: a report that
// ZEP could not have written (a truncated header, a residue line with an
// unknown structure letter, a summary cut short) is refused with the line
// and the problem, because a picture of a damaged report would mislead.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "formats/report.h"

namespace results {

class ReportError : public std::runtime_error {
 public:
  ReportError(int line, const std::string &message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }  // 1-based; 0 when no single line is at fault

 private:
  int line_;
};

// `text` is the whole file. Throws ReportError.
Report read_report(const std::string &text);

// A report of 999 residues is about 70 KB; anything far larger is not a
// report, and reading it whole (/dev/zero) would exhaust memory.
constexpr std::size_t kMaxReportBytes = 4u << 20;

}  // namespace results
