# Run by CPack after it made the packages. Its ar writer gives the members of
# a .deb (debian-binary, control.tar.*, data.tar.*) the modes their temporary
# files got from the umask of cpack: 0600 under umask 077, so two people who
# package one build would get packages that differ in those bytes alone.
# Every member gets 0644, as dpkg-deb writes them, in place.
set(mode_text "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_text}" "100644  ")
foreach(package ${CPACK_PACKAGE_FILES})
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  file(SIZE "${package}" package_size)
  # Each member: a 60-byte header (name 16, time 12, owner 6, group 6, mode 8,
  # size 10, "`\n"), its bytes, and one byte of padding after an odd size.
  set(offset 8)
  while(offset LESS package_size)
    math(EXPR mode_at "${offset} + 40")
    math(EXPR size_at "${offset} + 48")
    file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no member size at byte ${size_at}")
    endif()
    execute_process(COMMAND dd "if=${mode_text}" "of=${package}" bs=1 seek=${mode_at} count=8 conv=notrunc status=none
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not set the member modes of ${package}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_text}")
