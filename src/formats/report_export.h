// A ZEP report, as read by zep-plot's reader, written as a table for
// spreadsheets, pandas or R (TSV) or as a document for programs (JSON).
#pragma once

#include <string>

#include "formats/report.h"

namespace zep_export {

// A header row, then one row per residue: number, residue token, and for
// HA, CA, CO, CB and the consensus the index and the structure letter, both
// empty where the report shows NA.
std::string to_tsv(const results::Report &report);

// The header fields (input, date, version), the residues as in the TSV (a
// column shown as NA is null), and the summary's segments per column (null
// for a column shown as NA).
std::string to_json(const results::Report &report);

}  // namespace zep_export
