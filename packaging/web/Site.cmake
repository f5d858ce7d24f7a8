# The browser build's site: one folder that any web host serves as it is. The
# page is our own (the program's name, icon and photosensitivity warning);
# the program's .js and .wasm and Qt's loader come from the build.
# index.html and the service worker are written last (SiteVersion.cmake):
# the page names the .wasm file's size and the worker the site's version.
# The manifest's orientation is landscape: the window is wider than tall, and
# a phone held across shows it a third larger than held upright.
set(VIZMORA_WEB_JS vizmora-simulator.js)
set(VIZMORA_WEB_WASM vizmora-simulator.wasm)
get_target_property(VIZMORA_WEB_ENTRY vizmora_simulator QT_WASM_EXPORT_NAME)
set(site_dir ${CMAKE_BINARY_DIR}/site)
configure_file(${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest.in
    ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest @ONLY)

set(font_licences)
foreach(dir /usr/share/doc/fonts-liberation2 /usr/share/doc/fonts-liberation)
    if(EXISTS ${dir}/copyright)
        list(APPEND font_licences ${dir}/copyright)
        break()
    endif()
endforeach()
if(NOT font_licences)
    message(FATAL_ERROR "The Liberation fonts' licence text was not found: the site ships it with the fonts")
endif()
set(dejavu_licence /usr/share/doc/fonts-dejavu-core/copyright)
if(NOT EXISTS ${dejavu_licence})
    message(FATAL_ERROR "The DejaVu fonts' licence text was not found: the site ships it with the font")
endif()

find_program(VIZMORA_BROTLI brotli NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(VIZMORA_GZIP gzip NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_custom_target(vizmora_site ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site_dir}/licenses/qt ${site_dir}/licenses/fonts
        ${site_dir}/icons ${site_dir}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy
        $<TARGET_FILE_DIR:vizmora_simulator>/vizmora-simulator.js
        $<TARGET_FILE_DIR:vizmora_simulator>/vizmora-simulator.wasm
        $<TARGET_FILE_DIR:vizmora_simulator>/qtloader.js
        ${site_dir}/
    COMMAND ${CMAKE_COMMAND} -E copy ${VIZMORA_GENERATED_ASSETS_DIR}/icons/128.png ${site_dir}/icon.png
    COMMAND ${CMAKE_COMMAND} -E copy
        ${VIZMORA_GENERATED_ASSETS_DIR}/icons/192.png
        ${VIZMORA_GENERATED_ASSETS_DIR}/icons/512.png
        ${VIZMORA_GENERATED_ASSETS_DIR}/icons/maskable-512.png
        ${site_dir}/icons/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest ${site_dir}/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/loader.js ${site_dir}/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/boot.js ${CMAKE_CURRENT_LIST_DIR}/page.css
        ${CMAKE_CURRENT_LIST_DIR}/updates.js
        ${CMAKE_CURRENT_LIST_DIR}/fit.js ${CMAKE_CURRENT_LIST_DIR}/userview.js ${site_dir}/
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${site_dir}/licenses/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QT6_INSTALL_PREFIX}/licenses ${site_dir}/licenses/qt
    # A .txt name, so that the copyright list is compressed like the other
    # licence texts (and served as text).
    COMMAND ${CMAKE_COMMAND} -E rename ${site_dir}/licenses/qt/debian-copyright
        ${site_dir}/licenses/qt/debian-copyright.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${font_licences} ${site_dir}/licenses/fonts/liberation-fonts.txt
    # The whole font that the page fetches once the program runs, in place
    # of the program's Latin-1 copy: the characters people type beyond it.
    COMMAND ${CMAKE_COMMAND} -E copy ${VIZMORA_FONT_DejaVuSans_ttf} ${site_dir}/fonts/
    COMMAND ${CMAKE_COMMAND} -E copy ${dejavu_licence} ${site_dir}/licenses/fonts/dejavu-fonts.txt
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${site_dir} -DTEMPLATE_DIR=${CMAKE_CURRENT_LIST_DIR}
        -DPROJECT_VERSION=${PROJECT_VERSION} -DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}
        -DVIZMORA_WEB_JS=${VIZMORA_WEB_JS} -DVIZMORA_WEB_WASM=${VIZMORA_WEB_WASM}
        -DVIZMORA_WEB_ENTRY=${VIZMORA_WEB_ENTRY}
        -P ${CMAKE_CURRENT_LIST_DIR}/SiteVersion.cmake
    # Last: the compressed copies of the files as they finally are.
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${site_dir} -DCACHE_DIR=${CMAKE_BINARY_DIR}/precompressed
        -DBROTLI=${VIZMORA_BROTLI} -DGZIP=${VIZMORA_GZIP} -P ${CMAKE_CURRENT_LIST_DIR}/Precompress.cmake
    COMMENT "Assembling the site in ${site_dir}"
    VERBATIM)
add_dependencies(vizmora_site vizmora_simulator vizmora_generated_assets)
