# The Windows program's zip, gratingcal-<version>-windows-x86_64.zip, all at the top of the
# archive's folder: the program, the README and the pictures it shows, the licence and the
# examples. The batch program alone is one .exe with no DLL beside it; the window's build adds the
# drawing module, Qt's DLLs and plugins, MinGW's runtime DLLs and the third-party notices.
# `cpack --config BUILD/CPackConfig.cmake` (or the build's `package` target) makes it.
install(TARGETS gratingcal RUNTIME DESTINATION .)
install(FILES README.md COPYING DESTINATION .)
install(DIRECTORY examples DESTINATION .)

if(NOT GRATINGCAL_BATCH_ONLY)
  # What the program and its tests need beside them at run time, copied into the build tree's
  # bin (where the tests run under Wine) and installed beside the program.
  set(qt_prefix ${QT6_INSTALL_PREFIX})
  set(runtime_files)
  foreach(module Core Gui Widgets PrintSupport Test)
    list(APPEND runtime_files ${qt_prefix}/bin/Qt6${module}.dll)
  endforeach()
  # MinGW's runtime, of the compiler's own version.
  string(REGEX MATCH "^[0-9]+" gcc_major ${CMAKE_CXX_COMPILER_VERSION})
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libssp-0.dll)
    list(APPEND runtime_files /usr/lib/gcc/x86_64-w64-mingw32/${gcc_major}-posix/${dll})
  endforeach()
  list(APPEND runtime_files /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
  # The offscreen platform serves the tests and the drawing commands; the program stops before
  # main without the Windows platform even when it draws offscreen.
  set(platform_files ${qt_prefix}/plugins/platforms/qwindows.dll
                     ${qt_prefix}/plugins/platforms/qoffscreen.dll)
  set(style_files ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll)
  foreach(file IN LISTS runtime_files platform_files style_files)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: the window needs it at run time")
    endif()
  endforeach()
  file(COPY ${runtime_files} DESTINATION ${PROJECT_BINARY_DIR}/bin)
  file(COPY ${platform_files} DESTINATION ${PROJECT_BINARY_DIR}/bin/platforms)
  file(COPY ${style_files} DESTINATION ${PROJECT_BINARY_DIR}/bin/styles)

  install(TARGETS gratingcal_drawing LIBRARY DESTINATION .)
  list(FILTER runtime_files EXCLUDE REGEX "Qt6Test")
  install(FILES ${runtime_files} DESTINATION .)
  install(FILES ${platform_files} DESTINATION platforms)
  install(FILES ${style_files} DESTINATION styles)
  install(DIRECTORY docs DESTINATION .)
  install(FILES packaging/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)
  install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION . RENAME LICENSE-Qt-LGPL-3.txt)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME gratingcal)
set(CPACK_PACKAGE_VENDOR "gratingcal developers")
set(CPACK_PACKAGE_FILE_NAME gratingcal-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
