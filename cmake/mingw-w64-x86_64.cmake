# Cross-compiles for 64-bit Windows with Debian's mingw-w64:
#   cmake --toolchain cmake/mingw-w64-x86_64.cmake -S . -B build-windows
# The POSIX-threads variant of the compilers, since std::mutex and std::call_once need it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VM_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VM_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VM_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VM_MINGW_TARGET}-windres)

# Libraries and headers from the Windows sysroot only; programs (glad) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VM_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
