# Read by cpack for each package generator (CPACK_PROJECT_CONFIG_FILE). For the Debian package
# it works out the library dependencies with dpkg-shlibdeps, run on the program and its drawing
# module, instead of letting CPack do it: CPack adds ldconfig calls to the maintainer scripts
# whenever its own run finds a shared object under /usr/lib, and the drawing module there is
# private to gratingcal (loaded by path, found by no other program), so the package needs no
# maintainer scripts at all.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

file(STRINGS "${CPACK_GRATINGCAL_ELF_LIST}" elf_files)
# dpkg-shlibdeps wants a debian/control in its working directory; an empty one will do.
set(work "${CPACK_GRATINGCAL_SHLIBDEPS_DIR}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(
  COMMAND dpkg-shlibdeps -O ${elf_files}
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${elf_files}:\n${errors}${output}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
