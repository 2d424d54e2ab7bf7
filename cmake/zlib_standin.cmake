# The WebAssembly build's zlib: only its CRC-32, in platform/browser/zlib/. Debian's
# emscripten has no zlib library, and its ports would have to be fetched. find_package(ZLIB)
# then finds this target instead of searching.
add_library(selfdoc_zlib_standin STATIC ${PROJECT_SOURCE_DIR}/platform/browser/zlib/crc32.cpp)
target_include_directories(selfdoc_zlib_standin PUBLIC ${PROJECT_SOURCE_DIR}/platform/browser/zlib)
add_library(ZLIB::ZLIB ALIAS selfdoc_zlib_standin)
set(ZLIB_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/platform/browser/zlib CACHE PATH "" FORCE)
set(ZLIB_LIBRARY selfdoc_zlib_standin CACHE STRING "" FORCE)
