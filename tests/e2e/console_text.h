// The console texts a run shows, piece by piece, for exact comparisons.
#pragma once

#include <string>

#include "support/error_text.h"

// The banner opens every run that goes on to questions or a report, framed by three blank lines on
// each side.
inline std::string banner() {
  return "\n\n\n"
         "        #####   #####   ####\n"
         "            #   #       #   #\n"
         "           #    #       #   #\n"
         "          #     ####    ####\n"
         "         #      #       #\n"
         "        #       #       #\n"
         "        #####   #####   #\n"
         "                          (VERSION 2.1)\n"
         "\n\n\n";
}

inline std::string lib_unset_notice() { return "\nVELDMARK_LIB environment variable is not set.\nI will try ./lib\n"; }

// The prompt ends in ">> " without a line end, so whatever comes next continues that same line.
inline std::string input_question(const std::string &libPath) {
  return "\n\n\n   Enter name of the protein chemical shift data file\n   (the samples are in " + libPath +
         "/SAMPLE/)\n>> ";
}

// Shown when a typed name does not open; unlike the first question, it leaves out the sample
// directory.
inline std::string input_again(const std::string &name) {
  return "** ERROR:  File " + name + " does not exist\n   Enter name of the protein chemical shift data file\n>> ";
}

inline std::string output_question() {
  return "\n\n\n   Enter name of the output file\n   Or press <RET> for the default ``out''\n>> ";
}

// Printed only once the report has been written in full.
inline std::string confirmation(const std::string &report) {
  return "\n\n\n** Output written to file " + report + "\n\n\n";
}
