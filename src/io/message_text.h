// Text copied from an input file into a message, shown so that it cannot
// act on the terminal that reads the message: control characters and bytes
// that are not valid UTF-8 appear as escapes (\x1b, \t), everything else as
// it stands. Used by every program of the family for its messages and notes,
// and, in JSON's own escapes, for the strings of its JSON documents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace io {

// The text with control characters (C0, DEL and the C1 range U+0080 to
// U+009F), backslashes before such an escape and invalid UTF-8 escaped.
std::string shown(std::string_view text);

// At most `limit` bytes of the text, shown as above, with "..." when cut.
std::string excerpt(std::string_view text, std::size_t limit = 40);

// The text as a JSON string literal, quotes included: quotes, backslashes,
// control characters and DEL escaped, and each byte that is not part of
// valid UTF-8 replaced by U+FFFD, so that the document is valid JSON
// whatever an input name holds.
std::string json_string(std::string_view text);

}  // namespace io
