if(ZX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZX_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test programs that open real X11 windows with OpenGL load the X and GL
# drivers through SDL, which unloads some of them again before the process
# ends. LeakSanitizer then finds the drivers' last allocations with no module
# to name (so no suppression can match them) on some machines and not on
# others. Such programs keep every memory check but the exit-time leak check;
# the code they exercise is leak-checked by the headless tests, which run the
# same window code without X drivers.
function(zx_skip_exit_leak_check test_name)
  if(ZX_SANITIZE)
    set_property(TEST ${test_name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
endfunction()
