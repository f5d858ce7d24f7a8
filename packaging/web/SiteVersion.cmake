# Run at build time (cmake -P), once the site's other files are in place:
# writes index.html, which must know the .wasm file's size, and the service
# worker, whose cache is named after the site's version: the project's
# version plus a hash of every file of the site, so that any change to any
# file makes a new cache that a browser installs beside the old one.
#   -DSITE_DIR=  -DTEMPLATE_DIR=  -DPROJECT_VERSION=  -DPROJECT_DESCRIPTION=
#   -DVIZMORA_WEB_JS=  -DVIZMORA_WEB_WASM=  -DVIZMORA_WEB_ENTRY=
foreach(variable SITE_DIR TEMPLATE_DIR PROJECT_VERSION VIZMORA_WEB_JS VIZMORA_WEB_WASM VIZMORA_WEB_ENTRY)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "SiteVersion.cmake: ${variable} not given")
    endif()
endforeach()

# What the page shows as the download's total: the browser counts the bytes
# after it has undone the host's compression, so the total is the file's own
# size, whatever Content-Length a compressing host sends.
file(SIZE ${SITE_DIR}/${VIZMORA_WEB_WASM} VIZMORA_WEB_WASM_SIZE)
configure_file(${TEMPLATE_DIR}/index.html.in ${SITE_DIR}/index.html @ONLY)

# Compressed copies are the same files to a browser, and the worker is what
# is being written.
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(FILTER site_files EXCLUDE REGEX "\\.(br|gz)$")
list(REMOVE_ITEM site_files sw.js)
list(SORT site_files)

set(fingerprints "")
set(VIZMORA_SITE_FILES "")
foreach(file IN LISTS site_files)
    file(SHA256 ${SITE_DIR}/${file} digest)
    string(APPEND fingerprints "${file} ${digest}\n")
    string(APPEND VIZMORA_SITE_FILES "\n    '${file}',")
endforeach()
string(SHA256 site_digest "${fingerprints}")
string(SUBSTRING ${site_digest} 0 12 site_digest)
set(VIZMORA_SITE_VERSION "${PROJECT_VERSION}-${site_digest}")
configure_file(${TEMPLATE_DIR}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
message(STATUS "Site version ${VIZMORA_SITE_VERSION}: ${SITE_DIR}")
