# What a build knows about the source it was made from:
#
#   ZX_BUILD_COMMIT      the commit, abbreviated to 12 hex digits, when the
#                        source is a git checkout of this project; empty for
#                        a tarball. -DZX_BUILD_COMMIT=... names it by hand.
#   ZX_SOURCE_DATE_EPOCH the time the packages and generated files stamp:
#                        SOURCE_DATE_EPOCH from the environment when set,
#                        otherwise the commit's date; empty when neither.
#
# Both come from the commit alone, so two builds of one commit get the same
# values whatever the folder, the clock or the tags a clone has.

find_package(Git QUIET)

set(ZX_BUILD_COMMIT "" CACHE STRING "Commit shown by --version (empty: asked from git when the source is a git checkout)")
set(zx_commit "${ZX_BUILD_COMMIT}")
set(zx_commit_time "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE zx_git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE zx_git_status)
  # Only this project's own repository: a source tree copied into another
  # project's checkout must not claim that project's commit.
  set(zx_own_checkout FALSE)
  if(zx_git_status EQUAL 0)
    file(REAL_PATH "${zx_git_top}" zx_git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" zx_source_real)
    if(zx_git_top STREQUAL zx_source_real)
      set(zx_own_checkout TRUE)
    endif()
  endif()
  if(zx_own_checkout)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H%n%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE zx_git_head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(zx_git_head MATCHES "^([0-9a-f]+)\n([0-9]+)$")
      if(zx_commit STREQUAL "")
        string(SUBSTRING "${CMAKE_MATCH_1}" 0 12 zx_commit)
      endif()
      set(zx_commit_time "${CMAKE_MATCH_2}")
    endif()
    # A commit or checkout moves HEAD and writes its log: configure again
    # then, so that --version never names a commit the build is not from.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE zx_head_log
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${zx_head_log}")
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${zx_head_log}")
    endif()
  endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ZX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(ZX_SOURCE_DATE_EPOCH "${zx_commit_time}")
endif()
if(NOT ZX_SOURCE_DATE_EPOCH MATCHES "^[0-9]*$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${ZX_SOURCE_DATE_EPOCH}'")
endif()

set(ZX_VERSION_TEXT "${PROJECT_VERSION}")
if(NOT zx_commit STREQUAL "")
  string(APPEND ZX_VERSION_TEXT " (commit ${zx_commit})")
endif()
message(STATUS "Zentavox ${ZX_VERSION_TEXT}")
