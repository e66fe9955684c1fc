// The library directory that zep, zep-prob and the tests share: the
// reference tables (zep.ha, zep.ca, zep.co, zep.cb) and the model
// (zep.model) in $VELDMARK_LIB/zep, or ./lib/zep when VELDMARK_LIB is not
// set. No program of the family writes over them.
#pragma once

#include <string>

namespace io {

// $VELDMARK_LIB/zep, or ./lib/zep.
std::string library_dir();

// The model file: `option` (--model) when given, else $ZEP_MODEL when set,
// else zep.model beside the tables (library_dir()) when it is there, else
// the one installed with the programs (PREFIX/share/zep/lib/zep/zep.model,
// PREFIX being the folder above the running program's), else
// ./lib/zep/zep.model (a checkout, from its top), else the one beside the
// tables, for the message that it is missing. So a library of
// other tables (VELDMARK_LIB naming the literature tables) keeps the model.
std::string model_path(const std::string &option);

// Protects (see output_file.h) the reference tables and the model of the
// library directory, as "a reference table" and "the model file".
void protect_library();

}  // namespace io
