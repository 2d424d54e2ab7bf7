# The Windows runtime for "selfdoc pack --windows": a nested mingw-w64 build of this source
# tree beside the main build (cmake/windows_targets.cmake), made once. A build that is given
# a runtime built before (SELFDOC_WINDOWS_RUNTIME) embeds it and builds none.
include(ExternalProject)

set(SELFDOC_WINDOWS_RUNTIME "" CACHE FILEPATH
    "A Windows runtime built before, instead of building one")
set(selfdoc_windows_runtime_built OFF)
if(SELFDOC_WINDOWS_RUNTIME STREQUAL "")
    find_program(SELFDOC_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32)
    if(NOT SELFDOC_MINGW_CXX)
        message(FATAL_ERROR "The Windows runtime needs Debian's g++-mingw-w64-x86-64-win32 "
                            "(bash scripts/test.sh installs it), or configure with -DSELFDOC_WINDOWS=OFF")
    endif()
    set(SELFDOC_WINDOWS_RUNTIME ${CMAKE_BINARY_DIR}/windows-runtime/selfdoc-runtime.exe)
    ExternalProject_Add(selfdoc_windows_build
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/windows-runtime
        CMAKE_GENERATOR Ninja
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
                   -DCMAKE_BUILD_TYPE=MinSizeRel
                   -DSELFDOC_RUNTIME_LIMIT=${SELFDOC_RUNTIME_LIMIT}
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        USES_TERMINAL_BUILD ON
        BUILD_BYPRODUCTS ${SELFDOC_WINDOWS_RUNTIME}
                         ${CMAKE_BINARY_DIR}/windows-runtime/selfdoc-console-resize.exe)
    set(selfdoc_windows_runtime_built ON)
endif()
