add_library(zarvik_spell_datagen STATIC ${CMAKE_CURRENT_LIST_DIR}/spell/spell_data.cpp)
target_include_directories(zarvik_spell_datagen PUBLIC ${CMAKE_CURRENT_LIST_DIR}/spell)
target_link_libraries(zarvik_spell_datagen PUBLIC zarvik_core_internal_nodata PkgConfig::RE2)

add_executable(zarvik-gen-spell-data ${CMAKE_CURRENT_LIST_DIR}/spell/main.cpp)
target_link_libraries(zarvik-gen-spell-data PRIVATE zarvik_spell_datagen)

if(ZARVIK_BUILD_TESTS)
  add_executable(spell_datagen_test ${CMAKE_CURRENT_LIST_DIR}/spell/spell_data_test.cpp)
  target_link_libraries(spell_datagen_test PRIVATE zarvik_spell_datagen GTest::gtest GTest::gtest_main)
  gtest_discover_tests(spell_datagen_test DISCOVERY_TIMEOUT 60)
endif()
