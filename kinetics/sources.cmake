# The default user rate routine built as the template of the user rate library
# "user_kinetics.so", in a folder of its own ("kinetics_template"): the engine loads a rate
# library from the directory of the running program, and the template there would stand in for
# a user's library and give its rate to every rate-law type 4 reaction of a model that brings
# none (which gets a rate of 0). A user starts from the template and puts the library beside the
# program. With the tests, variants for the loader's tests: one reporting another interface
# number, one without the rate routine, one with the routine alone (no interface number).
function(elec_user_kinetics_library name dir)
  add_library(${name} SHARED ${CMAKE_SOURCE_DIR}/kinetics/user_kinetics.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME user_kinetics
                        LIBRARY_OUTPUT_DIRECTORY ${dir})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

elec_user_kinetics_library(user_kinetics ${CMAKE_BINARY_DIR}/kinetics_template)
# A template that an earlier build put beside the programs would still be loaded from there.
file(REMOVE ${CMAKE_BINARY_DIR}/user_kinetics.so)
if(ELEC_BUILD_TESTS)
  elec_user_kinetics_library(user_kinetics_abi2 ${CMAKE_BINARY_DIR}/kinetics_fixtures/abi2)
  target_compile_definitions(user_kinetics_abi2 PRIVATE USER_KINETICS_ABI_NUMBER=2)
  elec_user_kinetics_library(user_kinetics_noroutine ${CMAKE_BINARY_DIR}/kinetics_fixtures/noroutine)
  target_compile_definitions(user_kinetics_noroutine PRIVATE USER_KINETICS_WITHOUT_ROUTINE)
  elec_user_kinetics_library(user_kinetics_noabi ${CMAKE_BINARY_DIR}/kinetics_fixtures/noabi)
  target_compile_definitions(user_kinetics_noabi PRIVATE USER_KINETICS_WITHOUT_ABI)
  # The test program loads them: build them with it.
  function(elec_user_kinetics_test_deps)
    if(TARGET test_kinetics)
      add_dependencies(test_kinetics user_kinetics user_kinetics_abi2 user_kinetics_noroutine
                       user_kinetics_noabi)
    endif()
  endfunction()
  cmake_language(DEFER CALL elec_user_kinetics_test_deps)
endif()
# The benchmark program times a call through the library: build it with the benchmarks.
function(elec_user_kinetics_bench_deps)
  if(TARGET elec_bench)
    add_dependencies(elec_bench user_kinetics)
  endif()
endfunction()
cmake_language(DEFER CALL elec_user_kinetics_bench_deps)
