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

}  // namespace formats
