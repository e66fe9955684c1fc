// Fuzz target: zep-prob's model-file reader on arbitrary bytes. It must
// either refuse the file with a message naming a line, or give weight sets
// of exactly the layout's size with finite numbers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::FILE *f = size == 0 ? std::tmpfile() : fmemopen(text.data(), text.size(), "r");
  if (f == nullptr) return 0;
  model::Model m;
  std::string error;
  bool ok = model::read_model(f, "fuzz.model", m, error);
  std::fclose(f);
  if (!ok) {
    if (error.rfind("fuzz.model:", 0) != 0) abort();
    return 0;
  }
  for (const model::WeightSet *set : {&m.four, &m.six}) {
    if (set->weights.size() != (model::input_names(set->nuclei, m.kinds).size() + 1) * model::NUM_STATES) abort();
    for (double w : set->weights)
      if (!std::isfinite(w)) abort();
  }
  return 0;
}
