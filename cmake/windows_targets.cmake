# What the nested mingw-w64 build of cmake/windows.cmake makes, from the layers it shares with
# the main build (no ncurses, CLI11, terminal or POSIX host there): the runtime a packed
# Windows program carries, static, small, and at most SELFDOC_RUNTIME_LIMIT bytes.
set(SELFDOC_RUNTIME_LIMIT 262144 CACHE STRING "The largest the packed-document runtime may be")
add_executable(selfdoc_windows_runtime ${PROJECT_SOURCE_DIR}/runtime/windows/windows_main.cpp
               ${PROJECT_SOURCE_DIR}/runtime/libstdcxx_stubs.cpp)
target_link_libraries(selfdoc_windows_runtime PRIVATE selfdoc_viewer selfdoc_console)
set_target_properties(selfdoc_windows_runtime PROPERTIES OUTPUT_NAME selfdoc-runtime)
target_link_options(selfdoc_windows_runtime PRIVATE -static -s -Wl,--gc-sections)
add_custom_command(TARGET selfdoc_windows_runtime POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:selfdoc_windows_runtime>
            -DLIMIT=${SELFDOC_RUNTIME_LIMIT} -P ${PROJECT_SOURCE_DIR}/runtime/check_size.cmake
    VERBATIM)

# The console machine with the window's size from a file, for the tests under wine
# (tests/windows/): a console under wine reports no resize of its terminal.
add_executable(selfdoc_console_resize ${PROJECT_SOURCE_DIR}/tests/windows/console_resize_main.cpp)
target_link_libraries(selfdoc_console_resize PRIVATE selfdoc_viewer selfdoc_console)
set_target_properties(selfdoc_console_resize PROPERTIES OUTPUT_NAME selfdoc-console-resize)
target_link_options(selfdoc_console_resize PRIVATE -static -s -Wl,--gc-sections)
