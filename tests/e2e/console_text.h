// The console texts a run shows, piece by piece, for exact comparisons.
#pragma once

#include <string>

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

inline std::string input_question(const std::string &libPath) {
  return "\n\n\n   Enter name of the protein chemical shift data file\n   (the samples are in " + libPath +
         "/SAMPLE/)\n>> ";
}

inline std::string input_again(const std::string &name) {
  return "** ERROR:  File " + name + " does not exist\n   Enter name of the protein chemical shift data file\n>> ";
}

inline std::string output_question() {
  return "\n\n\n   Enter name of the output file\n   Or press <RET> for the default ``out''\n>> ";
}

inline std::string confirmation(const std::string &report) {
  return "\n\n\n** Output written to file " + report + "\n\n\n";
}

inline std::string open_error(const std::string &name) {
  return "ERROR: in routine dadoz_idodu\n       - unable to open file " + name + "\n       - program termination\n";
}

inline std::string general_error(const std::string &routine, const std::string &text) {
  return "ERROR: in routine " + routine + ".\n       " + text + "\n       - program termination\n";
}
