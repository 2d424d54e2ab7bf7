# The toolchain of the nested Windows build: Debian's mingw-w64 for x86-64, its win32 thread
# model (g++-mingw-w64-x86-64-win32). The runtime is single-threaded, and the posix model
# would link winpthreads into every packed program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
find_program(SELFDOC_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 REQUIRED)
set(CMAKE_CXX_COMPILER ${SELFDOC_MINGW_CXX})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
