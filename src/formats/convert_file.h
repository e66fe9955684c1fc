// An NMR-STAR or NEF entry file converted into the text of a ZEP data file,
// as star2zep and zep-batch do it.
#pragma once

#include <functional>
#include <string>

#include "formats/convert.h"

namespace formats {

// Receives each note of the conversion as a whole message; the caller puts
// its program's name in front and shows it escaped.
using NoteSink = std::function<void(const std::string &)>;

// Reads the entry at `path` ("-": standard input), converts the choice,
// re-references the carbons when `reref` is set and formats the data file.
// Throws star::Error for an entry that cannot be converted.
std::string entry_to_zep(const std::string &path, const Choice &choice, bool reref, const NoteSink &note);

}  // namespace formats
