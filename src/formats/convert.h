// From an entry to the rows of a ZEP shift data file.
#pragma once

#include <string>
#include <vector>

#include "formats/entry.h"
#include "formats/zep_data.h"

namespace formats {

struct Choice {
  std::string list;      // empty: the first list
  std::string entity;    // empty: the first entity with shifts in the list
  std::string assembly;  // empty: the first assembly of that entity with shifts
  bool author_numbering = false;
};

// Throws star::Error for an unknown list, entity or assembly, or when the
// choice leaves nothing to write.
Table convert(const Entry &entry, const Choice &choice);

// "FILE:LINE: note" for each shift list and entity that could not be read
// and is not the one `table` was converted from, in the entry's order.
std::vector<std::string> skipped_notes(const Entry &entry, const Table &table);

}  // namespace formats
