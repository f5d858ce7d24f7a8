# The browser build's site: one folder that any web host serves as it is. The
# page is our own (the program's name, icon and photosensitivity warning);
# the program's .js and .wasm and Qt's loader come from the build.
set(VIZMORA_WEB_JS vizmora-simulator.js)
get_target_property(VIZMORA_WEB_ENTRY vizmora_simulator QT_WASM_EXPORT_NAME)
set(site_dir ${CMAKE_BINARY_DIR}/site)
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html.in ${CMAKE_CURRENT_BINARY_DIR}/index.html @ONLY)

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

find_program(VIZMORA_BROTLI brotli NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(VIZMORA_GZIP gzip NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_custom_target(vizmora_site ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site_dir}/licenses/qt ${site_dir}/licenses/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/index.html ${site_dir}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy
        $<TARGET_FILE_DIR:vizmora_simulator>/vizmora-simulator.js
        $<TARGET_FILE_DIR:vizmora_simulator>/vizmora-simulator.wasm
        $<TARGET_FILE_DIR:vizmora_simulator>/qtloader.js
        ${site_dir}/
    COMMAND ${CMAKE_COMMAND} -E copy ${VIZMORA_GENERATED_ASSETS_DIR}/icons/128.png ${site_dir}/icon.png
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${site_dir}/licenses/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QT6_INSTALL_PREFIX}/licenses ${site_dir}/licenses/qt
    COMMAND ${CMAKE_COMMAND} -E copy ${font_licences} ${site_dir}/licenses/fonts/liberation-fonts.txt
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${site_dir} -DCACHE_DIR=${CMAKE_BINARY_DIR}/precompressed
        -DBROTLI=${VIZMORA_BROTLI} -DGZIP=${VIZMORA_GZIP} -P ${CMAKE_CURRENT_LIST_DIR}/Precompress.cmake
    COMMENT "Assembling the site in ${site_dir}"
    VERBATIM)
add_dependencies(vizmora_site vizmora_simulator vizmora_generated_assets)
