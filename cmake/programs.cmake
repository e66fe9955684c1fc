# zep_add_program(NAME SOURCES src... [LIBS lib...] [OWN_VERSION])
#
# One call adds a program of the ZEP family:
# - builds NAME from SOURCES, linked with LIBS, into build/bin (every program
#   of the build lands there), with ZEP_VERSION defined for its --version;
# - installs it in PREFIX/bin and its manual page doc/NAME.1 in
#   PREFIX/share/man/man1;
# - registers the test NAME.manual_options: every option that `NAME --help`
#   names is in the SYNOPSIS or OPTIONS of doc/NAME.1, and the other way
#   round.
# OWN_VERSION marks a program that keeps its version itself (zep, whose
# report prints it from a constant named ZEP_VERSION): no macro of that name.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(ZEP_PROGRAMS_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(zep_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_VERSION" "" "SOURCES;LIBS")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "zep_add_program(${name}): no SOURCES")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zep_add_program(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(manual "${PROJECT_SOURCE_DIR}/doc/${name}.1")
  if(NOT EXISTS "${manual}")
    message(FATAL_ERROR "zep_add_program(${name}): its manual page doc/${name}.1 is missing")
  endif()

  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  if(NOT arg_OWN_VERSION)
    target_compile_definitions(${name} PRIVATE ZEP_VERSION="${PROJECT_VERSION}")
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${manual}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(BUILD_TESTING)
    add_test(NAME ${name}.manual_options
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DMANUAL=${manual}
                     -P ${ZEP_PROGRAMS_DIR}/check_manual_options.cmake)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZEP_PROGRAMS ${name})
endfunction()
