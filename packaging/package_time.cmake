# Read by cpack before it makes a package. CPack's DEB generator stamps every
# member of the archive and every file in it with SOURCE_DATE_EPOCH when it is
# set, and with the current time otherwise: a package made twice would differ
# in those times alone. cpack's own environment wins; otherwise the time of
# the commit the build was configured from (cmake/version.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT CPACK_ZX_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZX_SOURCE_DATE_EPOCH}")
endif()
