# The compiled-in word model (model.zvklm) from the dictionary, the running
# text and the romanizer.
set(_model ${CMAKE_CURRENT_LIST_DIR}/model)
add_library(zarvik_datagen_model STATIC ${_model}/model_builder.cpp)
target_include_directories(zarvik_datagen_model PUBLIC ${_model})
find_package(Threads REQUIRED)
target_link_libraries(zarvik_datagen_model PUBLIC zarvik_romanizer zarvik_sources PRIVATE Threads::Threads)

add_executable(zarvik-gen-model ${_model}/main.cpp)
target_link_libraries(zarvik-gen-model PRIVATE zarvik_datagen_model)

if(ZARVIK_BUILD_TESTS)
  add_executable(model_builder_test ${_model}/model_builder_test.cpp)
  target_link_libraries(model_builder_test PRIVATE zarvik_datagen_model GTest::gtest GTest::gtest_main)
  gtest_discover_tests(model_builder_test DISCOVERY_TIMEOUT 60)
endif()
unset(_model)

# Gazetteer rows from the place names of iso-codes and CLDR, spelt by the
# romanizer.
set(_places ${CMAKE_CURRENT_LIST_DIR}/places)
add_library(zarvik_datagen_places STATIC ${_places}/places.cpp)
target_include_directories(zarvik_datagen_places PUBLIC ${_places})
target_link_libraries(zarvik_datagen_places PUBLIC zarvik_romanizer zarvik_sources)
add_executable(zarvik-gen-places ${_places}/places_main.cpp)
target_link_libraries(zarvik-gen-places PRIVATE zarvik_datagen_places)
if(ZARVIK_BUILD_TESTS)
  add_executable(places_test ${_places}/places_test.cpp)
  target_link_libraries(places_test PRIVATE zarvik_datagen_places GTest::gtest GTest::gtest_main)
  gtest_discover_tests(places_test DISCOVERY_TIMEOUT 60)
endif()
unset(_places)
