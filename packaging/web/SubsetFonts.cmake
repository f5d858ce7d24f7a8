# vizmora_subset_fonts(<variable> FONT...)
# Sets <variable> to copies of the given font files cut down to Latin-1
# (packaging/web/subsetfonts.py), made in the build tree of the calling
# folder. The build stops if a text of the program's sources does not fit.
function(vizmora_subset_fonts variable)
    # The build machine's Python, not one for the target.
    find_program(VIZMORA_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/subsetfonts.py)
    set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/subset-fonts)
    file(GLOB texts CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/forms/*.ui ${PROJECT_SOURCE_DIR}/forms/*.cpp ${PROJECT_SOURCE_DIR}/forms/*.h
        ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/toolkit/*.cpp ${PROJECT_SOURCE_DIR}/toolkit/*.h)
    set(outputs)
    foreach(font ${ARGN})
        get_filename_component(name ${font} NAME)
        list(APPEND outputs ${output_dir}/${name})
    endforeach()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${VIZMORA_PYTHON3} ${script} ${output_dir} ${ARGN} --texts ${texts}
        DEPENDS ${script} ${ARGN} ${texts}
        COMMENT "Cutting the embedded fonts down to the characters the program's texts use"
        VERBATIM)
    set(${variable} ${outputs} PARENT_SCOPE)
endfunction()
