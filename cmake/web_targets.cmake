# What the nested emscripten build of cmake/web.cmake makes, below the layers it shares with
# the main build (no ncurses, CLI11, terminal or CLI there): the page template that
# "selfdoc pack --html" fills, or the core's tests as WebAssembly for node.
set(SELFDOC_WEB_PART "page" CACHE STRING "What the emscripten build makes: page or tests")

if(SELFDOC_WEB_PART STREQUAL "page")
    add_executable(selfdoc_page ${PROJECT_SOURCE_DIR}/cli/web_main.cpp
                   ${PROJECT_SOURCE_DIR}/cli/html_page.cpp
                   ${PROJECT_SOURCE_DIR}/cli/page_options.cpp
                   ${PROJECT_SOURCE_DIR}/platform/browser/script_page.cpp)
    target_link_libraries(selfdoc_page PRIVATE selfdoc_viewer selfdoc_browser)
    set_target_properties(selfdoc_page PROPERTIES SUFFIX ".html")
    # The viewer's waits for a key and for the next tick unwind to the browser (Asyncify);
    # the machine is reached through virtual calls, so Asyncify follows indirect calls.
    set(shell ${PROJECT_SOURCE_DIR}/platform/browser/page_shell.html)
    target_link_options(selfdoc_page PRIVATE
        -Oz -sASYNCIFY "-sASYNCIFY_IMPORTS=['pageWaitKey','pageSleepUntil']"
        -sASYNCIFY_STACK_SIZE=65536
        -sENVIRONMENT=web -sFILESYSTEM=0 -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sMALLOC=emmalloc
        -sINITIAL_MEMORY=4MB -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=256KB --shell-file ${shell})
    set_property(TARGET selfdoc_page APPEND PROPERTY LINK_DEPENDS ${shell})
    add_custom_command(TARGET selfdoc_page POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPAGE=$<TARGET_FILE:selfdoc_page>
                -P ${PROJECT_SOURCE_DIR}/cmake/wasm_out_of_script.cmake
        VERBATIM)
else()
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(tests ${PROJECT_SOURCE_DIR}/tests)
    include(${tests}/core_tests.cmake)
    set(sources ${selfdoc_unit_test_sources} ${selfdoc_scenario_test_sources}
                platform/browser/browser_machine_test.cpp)
    list(TRANSFORM sources PREPEND ${tests}/)
    # The scenario runner without its DOS backend: no 8086 emulator runs under node.
    add_library(selfdoc_test_support STATIC ${tests}/support/scenario.cpp
                ${tests}/support/golden.cpp ${tests}/support/files.cpp ${tests}/support/fixtures.cpp
                ${tests}/browser/dos_viewer_absent.cpp)
    target_include_directories(selfdoc_test_support PUBLIC ${tests})
    target_compile_definitions(selfdoc_test_support PUBLIC
                               SELFDOC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_link_libraries(selfdoc_test_support PUBLIC selfdoc_viewer selfdoc_emulated
                          selfdoc_state selfdoc_image GTest::gtest)
    add_executable(selfdoc_wasm_tests ${sources})
    target_link_libraries(selfdoc_wasm_tests PRIVATE selfdoc_test_support selfdoc_check
                          selfdoc_browser GTest::gtest_main)
    # Run by node from the main build; files through node's own file system.
    target_link_options(selfdoc_wasm_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
        -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -fexceptions)
endif()
