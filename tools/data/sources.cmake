# Generators of the dictionary, the running-text corpus and the English word
# list from the records of data/sources/, and the program that tools/data/refresh
# writes those records with.
set(_src ${CMAKE_CURRENT_LIST_DIR}/sources)
add_library(zarvik_sources STATIC
  ${_src}/catalog.cpp ${_src}/cli.cpp ${_src}/dictionary.cpp ${_src}/english.cpp ${_src}/mo.cpp ${_src}/names.cpp ${_src}/words.cpp)
target_include_directories(zarvik_sources PUBLIC ${_src})
target_link_libraries(zarvik_sources PUBLIC zarvik_core_internal_nodata)

add_executable(zarvik-extract ${_src}/extract_main.cpp)
target_link_libraries(zarvik-extract PRIVATE zarvik_sources)
add_executable(zarvik-corpus ${_src}/corpus_main.cpp)
target_link_libraries(zarvik-corpus PRIVATE zarvik_sources)
add_executable(zarvik-dictionary ${_src}/dictionary_main.cpp)
target_link_libraries(zarvik-dictionary PRIVATE zarvik_sources)
# The English list keeps only spellings the phonetic rules can produce.
if(TARGET zarvik_romanizer)
  add_executable(zarvik-english-words ${_src}/english_main.cpp)
  target_link_libraries(zarvik-english-words PRIVATE zarvik_sources zarvik_romanizer)
endif()

if(ZARVIK_BUILD_TESTS)
  add_executable(sources_test ${CMAKE_CURRENT_LIST_DIR}/tests/sources_test.cpp)
  target_link_libraries(sources_test PRIVATE zarvik_sources GTest::gtest GTest::gtest_main)
  target_compile_definitions(sources_test PRIVATE
    SOURCES_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/tests/fixtures")
  gtest_discover_tests(sources_test DISCOVERY_TIMEOUT 60)

  # The shipped data, separate from the generators' tests on fixtures.
  add_executable(generated_data_test ${CMAKE_CURRENT_LIST_DIR}/tests/generated_data_test.cpp)
  target_link_libraries(generated_data_test PRIVATE zarvik_core_internal GTest::gtest GTest::gtest_main)
  target_compile_definitions(generated_data_test PRIVATE
    GENERATED_DIR="${ZARVIK_GENERATED_DIR}" OUR_LISTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
  gtest_discover_tests(generated_data_test DISCOVERY_TIMEOUT 60)
endif()
unset(_src)
