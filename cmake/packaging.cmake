# Installing and packaging: `cmake --install` puts the two programs in bin/,
# with their manual pages, the desktop entry, the icon, the shell completion,
# the AppStream metadata, the copyright file and the changelog (packaging/);
# `cpack -G DEB` in the build folder makes a Debian package of that tree, the
# same bytes from the same commit (packaging/check-reproducible.sh).
#
# The player carries its demo as resources, so the installed tree needs no
# data files; plug-in modules are the user's own and none are installed.

add_subdirectory(packaging)

# The Maintainer field of the package: the project's developers by default;
# whoever builds a package for others names themselves instead
# (-DZX_PACKAGE_MAINTAINER="Name <address>").
set(ZX_PACKAGE_MAINTAINER "Zentavox developers <developers@zentavox.org>"
    CACHE STRING "Maintainer named in the Debian package, as \"Name <address>\"")
if(NOT ZX_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "ZX_PACKAGE_MAINTAINER must be \"Name <address>\", not \"${ZX_PACKAGE_MAINTAINER}\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentavox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo Zentavox and the Corvalux document tools")
# Wrapped as Debian wants a description: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
Zentavox is a real-time demo made with the Corvalux demo-authoring system:
3D scenes and effects drawn with OpenGL in time with its music. The player
carries the demo and its soundtrack, plays it in a window or full screen,
and renders it without a display to a video or to PNG pictures.

The package also holds corvalux, a command-line tool that inspects, builds
and renders Corvalux documents.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/package_permissions.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/package_archive_modes.cmake)
# Every entry of the package carries the commit's time (packaging/package_time.cmake).
set(CPACK_ZX_SOURCE_DATE_EPOCH "${ZX_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/package_time.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Linked libraries are declared by dpkg-shlibdeps from the binaries. Added
# to them, what playing needs without linking it: Mesa's EGL and DRI drivers
# (headless rendering and llvmpipe on machines without a GPU driver) and the
# font of the setup window and the overlay. ffmpeg only serves --capture to
# a video, and is large: suggested, not installed by default.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)

include(CPack)
