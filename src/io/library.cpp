#include "io/library.h"

#include <cstdlib>

#include "io/output_file.h"

namespace io {

std::string library_dir() {
  const char *lib = std::getenv("VELDMARK_LIB");
  return std::string(lib != nullptr ? lib : "./lib") + "/zep";
}

void protect_library() {
  const std::string dir = library_dir();
  for (const char *table : {"zep.ha", "zep.ca", "zep.co", "zep.cb"}) protect(dir + "/" + table, "a reference table");
  protect(dir + "/zep.model", "the model file");
}

}  // namespace io
