# Packages made by `cpack` from the install rules; on Linux a Debian package.
set(CPACK_PACKAGE_NAME vizmora-simulator)
set(CPACK_PACKAGE_VENDOR "The Vizmora Simulator team")
set(CPACK_PACKAGE_CONTACT "The Vizmora Simulator team <team@vizmora.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shows what a migraine aura looks like")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
endif()

# The long description, under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Vizmora Simulator shows, over a photograph, the shimmering zigzag that can
come before a migraine headache (the aura), so that people who have never had
one can see what it looks like. The disturbance grows through eight stages
from 5 to 40 minutes, opens to the chosen side and is animated at a period
set in milliseconds.

Photosensitivity warning: the program shows flickering, saturated colours.
If you are sensitive to flicker, or if such images can bring on a migraine
for you, do not use it.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision comes from the newest entry of the package's changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VIZMORA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the libraries the executable links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows ask for Arial; this metric-compatible font keeps their labels
# inside their boxes, and no library link can say so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
