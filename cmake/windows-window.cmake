# The toolchain of the Windows window (preset windows-window): MinGW-w64 as in
# mingw-w64-x86_64.cmake, with its runtime as DLLs, against Qt's base cross-built for Windows
# (scripts/windows-qt). The Qt prefix is the first of: the environment's GRATINGCAL_WINDOWS_QT,
# the team's prebuilt copy ../shared/windows-qt/prefix beside the repository, and
# build-windows-qt/prefix, where scripts/windows-qt puts it.
set(GRATINGCAL_SHARED_RUNTIME ON)
get_filename_component(repository ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(DEFINED ENV{GRATINGCAL_WINDOWS_QT} AND NOT "$ENV{GRATINGCAL_WINDOWS_QT}" STREQUAL "")
  set(GRATINGCAL_WINDOWS_QT $ENV{GRATINGCAL_WINDOWS_QT})
elseif(EXISTS ${repository}/../shared/windows-qt/prefix/lib/cmake/Qt6/qt.toolchain.cmake)
  get_filename_component(GRATINGCAL_WINDOWS_QT ${repository}/../shared/windows-qt/prefix ABSOLUTE)
else()
  set(GRATINGCAL_WINDOWS_QT ${repository}/build-windows-qt/prefix)
endif()
if(NOT EXISTS ${GRATINGCAL_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
  message(FATAL_ERROR "No Qt for Windows in ${GRATINGCAL_WINDOWS_QT}: make one with "
                      "scripts/windows-qt, or set GRATINGCAL_WINDOWS_QT to a prefix")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
include(${GRATINGCAL_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
