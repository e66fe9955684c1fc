// The entries of a batch: what each file holds, whether it can be read at
// all, and the one folder name each entry gets in the output folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

enum class Kind { Star, Talos, Zep, Unknown };

// At most this much of a file is read to tell its kind: every real file
// tells it within a few lines, and an entry pays for the reading.
constexpr std::size_t kSniffBytes = 64 << 10;

// What an entry holds, told by content (the first kSniffBytes of it):
//  - an NMR-STAR entry or NEF file begins as STAR does (after comments): a
//    data_ heading, a save_ frame, a loop_ or a tag, and its first tag comes
//    with a value, or its first loop_ with tags and a value. A bare
//    _Atom_chem_shift loop is one; a free-text line that begins with "data_"
//    or holds "loop_" is not;
//  - a TALOS table has a line whose first item is VARS, followed by items;
//  - a ZEP data file has a header line ("#" alone, a word, column names among
//    which HA, CA, CO, CB or C) followed by a record (a residue number).
// STAR structure from the file's start decides first, unless a ZEP header
// with its records comes before the STAR structure breaks (a ZEP preamble
// that happens to read as STAR for a while). Between a VARS line and a ZEP
// header the earlier one decides. Anything else (an empty file, a picture,
// free text) is Unknown.
Kind kind_of(std::string_view head);

// A text for the user naming a kind: "an NMR-STAR or NEF entry", "a TALOS
// table", "a ZEP data file" ("a file of unknown kind" for Unknown).
const char *kind_name(Kind kind);

// Why `path` cannot be an entry, or "" when it is a regular file that can be
// opened for reading: "no such file", "is a folder, not an entry", "is not a
// regular file (a device, FIFO or socket)", "cannot read: <strerror>". Never
// blocks: a FIFO is told by stat alone and the file is opened non-blocking.
std::string not_an_entry(const std::string &path);

// An entry is a path and, with --all-chains, a chain code (empty otherwise).
struct EntryRef {
  std::string path;
  std::string chain;
};

// Folder names are at most this many bytes (a file name may have 255).
constexpr std::size_t kMaxNameBytes = 200;

// One folder name per entry, in argument order. The name is the file name
// without its extension; where several files share it, the name of the
// file's folder stands instead when the folders differ (proteins/ci2/
// entry.str is ci2), or, for files of one folder, the extension goes behind
// (t.tab is t_tab). Characters outside A-Za-z0-9._+- become _, and a name
// that would be empty or start with "." gets "entry" in front. A chain goes
// behind as NAME_CHAIN. Then every name still taken, by an entry before or by
// the batch's own files (summary.tsv, .zep-batch*), gets _2, _3, ... with
// each candidate checked against every name given or wanted, letter case
// ignored (a folder on macOS or Windows ignores it too): no two entries ever
// share a folder, and the same path given twice gets two.
std::vector<std::string> entry_names(const std::vector<EntryRef> &entries);

}  // namespace batch
