# Build options for fuzzing and sanitizers; included before the sources so that every library is
# built the same way.
#
# KORVANE_FUZZ: the fuzz targets under fuzz/ become libFuzzer programs. Needs clang; everything is
# built with the address and undefined-behaviour sanitizers and libFuzzer's coverage.
# KORVANE_SANITIZE: everything (tests and fuzz replays included) is built with the address and
# undefined-behaviour sanitizers, with gcc or clang. Slow to build: not for CI.
option(KORVANE_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
option(KORVANE_SANITIZE "Build everything with the address and undefined-behaviour sanitizers" OFF)

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(KORVANE_FUZZ OR KORVANE_SANITIZE)
  # Undefined behaviour stops the program, so that a fuzzer or a test reports it as a crash.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
