# The folder a MinGW-w64 build ships: the executable and exactly the DLLs and
# plugins it loads, installed beside it. Qt is linked as DLLs, as its licence
# (LGPL) asks, and its licence texts go with them.
set(bin ${CMAKE_INSTALL_BINDIR})

foreach(qt_module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${qt_module}> DESTINATION ${bin})
endforeach()
# The platform, the native style and the decoder of the photograph.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${bin}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${bin}/styles)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION ${bin}/imageformats)

# The compiler's runtime, where the compiler itself finds it; libssp serves
# the stack protector and the fortified functions.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "${dll} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    file(REAL_PATH "${dll_path}" dll_path)
    install(FILES ${dll_path} DESTINATION ${bin})
endforeach()

# Qt's licence texts, kept with the Windows Qt by scripts/build-windows-qt.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_prefix "${qt_core_dll}" DIRECTORY)
get_filename_component(qt_prefix "${qt_prefix}" DIRECTORY)
if(EXISTS ${qt_prefix}/licenses)
    install(DIRECTORY ${qt_prefix}/licenses/ DESTINATION ${bin}/licenses/qt)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${bin} RENAME LICENSE.txt)
