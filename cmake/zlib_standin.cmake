# The WebAssembly build's zlib: only its CRC-32, in platform/browser/zlib/. Debian's
# emscripten has no zlib library, and its ports would have to be fetched. image/ links this
# target as ZLIB::ZLIB and then does not search for zlib.
add_library(selfdoc_zlib_standin STATIC ${PROJECT_SOURCE_DIR}/platform/browser/zlib/crc32.cpp)
target_include_directories(selfdoc_zlib_standin PUBLIC ${PROJECT_SOURCE_DIR}/platform/browser/zlib)
add_library(ZLIB::ZLIB ALIAS selfdoc_zlib_standin)
message(STATUS "CRC-32: selfdoc's own stand-in for zlib (platform/browser/zlib)")
