/*
 * Reads the STAR document, makes an entry of its first data block, converts the choice, optionally
 * re-references the table and formats the ZEP text, passing each stage's notes on in that order;
 * only the table's notes and the residue warning get the file name put in front.
 */
#include "formats/convert_file.h"

#include "formats/entry.h"
#include "formats/reref.h"
#include "formats/star_syntax.h"
#include "formats/zep_data.h"

namespace formats {

std::string entry_to_zep(const std::string &path, const Choice &choice, bool reref, const NoteSink &note) {
  const star::Document doc = star::read_file(path);
  for (const std::string &text : doc.notes) note(text);
  const Entry entry = read_entry(doc);
  for (const std::string &text : entry.notes) note(text);
  Table table = convert(entry, choice);
  for (const std::string &text : skipped_notes(entry, table)) note(text);
  if (reref) rereference(table);
  for (const std::string &text : table.notes) note(entry.file + ": " + text);
  if (const std::string warning = too_many_residues(table); !warning.empty()) note(entry.file + ": " + warning);
  return format_zep(table, entry.file);
}

}  // namespace formats
