# Checked builds.
#
# LB_SANITIZE: sanitizers for the whole build, a comma-separated list as the compiler takes it. The sanitizer
# run of the tests uses its own build folder (scripts/test-sanitized.sh: build-asan with "address,undefined").
# Any finding stops the test that met it: undefined behaviour is not recovered from.
#
# LB_FUZZ: builds the libFuzzer targets of fuzz/ (clang only; scripts/fuzz.sh), every library compiled for
# coverage-guided fuzzing.
set(LB_SANITIZE "" CACHE STRING "Sanitizers for the whole build, e.g. address,undefined")
option(LB_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)

if(LB_SANITIZE)
    add_compile_options(-fsanitize=${LB_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${LB_SANITIZE})
endif()

if(LB_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LB_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
