# Run by CPack between staging the installed tree and archiving it: the
# directories of the package get mode 755 whatever the umask of the build,
# since dpkg installs them as the archive says, and a private /usr/share/man
# would hide every manual page from the users.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER directories INCLUDE REGEX ".")
foreach(directory "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${directories})
  if(IS_DIRECTORY "${directory}" AND NOT IS_SYMLINK "${directory}")
    file(CHMOD "${directory}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                          WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
