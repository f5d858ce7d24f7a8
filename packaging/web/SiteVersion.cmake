# Run at build time (cmake -P), once the site's other files are in place:
# names the program's .js and .wasm after their content, writes index.html,
# which must know those names and the .wasm file's size and hash, and the
# service worker, which lists every file of the site with its SHA-256 and
# names its cache after the site's version: the project's version plus a
# hash of every file of the site, so that any change to any file makes a new
# cache that a browser installs beside the old one.
#   -DSITE_DIR=  -DTEMPLATE_DIR=  -DPROJECT_VERSION=  -DPROJECT_DESCRIPTION=
#   -DVIZMORA_WEB_JS=  -DVIZMORA_WEB_WASM=  -DVIZMORA_WEB_ENTRY=
#   (the program's file names as the build leaves them)
foreach(variable SITE_DIR TEMPLATE_DIR PROJECT_VERSION VIZMORA_WEB_JS VIZMORA_WEB_WASM VIZMORA_WEB_ENTRY)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "SiteVersion.cmake: ${variable} not given")
    endif()
endforeach()

# The 44 characters of a SHA-256 in base64, as Subresource Integrity has it,
# from its 64 hexadecimal digits.
function(hex_to_base64 hex out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    string(LENGTH "${hex}" length)
    set(result "")
    set(at 0)
    while(at LESS length)
        math(EXPR left "${length} - ${at}")
        if(left GREATER 6)
            set(left 6)
        endif()
        string(SUBSTRING "${hex}000000" ${at} 6 group)
        math(EXPR value "0x${group}")
        math(EXPR characters "${left} / 2 + 1")
        set(index 0)
        foreach(shift 18 12 6 0)
            if(index LESS characters)
                math(EXPR digit "(${value} >> ${shift}) & 63")
                string(SUBSTRING "${alphabet}" ${digit} 1 character)
                string(APPEND result "${character}")
            else()
                string(APPEND result "=")
            endif()
            math(EXPR index "${index} + 1")
        endforeach()
        math(EXPR at "${at} + 6")
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The program's two files go together (the .js calls what the .wasm
# exports by names that change from one build to the next): each is named
# after its content, so that a host or a cache can never hand out one
# release's file under another release's name, and a host may keep them for
# good (Cache-Control: immutable).
foreach(variable VIZMORA_WEB_JS VIZMORA_WEB_WASM)
    set(file ${${variable}})
    file(SHA256 ${SITE_DIR}/${file} digest)
    string(SUBSTRING ${digest} 0 16 digest)
    get_filename_component(stem ${file} NAME_WLE)
    get_filename_component(extension ${file} LAST_EXT)
    set(${variable} ${stem}.${digest}${extension})
    file(RENAME ${SITE_DIR}/${file} ${SITE_DIR}/${${variable}})
endforeach()
file(SHA256 ${SITE_DIR}/${VIZMORA_WEB_WASM} VIZMORA_WEB_WASM_SHA256)

# What the page shows as the download's total: the browser counts the bytes
# after it has undone the host's compression, so the total is the file's own
# size, whatever Content-Length a compressing host sends.
file(SIZE ${SITE_DIR}/${VIZMORA_WEB_WASM} VIZMORA_WEB_WASM_SIZE)

# Compressed copies are the same files to a browser, and the page and the
# worker are what is being written: the version covers their templates.
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(FILTER site_files EXCLUDE REGEX "\\.(br|gz)$")
list(REMOVE_ITEM site_files sw.js index.html)
list(SORT site_files)

set(fingerprints "${PROJECT_DESCRIPTION}\n")
foreach(template index.html.in sw.js.in)
    file(SHA256 ${TEMPLATE_DIR}/${template} digest)
    string(APPEND fingerprints "${template} ${digest}\n")
endforeach()
foreach(file IN LISTS site_files)
    file(SHA256 ${SITE_DIR}/${file} digest)
    string(APPEND fingerprints "${file} ${digest}\n")
endforeach()
string(SHA256 site_digest "${fingerprints}")
string(SUBSTRING ${site_digest} 0 12 site_digest)
set(VIZMORA_SITE_VERSION "${PROJECT_VERSION}-${site_digest}")
configure_file(${TEMPLATE_DIR}/index.html.in ${SITE_DIR}/index.html @ONLY)

# The worker installs a version only when every file it keeps is the one
# listed here.
list(APPEND site_files index.html)
list(SORT site_files)
set(VIZMORA_SITE_FILES "")
foreach(file IN LISTS site_files)
    file(SHA256 ${SITE_DIR}/${file} digest)
    hex_to_base64(${digest} integrity)
    string(APPEND VIZMORA_SITE_FILES "\n    ['${file}', 'sha256-${integrity}'],")
endforeach()
configure_file(${TEMPLATE_DIR}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
message(STATUS "Site version ${VIZMORA_SITE_VERSION}: ${SITE_DIR}")
