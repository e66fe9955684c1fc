# `cmake --install BUILD --prefix PREFIX` puts
#   PREFIX/bin/                       zep, star2zep, tab2zep, zep-plot, zep-export, zep-batch,
#                                     zep-prob (zep_add_program)
#   PREFIX/share/man/man1/            their manual pages (zep_add_program)
#   PREFIX/share/zep/lib/zep/         the tables, README.md and SAMPLE/
#   PREFIX/share/zep/lib/literature/  the uncalibrated literature tables
#   PREFIX/share/zep/examples/        BMRB entries for star2zep
#   PREFIX/share/doc/zep/             README, user notes, LICENSE, CHANGELOG
# zep looks for its tables in $VELDMARK_LIB/zep, so after an install
# VELDMARK_LIB=PREFIX/share/zep/lib finds them, and
# VELDMARK_LIB=PREFIX/share/zep/lib/literature the literature tables.
include(GNUInstallDirs)

# Paths from this file, so that it does not matter where it is included from.
get_filename_component(ZEP_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(ZEP_INSTALL_LIB_DIR "${CMAKE_INSTALL_DATADIR}/zep/lib" CACHE STRING
    "Where the library directory zep/ is installed, relative to the prefix; VELDMARK_LIB names it")

install(DIRECTORY ${ZEP_ROOT}/lib/zep ${ZEP_ROOT}/lib/literature DESTINATION ${ZEP_INSTALL_LIB_DIR})
install(DIRECTORY ${ZEP_ROOT}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zep/examples)
install(FILES ${ZEP_ROOT}/README.md ${ZEP_ROOT}/LICENSE ${ZEP_ROOT}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${ZEP_ROOT}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")

