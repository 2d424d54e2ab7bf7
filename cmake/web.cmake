# The web viewer for "selfdoc pack --html": two nested emscripten builds of this source tree,
# run beside the main build, one for the page template and one for the core's tests under
# node. A build that is given a template (SELFDOC_WEB_TEMPLATE) uses it and builds neither.
include(ExternalProject)

set(SELFDOC_WEB_TEMPLATE "" CACHE FILEPATH "A web viewer template built before, instead of building one")
set(selfdoc_web_template_built OFF)
if(SELFDOC_WEB_TEMPLATE STREQUAL "")
    find_program(SELFDOC_NODE node)
    set(selfdoc_web_toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
    if(NOT SELFDOC_NODE OR NOT EXISTS ${selfdoc_web_toolchain})
        message(FATAL_ERROR "The web viewer needs Debian's emscripten and nodejs "
                            "(bash scripts/test.sh installs them), or configure with -DSELFDOC_WEB=OFF")
    endif()
    # Debian's emscripten finds its node modules (acorn) only through NODE_PATH.
    set(selfdoc_web_cmake ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${CMAKE_COMMAND})
    foreach(part page tests)
        set(flags "")
        set(products ${CMAKE_BINARY_DIR}/web-page/selfdoc_page.html)
        if(part STREQUAL "tests")
            set(flags "-fexceptions")  # the scenario runner catches the end of its key script
            set(products ${CMAKE_BINARY_DIR}/web-tests/selfdoc_wasm_tests.js)
        endif()
        ExternalProject_Add(selfdoc_web_${part}
            SOURCE_DIR ${PROJECT_SOURCE_DIR}
            BINARY_DIR ${CMAKE_BINARY_DIR}/web-${part}
            CMAKE_GENERATOR Ninja
            CMAKE_COMMAND ${selfdoc_web_cmake}
            CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${selfdoc_web_toolchain} -DCMAKE_BUILD_TYPE=Release
                       -DSELFDOC_WEB_PART=${part} "-DCMAKE_CXX_FLAGS=${flags}"
            BUILD_COMMAND ${selfdoc_web_cmake} --build <BINARY_DIR>
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON
            USES_TERMINAL_BUILD ON
            BUILD_BYPRODUCTS ${products})
    endforeach()
    set(SELFDOC_WEB_TEMPLATE ${CMAKE_BINARY_DIR}/web-page/selfdoc_page.html)
    set(selfdoc_web_template_built ON)
endif()
