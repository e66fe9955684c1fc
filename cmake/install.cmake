# `cmake --install BUILD --prefix PREFIX` puts
#   PREFIX/bin/                zep, star2zep, zep-plot, zep-prob
#   PREFIX/share/man/man1/     zep.1, star2zep.1, zep-plot.1, zep-prob.1
#   PREFIX/share/zep/lib/zep/  zep.ha, zep.ca, zep.co, zep.cb, zep.model and SAMPLE/
# zep looks for its tables in $VELDMARK_LIB/zep, so after an install
# VELDMARK_LIB=PREFIX/share/zep/lib finds them.
include(GNUInstallDirs)

# Paths from this file, so that it does not matter where it is included from.
get_filename_component(ZEP_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(ZEP_INSTALL_LIB_DIR "${CMAKE_INSTALL_DATADIR}/zep/lib" CACHE STRING
    "Where the library directory zep/ is installed, relative to the prefix; VELDMARK_LIB names it")

# A companion program and its manual page go together; star2zep and zep-plot
# are left out when they are not built (ZEP_TOOLS=OFF).
foreach(program zep star2zep zep-plot zep-prob)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${ZEP_ROOT}/doc/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The tables and the samples; the library's README is for the repository.
install(FILES
  ${ZEP_ROOT}/lib/zep/zep.ha
  ${ZEP_ROOT}/lib/zep/zep.ca
  ${ZEP_ROOT}/lib/zep/zep.co
  ${ZEP_ROOT}/lib/zep/zep.cb
  ${ZEP_ROOT}/lib/zep/zep.model
  DESTINATION ${ZEP_INSTALL_LIB_DIR}/zep)
install(DIRECTORY ${ZEP_ROOT}/lib/zep/SAMPLE DESTINATION ${ZEP_INSTALL_LIB_DIR}/zep)
