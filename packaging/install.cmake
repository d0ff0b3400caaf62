# What `cmake --install` lays out: the programs, the desktop entry, the file types and their icons,
# the AppStream data, the manual pages, the bash completion, the browser add-on and the browsers'
# host manifests.
include(GNUInstallDirs)

# The browsers' host lives beside the program's other private files, not on the PATH; the
# integration code looks for it there (see HostPathBeside).
set(TALLOWIN_HOST_DIR lib/tallowin)
# A Debian package carries its manual pages gzipped and a changelog; a plain install keeps the
# pages as they are.
option(TALLOWIN_DEBIAN_DOCS "Gzip the manual pages and add the Debian changelog" OFF)

install(TARGETS tallowin tallowin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tallowin-host RUNTIME DESTINATION ${TALLOWIN_HOST_DIR})

set(pkg ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${pkg}/tallowin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/tallowin-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tallowin.xml)
install(FILES ${pkg}/io.github.tallowin.Tallowin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Scalable icons only: the build machines carry no SVG renderer to make the fixed sizes from.
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable)
install(FILES ${pkg}/icons/tallowin.svg DESTINATION ${icons}/apps)
install(FILES ${pkg}/icons/application-x-tallowin-accounts.svg
              ${pkg}/icons/application-x-tallowin-crypted.svg DESTINATION ${icons}/mimetypes)

set(man_pages ${CMAKE_SOURCE_DIR}/doc/man/tallowin.1 ${CMAKE_SOURCE_DIR}/doc/man/tallowin-cli.1)
if(TALLOWIN_DEBIAN_DOCS)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  # Each file gzipped into the build folder; -n leaves out the name and time, so that the
  # package is the same at every build.
  set(gz_files)
  foreach(file ${man_pages} ${pkg}/changelog)
    get_filename_component(name ${file} NAME)
    set(out ${CMAKE_BINARY_DIR}/packaging/gz/${name})
    add_custom_command(OUTPUT ${out}.gz COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}
                       COMMAND ${GZIP_PROGRAM} -9nf ${out} DEPENDS ${file} VERBATIM)
    list(APPEND gz_files ${out}.gz)
  endforeach()
  add_custom_target(tallowin_debian_docs ALL DEPENDS ${gz_files})
  list(POP_BACK gz_files changelog)
  install(FILES ${gz_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallowin)
else()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Where bash-completion finds it when tallowin-cli is first completed.
install(FILES ${pkg}/tallowin-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tallowin-cli)

# The add-on, for an administrator or user to load into the browsers.
install(DIRECTORY ${CMAKE_BINARY_DIR}/browser/chromium ${CMAKE_BINARY_DIR}/browser/firefox
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tallowin/browser)
install(FILES ${CMAKE_BINARY_DIR}/browser/tallowin-firefox.zip
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tallowin/browser)

install(FILES ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallowin)

# The host's name and the add-on's ids, read from the one place the programs take them from.
file(READ ${CMAKE_SOURCE_DIR}/src/integration/browser_messages.h messages)
foreach(constant kHostName kChromiumExtensionId kFirefoxExtensionId)
  if(NOT messages MATCHES "${constant} = \"([^\"]+)\"")
    message(FATAL_ERROR "browser_messages.h holds no ${constant}")
  endif()
  set(${constant} ${CMAKE_MATCH_1})
endforeach()
install(CODE "
  set(TALLOWIN_HOST_DIR \"${TALLOWIN_HOST_DIR}\")
  set(TALLOWIN_HOST_NAME \"${kHostName}\")
  set(TALLOWIN_CHROMIUM_ID \"${kChromiumExtensionId}\")
  set(TALLOWIN_FIREFOX_ID \"${kFirefoxExtensionId}\")
  set(TALLOWIN_MANIFEST_STAGE \"${CMAKE_BINARY_DIR}/packaging/host-manifests\")
  include(\"${pkg}/host_manifests.cmake\")")
