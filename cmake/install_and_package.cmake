# What `cmake --install` puts where, and the Debian package CPack builds from it
# (`cpack -G DEB` in the build directory). The package's dependencies are computed from
# the binary by dpkg-shlibdeps, so they follow whatever libraries the build linked.
set(TALLYNET_MAINTAINER "TallyNet developers <tallynet-devel@lists.tallynet.org>" CACHE STRING
    "The maintainer named in the Debian package and its changelog: \"Name <address>\"")
# The package's own revision of the program's version: the first packaging of each version.
set(TALLYNET_DEB_RELEASE 1)
set(TALLYNET_DEB_VERSION ${PROJECT_VERSION}-${TALLYNET_DEB_RELEASE})

install(TARGETS tallynet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/TALLYNET.CFG ${PROJECT_SOURCE_DIR}/examples/N31ABC.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE
# (what follows the copyright line), each line indented and each empty line a " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*Copyright \\(c\\) ([^\n]*)\n\n" "" licence_text "${licence}")
string(REGEX MATCH "Copyright \\(c\\) [^\n]*" copyright_line "${licence}")
string(REPLACE "Copyright (c) " "" copyright_holders "${copyright_line}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
set(copyright_file ${PROJECT_BINARY_DIR}/debian/copyright)
file(CONFIGURE OUTPUT ${copyright_file} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tallynet

Files: *
Copyright: ${copyright_holders}
License: Expat
 ${licence_text}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# The Debian changelog, compressed as Debian wants it (gzip -9n: no name, no time stamp).
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog
               @ONLY)
set(changelog_gz ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${copyright_file} ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tallynet)

set(CPACK_PACKAGE_NAME tallynet)
set(CPACK_PACKAGE_VENDOR "TallyNet developers")
set(CPACK_PACKAGE_CONTACT "${TALLYNET_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALLYNET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "net control station program for radio traffic nets")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tallynet)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TALLYNET_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cairo and fontconfig (when a PDF is drawn) and libarchive (when a zip is imported) are
# loaded by name, so the libraries the program links do not show them: named here (the
# dependencies found from what it links join them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2 (>= 1.16), libfontconfig1, libarchive13")
# The PDF forms are set in these fonts; without them fontconfig picks what it has.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-ipafont-gothic")
# The packaged program carries no symbols; the files and directories have Debian's modes.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description, below the summary line; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TallyNet is a full-screen console program for the net control station (NCS)
of a radio traffic net. The operator types the callsign of each station that
checks in; TallyNet looks it up in the net's member file, records the check-in
with the traffic the station lists, rogers new check-ins in batches, keeps the
priority, routine and contacts lists, and writes every event to the net log
file and, when asked to, to a printer.

It also creates, lists, prints and edits member files, shows and prints net
logs, turns member files into CSV for spreadsheets and back, and reports the
numbers of a net (check-ins, traffic listed and handled) from its log.")
set(CPACK_GENERATOR DEB)
include(CPack)
