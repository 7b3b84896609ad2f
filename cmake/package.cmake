# Install rules and the Debian package (scripts/package, or cpack in the build folder).
#
# Installed layout under /usr:
#   bin/vorna-db
#   bin/vorna-host -> ../lib/<arch>/vorna-notas-saida/vorna-host
#   lib/<arch>/vorna-notas-saida/{vorna-host, libvorna_notas_saida.so, traducaodevexpress.ini}
#   share/applications/vorna-notas-saida.desktop, share/man/man1/*.1.gz,
#   share/doc/vorna-notas-saida/{copyright, changelog.gz}
# The host, the module and the grid texts share one private folder, so the host finds the
# module beside its executable and the module finds the .ini beside the host's executable,
# as they do in an ERP's program folder. Nothing links the module, so no RPATH is needed.
set(VORNA_PACKAGE_NAME vorna-notas-saida)
set(VORNA_PACKAGE_MAINTAINER "Vorna developers <vorna-dev@example.com>")
# The release's dates, kept fixed so the package builds the same every time.
set(VORNA_MAN_DATE "2026-12-15")
set(VORNA_CHANGELOG_DATE "Tue, 15 Dec 2026 09:00:00 +0000")
# A private folder under the multiarch library folder: no ldconfig, no shlibs.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VORNA_PRIVATE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/${VORNA_PACKAGE_NAME})
else()
  set(VORNA_PRIVATE_DIR lib/${VORNA_PACKAGE_NAME})
endif()
set(VORNA_MAN_LIBDIR /usr/${VORNA_PRIVATE_DIR})

install(TARGETS vorna-db RUNTIME DESTINATION bin)
install(TARGETS vorna-host RUNTIME DESTINATION ${VORNA_PRIVATE_DIR})
install(TARGETS vorna_notas_saida LIBRARY DESTINATION ${VORNA_PRIVATE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/host/app/traducaodevexpress.ini
        DESTINATION ${VORNA_PRIVATE_DIR})

set(_stage ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${_stage})
file(CREATE_LINK ../${VORNA_PRIVATE_DIR}/vorna-host ${_stage}/vorna-host SYMBOLIC)
install(FILES ${_stage}/vorna-host DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/doc/debian/${VORNA_PACKAGE_NAME}.desktop
        DESTINATION share/applications)

# Manual pages and the changelog are compressed as Debian wants them (gzip -9n: no name,
# no time stamp).
function(vorna_gzip_file source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()

foreach(_page vorna-host vorna-db)
  configure_file(${CMAKE_SOURCE_DIR}/doc/man/${_page}.1.in ${_stage}/${_page}.1 @ONLY)
  vorna_gzip_file(${_stage}/${_page}.1 ${_stage}/${_page}.1.gz)
  install(FILES ${_stage}/${_page}.1.gz DESTINATION share/man/man1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/doc/debian/changelog.in ${_stage}/changelog @ONLY)
vorna_gzip_file(${_stage}/changelog ${_stage}/changelog.gz)
install(FILES ${_stage}/changelog.gz ${CMAKE_SOURCE_DIR}/doc/debian/copyright
        DESTINATION share/doc/${VORNA_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VORNA_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorna")
set(CPACK_PACKAGE_CONTACT ${VORNA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORNA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "outgoing-invoice module of the Vorna ERP, with a demo host")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The outgoing-invoice module of an ERP for meat-packing and food-distribution
companies, as a shared library that a host loads and lends its database
connection: the outgoing-invoice query screen, the invoice mirrors printed on a
character grid, the translation of database errors for users.
.
This package holds the module, vorna-host (a demo host that loads it and runs
one of its commands) and vorna-db (the demo database on SQLite, answering the
module's Oracle statements).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from what the programs and the module really link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
include(CPack)
