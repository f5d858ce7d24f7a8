# Puts a brotli (FILE.br) and a gzip (FILE.gz) copy beside every file of the
# site that compresses, so that a host can send them as they are instead of
# compressing at every request, and at the best levels, which are too slow
# to use on the fly. The copies are kept by the content's hash in CACHE_DIR:
# only a file that changed is compressed again.
# Run as: cmake -DSITE_DIR=... -DCACHE_DIR=... -DBROTLI=... -DGZIP=... -P Precompress.cmake

cmake_minimum_required(VERSION 3.25)

# Pictures are compressed already; below 1 KiB a host's headers outweigh
# what compression saves.
set(compressed_types wasm js mjs html css json webmanifest svg txt xml ico map ttf otf)
set(smallest 1024)

# Keeps CACHED.SUFFIX: the output of the command that follows, which writes
# the compressed file to its standard output; made only when not kept yet.
function(compressed_copy cached suffix)
    if(EXISTS ${cached}.${suffix})
        return()
    endif()
    execute_process(COMMAND ${ARGN} OUTPUT_FILE ${cached}.${suffix}.part RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed: ${command}")
    endif()
    file(RENAME ${cached}.${suffix}.part ${cached}.${suffix})
endfunction()

file(MAKE_DIRECTORY ${CACHE_DIR})
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SITE_DIR}/*)
foreach(file ${files})
    get_filename_component(extension ${file} LAST_EXT)
    string(TOLOWER "${extension}" extension)
    string(REGEX REPLACE "^\\." "" extension "${extension}")
    file(SIZE ${file} size)
    if(NOT extension IN_LIST compressed_types OR size LESS smallest)
        continue()
    endif()
    file(SHA256 ${file} hash)
    set(cached ${CACHE_DIR}/${hash})
    # A 16 MiB window (-w 24), the largest every browser decodes, lets brotli
    # find repeats across the whole WebAssembly file.
    compressed_copy(${cached} br ${BROTLI} -q 11 -w 24 -c ${file})
    compressed_copy(${cached} gz ${GZIP} -9 -n -c ${file})
    file(COPY_FILE ${cached}.br ${file}.br)
    file(COPY_FILE ${cached}.gz ${file}.gz)
endforeach()
