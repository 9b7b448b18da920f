# The model-file reader's fuzz target (readdb_fuzz): clang's libFuzzer with the address and
# undefined-behaviour sanitizers, over the folders the reader uses. It is built with the
# project, incrementally (each object follows its headers), and test_modelfile depends on it,
# so building a folder's tests builds what its label runs. The test (label modelfile) runs it
# for a bounded time on the writer's fixtures, each run in a folder of its own; it is reported
# as skipped where clang's libFuzzer is missing.
if(ELEC_BUILD_TESTS)
  set(elec_fuzz_dir ${CMAKE_BINARY_DIR}/fuzz)
  set(elec_fuzz_script ${CMAKE_SOURCE_DIR}/tests/modelfile/fuzz/run.sh)
  find_program(ELEC_FUZZ_CXX NAMES clang++)
  set(elec_fuzz_ok FALSE)
  if(ELEC_FUZZ_CXX)
    file(MAKE_DIRECTORY ${elec_fuzz_dir})
    file(WRITE ${elec_fuzz_dir}/probe.cpp
         "#include <cstddef>\n#include <cstdint>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${ELEC_FUZZ_CXX} -fsanitize=fuzzer ${elec_fuzz_dir}/probe.cpp
                            -o ${elec_fuzz_dir}/probe
                    RESULT_VARIABLE elec_fuzz_rc OUTPUT_QUIET ERROR_QUIET)
    if(elec_fuzz_rc EQUAL 0)
      set(elec_fuzz_ok TRUE)
    endif()
  endif()
  if(elec_fuzz_ok)
    set(elec_fuzz_flags -std=c++20 -O1 -g1 -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined -DELEC_BOUNDS_CHECK=1
        -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/tests)
    # Only what the reader and the seeds link, so that the engine's growth costs this build
    # nothing: the matrix store (the module tables hold matrix-store arrays), the transport
    # arrays of a mixed-solvent model, the name-class routines (the reader links each reaction
    # to its species), and the model-file writer that makes the seeds. A call
    # of the reader into another file shows as an undefined symbol at the link: add the file.
    file(GLOB elec_fuzz_sources CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/base/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp
         ${CMAKE_SOURCE_DIR}/data/*.cpp ${CMAKE_SOURCE_DIR}/modelfile/*.cpp
         ${CMAKE_SOURCE_DIR}/numerics/matrix_store.cpp ${CMAKE_SOURCE_DIR}/transport/arrays.cpp
         ${CMAKE_SOURCE_DIR}/setup/name_classes.cpp
         ${CMAKE_SOURCE_DIR}/tools/dbs_writer*.cpp)
    list(FILTER elec_fuzz_sources EXCLUDE REGEX "_main\\.cpp$")
    list(APPEND elec_fuzz_sources ${CMAKE_SOURCE_DIR}/tests/modelfile/fuzz/readdb_fuzz.cpp)
    set(elec_fuzz_objects)
    foreach(src IN LISTS elec_fuzz_sources)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      string(REGEX REPLACE "[/.]" "_" stem ${rel})
      set(obj ${elec_fuzz_dir}/obj/${stem}.o)
      # The state copy of a model load, unoptimised as in the checking build (see the top
      # CMakeLists.txt): optimised with the sanitizers it was the slowest step of the build.
      set(opt)
      if(rel STREQUAL "data/storage_state.cpp")
        set(opt -O0)
      endif()
      add_custom_command(OUTPUT ${obj}
                         COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${ELEC_FUZZ_CXX} ${elec_fuzz_flags} ${opt} -MD -MF ${obj}.d -c ${src} -o ${obj}
                         DEPENDS ${src}
                         DEPFILE ${obj}.d
                         COMMENT "Building fuzz object ${rel}"
                         VERBATIM)
      list(APPEND elec_fuzz_objects ${obj})
    endforeach()
    add_custom_command(OUTPUT ${elec_fuzz_dir}/readdb_fuzz
                       COMMAND ${ELEC_FUZZ_CXX} ${elec_fuzz_flags} -fsanitize=fuzzer ${elec_fuzz_objects}
                               ${LAPACK_LIBRARIES} ${BLAS_LIBRARIES} -o ${elec_fuzz_dir}/readdb_fuzz
                       DEPENDS ${elec_fuzz_objects}
                       COMMENT "Linking the fuzz target readdb_fuzz"
                       VERBATIM)
    add_custom_target(readdb_fuzz ALL DEPENDS ${elec_fuzz_dir}/readdb_fuzz)
    # test_modelfile is declared after the folders' hooks are read.
    cmake_language(DEFER CALL add_dependencies test_modelfile readdb_fuzz)
    add_test(NAME modelfile.fuzz_readdb COMMAND bash ${elec_fuzz_script} ${elec_fuzz_dir}/readdb_fuzz 30)
  else()
    add_test(NAME modelfile.fuzz_readdb COMMAND bash ${elec_fuzz_script} "" 30)
  endif()
  set_tests_properties(modelfile.fuzz_readdb PROPERTIES LABELS modelfile TIMEOUT 900
                       SKIP_RETURN_CODE 77)
endif()
