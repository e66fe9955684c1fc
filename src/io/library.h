// The library directory that zep, zep-prob and the tests share: the
// reference tables (zep.ha, zep.ca, zep.co, zep.cb) and the model
// (zep.model) in $VELDMARK_LIB/zep, or ./lib/zep when VELDMARK_LIB is not
// set. No program of the family writes over them.
#pragma once

#include <string>

namespace io {

// $VELDMARK_LIB/zep, or ./lib/zep.
std::string library_dir();

// Protects (see output_file.h) the reference tables and the model of the
// library directory, as "a reference table" and "the model file".
void protect_library();

}  // namespace io
