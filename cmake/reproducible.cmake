# Nothing of the machine that builds goes into what it builds: the folders of
# the source and the build are written as "." and "build" wherever the
# compiler would record them (__FILE__ in assertions and logs, debug
# information, the assembler's file names), so that two builds of one commit
# in two folders give the same bytes. The build folder comes second: GCC takes
# the last prefix that matches and clang the longest, and a build folder
# inside the source must get its own name with both.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
