# The Bangla spellings of common English words, made from their
# pronunciations, for the spell checker to accept.
set(_loans ${CMAKE_CURRENT_LIST_DIR}/loans)
add_library(zarvik_datagen_loans STATIC ${_loans}/loan_spelling.cpp)
target_include_directories(zarvik_datagen_loans PUBLIC ${_loans})
target_link_libraries(zarvik_datagen_loans PUBLIC zarvik_sources)
add_executable(zarvik-gen-loanwords ${_loans}/main.cpp)
target_link_libraries(zarvik-gen-loanwords PRIVATE zarvik_datagen_loans)
if(ZARVIK_BUILD_TESTS)
  add_executable(loan_spelling_test ${_loans}/loan_spelling_test.cpp)
  target_link_libraries(loan_spelling_test PRIVATE zarvik_datagen_loans GTest::gtest GTest::gtest_main)
  gtest_discover_tests(loan_spelling_test DISCOVERY_TIMEOUT 60)
endif()
unset(_loans)
