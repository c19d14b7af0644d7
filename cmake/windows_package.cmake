# The Windows program's zip, gratingcal-<version>-windows-x86_64.zip: the program (one .exe, no
# DLL beside it), the README, the licence and the examples, all at the top of the archive's folder.
# `cpack --config build-windows/CPackConfig.cmake` (or the build's `package` target) makes it.
install(TARGETS gratingcal RUNTIME DESTINATION .)
install(FILES README.md COPYING DESTINATION .)
install(DIRECTORY examples DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME gratingcal)
set(CPACK_PACKAGE_VENDOR "gratingcal developers")
set(CPACK_PACKAGE_FILE_NAME gratingcal-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
