# Installing selfdoc (cmake --install) and its Debian package (cpack -G DEB in the build
# folder): the program, the man page, the bash completion, the docs and the examples.
include(GNUInstallDirs)

# Debian keeps manual pages and changelogs compressed, without a timestamp in them.
find_program(SELFDOC_GZIP gzip REQUIRED)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packed ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packed})
# The changelog names the version the project has.
configure_file(${packaging}/changelog.in ${packed}/changelog @ONLY)
foreach(pair "${PROJECT_SOURCE_DIR}/docs/selfdoc.1;selfdoc.1.gz" "${packed}/changelog;changelog.gz")
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(OUTPUT ${packed}/${target}
        COMMAND ${SELFDOC_GZIP} -9n -c ${source} > ${packed}/${target}
        DEPENDS ${source}
        COMMENT "Compressing ${target}")
    list(APPEND compressed ${packed}/${target})
endforeach()
add_custom_target(selfdoc_compressed_docs ALL DEPENDS ${compressed})

install(TARGETS selfdoc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packed}/selfdoc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/selfdoc.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME selfdoc)
install(FILES README.md docs/AUTHORING.md docs/DOS.md docs/ARCHITECTURE.md
              ${packaging}/copyright ${packed}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/presentation.txt examples/presentation.md examples/tour.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME selfdoc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "selfdoc maintainers <maintainers@users.noreply.c-seed-6e9f9fbf.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "documents that display themselves on an 80x25 text screen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "selfdoc packs a text document, or a Markdown file, together with a small
full-screen viewer into one program. Tilde codes in the text colour it, hide
and show it, and script the viewer, so a document can be a menu-driven,
self-running presentation. selfdoc also writes DOS executables with an 8086
viewer and self-contained web pages, and checks what a document's markup
will really do.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps; the completions need bash only
# to be used, which every Debian system has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_GENERATOR DEB)
include(CPack)
