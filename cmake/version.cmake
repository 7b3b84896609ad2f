# The project's version for the programs' --version: a generated header behind an
# interface target (#include "vorna_version.h").
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${CMAKE_BINARY_DIR}/generated/vorna_version.h @ONLY)
add_library(vorna_version INTERFACE)
target_include_directories(vorna_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
