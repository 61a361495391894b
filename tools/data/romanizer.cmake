# The romanizer (Bangla back to roman spellings that the phonetic rules
# convert back) and the generators of the suffix and autocorrect maps.
add_library(zarvik_romanizer STATIC ${CMAKE_CURRENT_LIST_DIR}/romanize.cpp)
target_include_directories(zarvik_romanizer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zarvik_romanizer PUBLIC zarvik_core_internal_nodata)

add_executable(zarvik-romanize ${CMAKE_CURRENT_LIST_DIR}/romanize_main.cpp)
target_link_libraries(zarvik-romanize PRIVATE zarvik_romanizer)

# The suffix and autocorrect maps. They share the source generators'
# command-line frame and list readers.
set(_maps ${CMAKE_CURRENT_LIST_DIR}/maps)
add_library(zarvik_datagen_maps STATIC ${_maps}/lists.cpp ${_maps}/suffixes.cpp ${_maps}/autocorrect.cpp)
target_include_directories(zarvik_datagen_maps PUBLIC ${_maps})
target_link_libraries(zarvik_datagen_maps PUBLIC zarvik_romanizer zarvik_sources)

add_executable(zarvik-gen-suffixes ${_maps}/suffixes_main.cpp)
target_link_libraries(zarvik-gen-suffixes PRIVATE zarvik_datagen_maps)
add_executable(zarvik-gen-autocorrect ${_maps}/autocorrect_main.cpp)
target_link_libraries(zarvik-gen-autocorrect PRIVATE zarvik_datagen_maps)
unset(_maps)

if(ZARVIK_BUILD_TESTS)
  add_executable(romanize_test ${CMAKE_CURRENT_LIST_DIR}/tests/romanize_test.cpp)
  target_link_libraries(romanize_test PRIVATE zarvik_romanizer GTest::gtest GTest::gtest_main)
  gtest_discover_tests(romanize_test DISCOVERY_TIMEOUT 60)

  add_executable(maps_test ${CMAKE_CURRENT_LIST_DIR}/tests/maps_test.cpp)
  target_link_libraries(maps_test PRIVATE zarvik_datagen_maps GTest::gtest GTest::gtest_main)
  gtest_discover_tests(maps_test DISCOVERY_TIMEOUT 60)

  # The shipped maps, separate from the generators' tests on fixtures.
  add_executable(generated_maps_test ${CMAKE_CURRENT_LIST_DIR}/tests/generated_maps_test.cpp)
  target_link_libraries(generated_maps_test PRIVATE zarvik_datagen_maps GTest::gtest GTest::gtest_main)
  target_compile_definitions(generated_maps_test PRIVATE GENERATED_DIR="${ZARVIK_GENERATED_DIR}")
  gtest_discover_tests(generated_maps_test DISCOVERY_TIMEOUT 60)
endif()
