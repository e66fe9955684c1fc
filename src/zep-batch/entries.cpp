// What each entry of a batch holds, whether it can be read, and its folder
// name. The kinds are told by the structure each converter needs, not by a
// first word: a ZEP data file's preamble is free text and may well begin with
// "data_", while some programs write a bare STAR loop without a data_ block.
#include "zep-batch/entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace batch {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view word, std::string_view prefix) {
  if (word.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(word[i]) != prefix[i]) return false;
  return true;
}

bool same_nocase(std::string_view word, std::string_view lower_word) {
  return word.size() == lower_word.size() && starts_with_nocase(word, lower_word);
}

// ---- STAR ----------------------------------------------------------------------

// The tokens of STAR as star2zep reads them, only as far as the kind needs.
enum class Star { Data, Save, SaveEnd, Loop, Stop, Tag, Value, End, Fault };

struct StarToken {
  Star kind;
  std::size_t pos;
};

class StarScanner {
 public:
  explicit StarScanner(std::string_view text) : text_(text) {}

  StarToken next() {
    skip_blanks_and_comments();
    const std::size_t start = pos_;
    if (pos_ >= text_.size()) return {Star::End, start};
    const char c = text_[pos_];
    if (c == ';' && (pos_ == 0 || text_[pos_ - 1] == '\n')) {
      // A text field runs to the next line that begins with ";". One still
      // open where the text read ends may be cut by kSniffBytes: it is taken
      // for a value, and star2zep tells the rest.
      const std::size_t close = text_.find("\n;", pos_);
      pos_ = close == npos ? text_.size() : close + 2;
      return {Star::Value, start};
    }
    if (c == '\'' || c == '"') {
      // A quote closes only where the mark is followed by a blank, on the same line.
      for (std::size_t i = pos_ + 1; i < text_.size() && text_[i] != '\n' && text_[i] != '\r'; ++i) {
        if (text_[i] == c && (i + 1 == text_.size() || is_blank(text_[i + 1]))) {
          pos_ = i + 1;
          return {Star::Value, start};
        }
      }
      return {Star::Fault, start};
    }
    while (pos_ < text_.size() && !is_blank(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    if (word[0] == '_') return {Star::Tag, start};
    // "data_" alone names no block: star2zep refuses it, and a line of prose may begin so.
    if (starts_with_nocase(word, "data_")) return {word.size() > 5 ? Star::Data : Star::Fault, start};
    if (starts_with_nocase(word, "save_")) return {word.size() > 5 ? Star::Save : Star::SaveEnd, start};
    if (same_nocase(word, "loop_")) return {Star::Loop, start};
    if (same_nocase(word, "stop_")) return {Star::Stop, start};
    if (same_nocase(word, "global_")) return {Star::Fault, start};  // not part of NMR-STAR
    return {Star::Value, start};
  }

 private:
  void skip_blanks_and_comments() {
    while (pos_ < text_.size()) {
      if (is_blank(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

struct StarReading {
  bool confirmed = false;    // a tag with its value, or a loop's tags and a value, came first
  std::size_t fault = npos;  // where the text stops being STAR, if it does
};

// Follows the STAR grammar from the start of the text: a data_ heading, a
// save_ frame, a loop_ or a tag must come first (star2zep reads a file that
// begins with the last three as one block), and nothing but tags with values,
// loops and frames may follow.
StarReading read_star(std::string_view text) {
  StarReading reading;
  StarScanner scanner(text);
  StarToken t = scanner.next();
  if (t.kind != Star::Data && t.kind != Star::Save && t.kind != Star::Loop && t.kind != Star::Tag) {
    reading.fault = t.pos;
    return reading;
  }
  bool in_frame = false;
  for (;;) {
    switch (t.kind) {
      case Star::End:
        return reading;
      case Star::Data:
        if (in_frame) {
          reading.fault = t.pos;
          return reading;
        }
        t = scanner.next();
        break;
      case Star::Save:
      case Star::SaveEnd:
        if (in_frame == (t.kind == Star::Save)) {
          reading.fault = t.pos;
          return reading;
        }
        in_frame = t.kind == Star::Save;
        t = scanner.next();
        break;
      case Star::Tag:
        t = scanner.next();
        if (t.kind != Star::Value) {
          reading.fault = t.pos;
          return reading;
        }
        reading.confirmed = true;
        t = scanner.next();
        break;
      case Star::Loop: {
        t = scanner.next();
        if (t.kind != Star::Tag) {
          reading.fault = t.pos;
          return reading;
        }
        while (t.kind == Star::Tag) t = scanner.next();
        if (t.kind != Star::Value) {
          reading.fault = t.pos;
          return reading;
        }
        reading.confirmed = true;
        // A loop ends at stop_ or at the first token that is not a value.
        while (t.kind == Star::Value) t = scanner.next();
        if (t.kind == Star::Stop) t = scanner.next();
        break;
      }
      case Star::Stop:
      case Star::Value:
      case Star::Fault:
        reading.fault = t.pos;
        return reading;
    }
  }
}

// ---- lines and words -------------------------------------------------------------

struct Word {
  std::string_view text;
  std::size_t pos;
};

// The white-space separated words of the line that starts at `pos`; `pos`
// moves to the start of the next line.
std::vector<Word> words_of_line(std::string_view text, std::size_t &pos) {
  std::vector<Word> words;
  std::size_t end = text.find('\n', pos);
  if (end == npos) end = text.size();
  for (std::size_t i = pos; i < end;) {
    while (i < end && is_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < end && !is_blank(text[i])) ++i;
    if (i > start) words.push_back({text.substr(start, i - start), start});
  }
  pos = end == text.size() ? end : end + 1;
  return words;
}

// As zep reads a residue number: an optional sign, then a digit.
bool begins_with_integer(std::string_view word) {
  const std::size_t i = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
  return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// ---- ZEP and TALOS -----------------------------------------------------------------

struct ZepHeader {
  std::size_t line;    // where the header line starts
  std::size_t record;  // where its first record starts
};

// The first header line ("#" alone, a word, the column names up to the first
// word that begins with an integer) that names a column zep reads and is
// followed by a record, on its own line or the next line that holds a word.
// Column names must stand on the header line, so that a commented line of
// another kind of file does not take the lines after it for columns.
std::optional<ZepHeader> find_zep_header(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t line = pos;
    const std::vector<Word> words = words_of_line(text, pos);
    if (words.size() < 3 || words[0].text != "#") continue;
    bool known = false;
    std::size_t i = 2;
    for (; i < words.size() && !begins_with_integer(words[i].text); ++i) {
      const std::string_view name = words[i].text;
      known = known || name == "HA" || name == "CA" || name == "CO" || name == "CB" || name == "C";
    }
    if (!known) continue;
    if (i < words.size()) return ZepHeader{line, words[i].pos};
    for (std::size_t after = pos; after < text.size();) {
      const std::vector<Word> next = words_of_line(text, after);
      if (next.empty()) continue;
      if (begins_with_integer(next[0].text)) return ZepHeader{line, next[0].pos};
      break;
    }
  }
  return std::nullopt;
}

// Where the first line whose first item is VARS, naming a column tab2zep
// reads, starts. Items are separated by spaces and tabs, as tab2zep reads
// them; a line of prose that begins with "VARS" names no such column.
std::optional<std::size_t> find_vars_line(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t line = pos;
    std::size_t end = text.find('\n', pos);
    if (end == npos) end = text.size();
    pos = end == text.size() ? end : end + 1;
    std::vector<std::string_view> items;
    for (std::size_t i = line; i < end;) {
      while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
      const std::size_t start = i;
      while (i < end && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
      if (i > start) items.push_back(text.substr(start, i - start));
    }
    if (items.empty() || items[0] != "VARS") continue;
    for (std::string_view item : items)
      if (item == "RESID" || item == "RESNAME" || item == "ATOMNAME" || item == "SHIFT") return line;
  }
  return std::nullopt;
}

}  // namespace

Kind kind_of(std::string_view head) {
  if (head.size() > kSniffBytes) head = head.substr(0, kSniffBytes);
  // A UTF-8 byte order mark, as some editors write, is no part of the text.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);

  const StarReading star = read_star(head);
  const std::optional<ZepHeader> zep = find_zep_header(head);
  // A ZEP preamble may read as STAR for a while ("data_x" then "_y z"); the
  // records after its header never do.
  if (star.confirmed && (!zep || star.fault == npos || star.fault > zep->record)) return Kind::Star;
  const std::optional<std::size_t> vars = find_vars_line(head);
  if (vars && zep) return *vars < zep->line ? Kind::Talos : Kind::Zep;
  if (vars) return Kind::Talos;
  if (zep) return Kind::Zep;
  return Kind::Unknown;
}

const char *kind_name(Kind kind) {
  switch (kind) {
    case Kind::Star:
      return "an NMR-STAR or NEF entry";
    case Kind::Talos:
      return "a TALOS table";
    case Kind::Zep:
      return "a ZEP data file";
    case Kind::Unknown:
      break;
  }
  return "a file of unknown kind";
}

std::string not_an_entry(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "no such file";
    return std::string("cannot read: ") + std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return "is a folder, not an entry";
  if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, FIFO or socket)";
  // Opening tells what access(2) would not (an ACL, a read-only mount seen
  // by the effective user); O_NONBLOCK keeps a file swapped for a FIFO since
  // the stat from blocking.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot read: ") + std::strerror(errno);
  close(fd);
  return "";
}

// ---- names --------------------------------------------------------------------------

namespace {

std::string sanitized(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '+' || c == '-';
    if (!kept) c = '_';
  }
  return out;
}

// A sanitized name that is a visible folder: "entry" before an empty name or
// one that starts with "." (".", "..", hidden files, the batch's .zep-batch*).
std::string visible(std::string name) {
  if (name.empty() || name[0] == '.') name.insert(0, "entry");
  if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
  return name;
}

struct PathParts {
  std::string base;  // the file name without its extension, sanitized
  std::string ext;   // the extension without its dot, sanitized
  std::string dir;   // the name of the file's folder, sanitized; "" when the path does not say
};

PathParts parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i <= path.size();) {
    std::size_t slash = path.find('/', i);
    if (slash == npos) slash = path.size();
    const std::string_view part = path.substr(i, slash - i);
    if (!part.empty() && part != ".") parts.push_back(part);
    i = slash + 1;
  }
  PathParts result;
  std::string_view base = parts.empty() ? std::string_view() : parts.back();
  // ".." stands for a folder whose name the path does not give.
  if (base == "..") base = {};
  if (const std::size_t dot = base.rfind('.'); dot != npos && dot > 0) {
    result.ext = sanitized(base.substr(dot + 1));
    base = base.substr(0, dot);
  }
  result.base = visible(sanitized(base));
  if (parts.size() > 1 && parts[parts.size() - 2] != "..") result.dir = sanitized(parts[parts.size() - 2]);
  return result;
}

std::string folded(std::string_view name) {
  std::string out(name);
  for (char &c : out) c = lower(c);
  return out;
}

// `stem` with "_n" behind, cut so that the whole stays within kMaxNameBytes.
std::string numbered(const std::string &stem, int n) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
  // a literal joined to a temporary string.
  std::string suffix = "_";
  suffix += std::to_string(n);
  return stem.substr(0, kMaxNameBytes - suffix.size()) + suffix;
}

}  // namespace

std::vector<std::string> entry_names(const std::vector<EntryRef> &entries) {
  // The rule of the file name, its folder and its extension looks at files:
  // the chains of one file share its name and differ by the chain behind it.
  std::vector<PathParts> parts;
  parts.reserve(entries.size());
  std::unordered_map<std::string, PathParts> seen;
  std::unordered_map<std::string, int> files_of_base;
  std::unordered_map<std::string, int> files_of_base_in_dir;  // keyed by base "/" dir: "/" is never in either
  for (const EntryRef &entry : entries) {
    auto [it, fresh] = seen.try_emplace(entry.path);
    if (fresh) {
      it->second = parts_of(entry.path);
      ++files_of_base[it->second.base];
      ++files_of_base_in_dir[it->second.base + "/" + it->second.dir];
    }
    parts.push_back(it->second);
  }

  std::vector<std::string> wanted;
  wanted.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PathParts &p = parts[i];
    std::string name = p.base;
    if (files_of_base[p.base] > 1) {
      if (files_of_base_in_dir[p.base + "/" + p.dir] > 1) {
        if (!p.ext.empty()) name = visible(p.base + "_" + p.ext);
      } else if (!p.dir.empty()) {
        name = visible(p.dir);
      }
    }
    if (!entries[i].chain.empty()) {
      std::string chain = sanitized(entries[i].chain);
      if (chain.size() > kMaxNameBytes / 2) chain.resize(kMaxNameBytes / 2);
      name = name.substr(0, kMaxNameBytes - 1 - chain.size()) + "_" + chain;
    }
    wanted.push_back(std::move(name));
  }

  // Letter case is ignored throughout: on a folder that ignores it, T and t
  // would be one folder.
  std::unordered_set<std::string> all_wanted;
  for (const std::string &name : wanted) all_wanted.insert(folded(name));
  // The batch's own files: summary.tsv is taken from the start; its working
  // folders (.zep-batch*) start with "." as no name does (visible()).
  std::unordered_set<std::string> taken = {"summary.tsv"};
  std::unordered_map<std::string, int> next_number;  // per name: the numbers below are known to be taken
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const std::string &name : wanted) {
    std::string chosen = name;
    const std::string key = folded(name);
    if (taken.count(key)) {
      int &n = next_number.try_emplace(key, 2).first->second;
      for (;; ++n) {
        chosen = numbered(name, n);
        const std::string candidate = folded(chosen);
        if (!taken.count(candidate) && !all_wanted.count(candidate)) break;
      }
      ++n;
    }
    taken.insert(folded(chosen));
    names.push_back(std::move(chosen));
  }
  return names;
}

}  // namespace batch
