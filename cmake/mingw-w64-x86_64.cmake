# Cross-builds the program and its tests for 64-bit Windows with Debian's MinGW-w64 (POSIX
# threads, for std::thread), and runs the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# printf and its kin from MinGW rather than the system C library: C99 formats, two-digit
# exponents, as on Linux.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
# The batch program alone has no DLL beside it: the C and C++ runtimes and the threads library
# linked in. The window's build (cmake/windows-window.cmake) shares MinGW's runtime DLLs with Qt's.
if(NOT GRATINGCAL_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()
find_program(GRATINGCAL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GRATINGCAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GRATINGCAL_WINE})
endif()
