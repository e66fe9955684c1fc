/*
 * Finds the shared library directory and the model file, and marks them as files no output may
 * replace. model_path walks a fixed chain of candidates and returns the first that applies.
 * protect_library protects both the model beside the tables and whatever model_path("") resolves
 * to, so a model found through $ZEP_MODEL or the install path is covered too.
 */
#include "io/library.h"

#include <unistd.h>

#include <cstdlib>

#include "io/output_file.h"

// Where the library is installed below the prefix (cmake/install.cmake).
#ifndef ZEP_INSTALL_LIB_DIR
#define ZEP_INSTALL_LIB_DIR "share/zep/lib"
#endif

namespace io {

std::string library_dir() {
  // An empty VELDMARK_LIB is used as it stands, giving "/zep".
  const char *lib = std::getenv("VELDMARK_LIB");
  return std::string(lib != nullptr ? lib : "./lib") + "/zep";
}

namespace {

bool exists(const std::string &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

// PREFIX/share/zep/lib/zep/zep.model for the program running from PREFIX/bin.
std::string installed_model() {
  char self[4096];
  // readlink writes no terminating NUL, so the string is built from the returned length. A failure
  // yields "", which exists() rejects.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  std::string dir(self, static_cast<std::size_t>(length));
  const std::size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return "";
  dir.resize(slash);
  // For example, /usr/local/bin/zep gives /usr/local/bin/../share/zep/lib/zep/zep.model.
  return dir + "/../" ZEP_INSTALL_LIB_DIR "/zep/zep.model";
}

}  // namespace

std::string model_path(const std::string &option) {
  if (!option.empty()) return option;
  if (const char *env = std::getenv("ZEP_MODEL"); env != nullptr && *env != '\0') return env;
  const std::string beside = library_dir() + "/zep.model";
  if (exists(beside)) return beside;
  if (const std::string installed = installed_model(); exists(installed)) return installed;
  if (exists("./lib/zep/zep.model")) return "./lib/zep/zep.model";  // a checkout, run from its top
  return beside;
}

void protect_library() {
  const std::string dir = library_dir();
  for (const char *table : {"zep.ha", "zep.ca", "zep.co", "zep.cb"}) protect(dir + "/" + table, "a reference table");
  protect(dir + "/zep.model", "the model file");
  // The model that model_path finds may lie outside library_dir(), and a name that does not exist
  // marks nothing.
  protect(model_path(""), "the model file");
}

}  // namespace io
