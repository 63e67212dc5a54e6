# Cross-compiles Kadenzo.exe for 64-bit Windows with Debian's mingw-w64
# (packages g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64):
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win
#
# The posix-threads variant of the compiler is preferred when installed (the
# program has one thread, so either works). The C and C++ run-time libraries
# are linked statically, so that Kadenzo.exe runs on its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KADENZO_MINGW_PREFIX x86_64-w64-mingw32)
find_program(KADENZO_MINGW_CXX NAMES ${KADENZO_MINGW_PREFIX}-g++-posix ${KADENZO_MINGW_PREFIX}-g++
             ${KADENZO_MINGW_PREFIX}-g++-win32 REQUIRED)
find_program(KADENZO_MINGW_CC NAMES ${KADENZO_MINGW_PREFIX}-gcc-posix ${KADENZO_MINGW_PREFIX}-gcc
             ${KADENZO_MINGW_PREFIX}-gcc-win32 REQUIRED)
find_program(KADENZO_MINGW_WINDRES NAMES ${KADENZO_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_C_COMPILER ${KADENZO_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KADENZO_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KADENZO_MINGW_WINDRES})

set(CMAKE_FIND_ROOT_PATH /usr/${KADENZO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
