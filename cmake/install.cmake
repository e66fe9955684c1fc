# `cmake --install BUILD --prefix PREFIX` puts
#   PREFIX/bin/                zep, star2zep, zep-plot
#   PREFIX/share/man/man1/     zep.1, star2zep.1, zep-plot.1
#   PREFIX/share/zep/lib/zep/  zep.ha, zep.ca, zep.co, zep.cb and SAMPLE/
# zep looks for its tables in $VELDMARK_LIB/zep, so after an install
# VELDMARK_LIB=PREFIX/share/zep/lib finds them.
include(GNUInstallDirs)

# Paths from this file, so that it does not matter where it is included from.
get_filename_component(ZEP_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(ZEP_INSTALL_LIB_DIR "${CMAKE_INSTALL_DATADIR}/zep/lib" CACHE STRING
    "Where the library directory zep/ is installed, relative to the prefix; VELDMARK_LIB names it")

# Each program and its manual page are installed by zep_add_program
# (cmake/programs.cmake).

# The tables and the samples; the library's README is for the repository.
install(FILES
  ${ZEP_ROOT}/lib/zep/zep.ha
  ${ZEP_ROOT}/lib/zep/zep.ca
  ${ZEP_ROOT}/lib/zep/zep.co
  ${ZEP_ROOT}/lib/zep/zep.cb
  DESTINATION ${ZEP_INSTALL_LIB_DIR}/zep)
install(DIRECTORY ${ZEP_ROOT}/lib/zep/SAMPLE DESTINATION ${ZEP_INSTALL_LIB_DIR}/zep)
