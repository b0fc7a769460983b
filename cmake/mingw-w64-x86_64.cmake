# Cross-building the Windows program on Debian with MinGW-w64
# (package g++-mingw-w64-x86-64):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The posix-threads flavour of the compiler is the one whose libstdc++ has
# std::thread and std::mutex. Everything is linked statically, libwinpthread
# included (static libgcc and libstdc++ alone still leave
# libwinpthread-1.dll), so rumpo.exe needs no DLL beyond the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUMPO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUMPO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUMPO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RUMPO_MINGW_PREFIX}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${RUMPO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
