// An entity's sequence, read from where the entry writes it: a sequence loop,
// a one-letter code, or a NEF chain's rows of _nef_sequence.
#include <string>
#include <vector>

#include "formats/entry.h"
#include "formats/residue_codes.h"

namespace formats {
namespace {

using star::Loop;

// Throws only once the vector already holds kMaxChainResidues residues, so a chain of exactly that
// length passes and the next residue raises the error at its own line.
void add(std::vector<Residue> &seq, const Residue &r, const std::string &file) {
  if (seq.size() == kMaxChainResidues) throw star::Error(file, r.line, detail::sequence_too_long());
  seq.push_back(r);
}

// Splits the variant text at each comma and upper-cases each piece before comparing it with "-HG".
// For "LINK,-hg" the pieces are "LINK" and "-hg", so the result is true. The condition `start <=
// size` means a piece after a trailing comma is also checked, and an empty view is checked as a
// single empty piece.
bool removes_thiol_proton(std::string_view variant) {
  std::size_t start = 0;
  while (start <= variant.size()) {
    std::size_t comma = variant.find(',', start);
    if (comma == std::string_view::npos) comma = variant.size();
    if (detail::upper(std::string(variant.substr(start, comma - start))) == "-HG") return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

namespace detail {
std::string sequence_too_long() {
  return "sequence of more than " + std::to_string(kMaxChainResidues) +
         " residues, longer than any protein chain; not converted";
}
}  // namespace detail

std::vector<Residue> read_sequence(const SequenceSource &source, const std::string &file) {
  using detail::view;
  std::vector<Residue> seq;
  switch (source.kind) {
    case SequenceSource::Kind::None:
      break;
    case SequenceSource::Kind::Letters:
      // Any result longer than kMaxChainResidues is reported with the same message add gives, at
      // the line where the letters appear.
      seq = sequence_from_letters(source.letters, source.line, kMaxChainResidues);
      if (seq.size() > kMaxChainResidues) throw star::Error(file, source.line, detail::sequence_too_long());
      break;
    case SequenceSource::Kind::Loop: {
      const Loop &loop = *source.loop;
      for (std::size_t r = 0; r < loop.rows(); ++r) {
        // The residue number must be a whole number, and the thiol flag is always false for this
        // kind of source.
        const star::Value num = loop.at(r, source.num);
        add(seq,
            Residue{detail::whole_number(num, file, "residue number"), view(loop, r, source.comp),
                    view(loop, r, source.auth), num.line, false},
            file);
      }
      break;
    }
    case SequenceSource::Kind::NefChain: {
      // The rows were checked when the file was read: codes are given, and
      // none twice.
      const Loop &loop = *source.loop;
      for (std::size_t r = 0; r < loop.rows(); ++r) {
        // A NEF loop holds every chain, so rows of other chains are skipped.
        if (view(loop, r, source.chain_column) != source.chain) continue;
        const star::Value code = loop.at(r, source.num);
        // With by_position, the residue's number is its 1-based place among this chain's rows (the
        // third matching row gets 3). Otherwise the sequence code itself must be a whole number.
        // In both cases the code's text is kept as the author's number.
        const int number =
            source.by_position ? static_cast<int>(seq.size()) + 1 : detail::whole_number(code, file, "sequence code");
        const std::string_view comp = view(loop, r, source.comp);
        add(seq,
            Residue{number, comp, code.text, code.line,
                    is_cysteine(comp) && removes_thiol_proton(view(loop, r, source.variant))},
            file);
      }
      break;
    }
  }
  return seq;
}

}  // namespace formats
