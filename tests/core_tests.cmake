# The tests of the viewer core: they run natively and, built with emscripten, under node as
# WebAssembly (a 32-bit size_t), so they need nothing but the layers from platform/ to
# check/ and the emulated machine: no POSIX host, no terminal.
set(selfdoc_unit_test_sources
    platform/base64_test.cpp
    platform/cp437_test.cpp
    platform/cell_screen_test.cpp
    platform/pc_keyboard_test.cpp
    platform/result_test.cpp
    platform/shared_helpers_test.cpp
    platform/emulated_machine_test.cpp
    output/notice_text_test.cpp
    image/build_image_test.cpp
    image/code_scanner_test.cpp
    image/legacy_layout_test.cpp
    image/packed_executable_test.cpp
    image/pe_layout_test.cpp
    image/text_import_test.cpp
    image/text_characters_test.cpp
    image/stored_format_test.cpp
    image/transliteration_test.cpp
    image/slides_test.cpp
    image/tab_stops_test.cpp
    check/check_document_test.cpp
    check/exploration_test.cpp
    check/line_walk_test.cpp
    examples/tour_test.cpp
    support/golden_test.cpp
)
# The scenario tables, which natively also run on the DOS viewer.
set(selfdoc_scenario_test_sources
    markup/draw_line_test.cpp
    markup/plain_text_test.cpp
    markup/embedded_command_test.cpp
    viewer/first_screen_test.cpp
    viewer/key_reader_test.cpp
    viewer/transfer_test.cpp
    viewer/navigation_test.cpp
    viewer/auto_scroll_test.cpp
    viewer/cycle_guard_test.cpp
    prompts/prompt_field_test.cpp
    prompts/search_test.cpp
    prompts/go_to_line_test.cpp
    output/write_document_test.cpp
    output/run_command_test.cpp
)
