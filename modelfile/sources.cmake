# The model-file reader's fuzz target runs as a test of this folder: a script builds it with
# clang's libFuzzer (skipped where that is missing) and runs it for a bounded time on the
# writer's fixtures.
if(ELEC_BUILD_TESTS)
  add_test(NAME modelfile.fuzz_readdb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/modelfile/fuzz/run.sh ${CMAKE_BINARY_DIR}/fuzz 30)
  set_tests_properties(modelfile.fuzz_readdb PROPERTIES LABELS modelfile TIMEOUT 900)
endif()
