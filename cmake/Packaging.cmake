# What `cmake --install` puts where, and the Debian package.

include(GNUInstallDirs)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/sorvenax.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/sorvenax.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The stand-in synth, in Debian's locations for VST 2 and VST 3 plug-ins, only
# when asked for: cmake --install <build> --component stand-in-synth
install(CODE [[
    # The application reads only /usr/lib/vst and /usr/lib/vst3.
    if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        message(WARNING "The stand-in synth goes to ${CMAKE_INSTALL_PREFIX}/lib/vst and lib/vst3, "
                        "but SorvenaX reads /usr/lib/vst and /usr/lib/vst3: install with --prefix /usr")
    endif()]]
    COMPONENT stand-in-synth EXCLUDE_FROM_ALL)
install(FILES "${SORVENAX_SYNTH_VST2_FILE}" DESTINATION "lib/vst"
        COMPONENT stand-in-synth EXCLUDE_FROM_ALL)
install(DIRECTORY "${SORVENAX_SYNTH_VST3_BUNDLE}" DESTINATION "lib/vst3" USE_SOURCE_PERMISSIONS
        COMPONENT stand-in-synth EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME "sorvenax")
set(CPACK_PACKAGE_VENDOR "Sorvena")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plays the SorvenaX synthesizer plug-in stand-alone")
set(CPACK_PACKAGE_CONTACT "Sorvena <support@sorvena.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "jackd2 | pipewire-jack")
include(CPack)
