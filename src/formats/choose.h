// Picking the shift list, entity and entity assembly to convert.
#pragma once

#include <string>
#include <vector>

#include "formats/convert.h"
#include "formats/entry.h"

namespace formats {

struct Selection {
  const ShiftList *list = nullptr;
  std::string entity_id;           // may be empty when the entry names no entity
  std::string assembly_id;         // may be empty
  const Entity *entity = nullptr;  // nullptr when the entry does not describe it
};

// Throws star::Error for an unknown list, entity or assembly, or a choice
// that leaves no shifts. Appends to `notes` what the user may want to choose.
Selection choose(const Entry &entry, const Choice &choice, std::vector<std::string> &notes);

}  // namespace formats
