# cmake -DPROGRAM=path/to/prog -DMANUAL=doc/prog.1 -P check_manual_options.cmake
#
# Fails unless the options named by `prog --help` and those in the SYNOPSIS
# and OPTIONS sections of its manual page are the same set. An option is a
# word that starts with - or -- and a letter, standing after a blank, a
# bracket, a bar or a comma; `--name=VALUE` counts as --name.

# The options in TEXT, sorted and without repeats, into OUT.
function(options_in text out)
  # Brackets would group list items in CMake: make them blanks first.
  string(REGEX REPLACE "[][]" " " text "${text}")
  string(REGEX MATCHALL "(^|[ \t\n(|,\"])--?[A-Za-z][-A-Za-z0-9]*" found "${text}")
  set(names "")
  foreach(word IN LISTS found)
    string(REGEX MATCH "--?[A-Za-z][-A-Za-z0-9]*$" word "${word}")
    list(APPEND names "${word}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${PROGRAM}" --help RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE help_err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with status ${status}: ${help_err}")
endif()
options_in("${help}" help_options)

# Only what the page offers as the program's own options: its synopsis and
# its options section (examples and other sections name other programs').
file(STRINGS "${MANUAL}" lines)
set(page "")
set(keep FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\.SH[ \t]+\"?([A-Z ]+)")
    string(STRIP "${CMAKE_MATCH_1}" section)
    if(section STREQUAL "SYNOPSIS" OR section STREQUAL "OPTIONS")
      set(keep TRUE)
    else()
      set(keep FALSE)
    endif()
    continue()
  endif()
  if(keep)
    # Roff: \- is a minus, \fB \fI \fR \fP switch fonts, requests start with a dot.
    string(REPLACE "\\-" "-" line "${line}")
    string(REGEX REPLACE "\\\\f[BIRP]" "" line "${line}")
    string(REGEX REPLACE "^\\.[A-Z]+" "" line "${line}")
    string(APPEND page " ${line}\n")
  endif()
endforeach()
options_in("${page}" manual_options)

set(missing_in_manual "${help_options}")
list(REMOVE_ITEM missing_in_manual ${manual_options})
set(missing_in_help "${manual_options}")
list(REMOVE_ITEM missing_in_help ${help_options})
if(missing_in_manual OR missing_in_help)
  message(FATAL_ERROR "${MANUAL} and ${PROGRAM} --help name different options:\n"
                      "  in --help, not in the manual page: ${missing_in_manual}\n"
                      "  in the manual page, not in --help: ${missing_in_help}")
endif()
message(STATUS "${PROGRAM}: --help and the manual page both name ${help_options}")
