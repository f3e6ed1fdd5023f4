# What `cmake --install` puts where, and the Debian package CPack builds from it
# (`cpack -G DEB` in the build directory). The package's dependencies are computed from
# the binary by dpkg-shlibdeps, so they follow whatever libraries the build linked.
install(TARGETS tallynet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/TALLYNET.CFG ${PROJECT_SOURCE_DIR}/examples/N31ABC.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tallynet)
set(CPACK_PACKAGE_VENDOR "TallyNet developers")
set(CPACK_PACKAGE_CONTACT "TallyNet developers <tallynet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "net control station program for radio traffic nets")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tallynet)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
