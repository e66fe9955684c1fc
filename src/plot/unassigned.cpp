/*
 * Checks that a parsed data file is the one a report was made from, then marks each shown shift
 * that the file leaves at 0.0. The residue count, each residue's number in order, and the presence
 * of each nucleus column must all agree with the report. If they do not, Mismatch names the first
 * difference found. The per-residue grid is built only after every check passes, so a grid is
 * never returned for a file that fails them.
 */
#include "plot/unassigned.h"

#include <string>

namespace unassigned {
namespace {

// The report's nucleus columns and the model's, which have more.
constexpr model::Nucleus NUCLEUS_OF_COLUMN[results::NUM_NUCLEI] = {model::NUC_HA, model::NUC_CA, model::NUC_CO,
                                                                   model::NUC_CB};
// Ends every Mismatch message, so each one names what differs and then gives this verdict.
const char NOT_THIS_REPORT[] = ": not the data file of this report";

}  // namespace

plot::Unassigned of_report(const results::Report &report, const model::Protein &data) {
  const auto &res = report.residues;
  // With one data residue against three in the report, the message reads "1 residue where the
  // report has 3: not the data file of this report".
  if (data.residues.size() != res.size())
    throw Mismatch(std::to_string(data.residues.size()) + (data.residues.size() == 1 ? " residue" : " residues") +
                   " where the report has " + std::to_string(res.size()) + NOT_THIS_REPORT);
  // Numbers are compared by position, so the same residues in another order also fail.
  for (std::size_t i = 0; i < res.size(); i++)
    if (data.residues[i].number != res[i].number)
      throw Mismatch("residue " + std::to_string(data.residues[i].number) + " where the report has " +
                     std::to_string(res[i].number) + NOT_THIS_REPORT);
  // zep writes NA exactly for a column the data file lacks.
  for (int c = 0; c < results::NUM_NUCLEI; c++) {
    const std::string name = results::COLUMN_NAMES[static_cast<std::size_t>(c)];
    // Both directions are checked: a nucleus the file has but the report leaves as NA, and one the
    // report shows but the file lacks.
    if (data.present[NUCLEUS_OF_COLUMN[c]] && !report.shown[static_cast<std::size_t>(c)])
      throw Mismatch(name + " shifts where the report's " + name + " column is NA" + NOT_THIS_REPORT);
    if (!data.present[NUCLEUS_OF_COLUMN[c]] && report.shown[static_cast<std::size_t>(c)])
      throw Mismatch("no " + name + " column where the report shows " + name + NOT_THIS_REPORT);
  }
  // One entry per report residue; vector(n) value-initialises each array, so every flag starts
  // false.
  plot::Unassigned out(res.size());
  // A column the report does not show stays false whatever the file holds; an exact 0.0 is the
  // file's marker for an unassigned shift.
  for (std::size_t i = 0; i < res.size(); i++)
    for (int c = 0; c < results::NUM_NUCLEI; c++)
      out[i][static_cast<std::size_t>(c)] =
          report.shown[static_cast<std::size_t>(c)] && data.residues[i].shift[NUCLEUS_OF_COLUMN[c]] == 0.0;
  return out;
}

}  // namespace unassigned
