# The Bangla spellings of common English words, made from their
# pronunciations, for the spell checker to accept.
zarvik_data_generator(loans DIR ${CMAKE_CURRENT_LIST_DIR}/loans
  SOURCES loan_spelling.cpp LINK PUBLIC zarvik_sources
  PROGRAM zarvik-gen-loanwords MAIN main.cpp TEST loan_spelling_test.cpp)
