# The compiled-in word model (model.zvklm) from the dictionary, the running
# text and the romanizer.
find_package(Threads REQUIRED)
zarvik_data_generator(model DIR ${CMAKE_CURRENT_LIST_DIR}/model
  SOURCES model_builder.cpp LINK PUBLIC zarvik_romanizer zarvik_sources PRIVATE Threads::Threads
  PROGRAM zarvik-gen-model MAIN main.cpp TEST model_builder_test.cpp)

# Gazetteer rows from the place names of iso-codes and CLDR, spelt by the
# romanizer.
zarvik_data_generator(places DIR ${CMAKE_CURRENT_LIST_DIR}/places
  SOURCES places.cpp LINK PUBLIC zarvik_romanizer zarvik_sources
  PROGRAM zarvik-gen-places MAIN places_main.cpp TEST places_test.cpp)
