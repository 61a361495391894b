# The linguistic data the engine embeds, made by the build from the records
# of data/sources/ and our own lists in this folder: offline, deterministic,
# each step remade only when one of its inputs changed. The outputs go to
# ZARVIK_GENERATED_DIR; the step's messages to <step>.log beside them.
set(_out ${ZARVIK_GENERATED_DIR})
set(_src ${PROJECT_SOURCE_DIR}/data/sources)
set(_ours ${CMAKE_CURRENT_LIST_DIR})
set(_run ${CMAKE_CURRENT_LIST_DIR}/run-step.cmake)
file(MAKE_DIRECTORY ${_out})
set(ZARVIK_DATA_OUTPUTS)
set(ZARVIK_DATA_SCRIPT)

# zarvik_data_step(NAME PROGRAM target OUTPUTS file... INPUTS file... ARGS arg...)
# OUTPUTS are names in the output folder; @OUT@ in INPUTS and ARGS stands for
# that folder. The step is also written into the script that the
# reproducibility test runs into a second folder.
function(zarvik_data_step name)
  cmake_parse_arguments(S "" "PROGRAM" "OUTPUTS;INPUTS;ARGS" ${ARGN})
  set(outputs)
  foreach(o IN LISTS S_OUTPUTS)
    list(APPEND outputs ${_out}/${o})
  endforeach()
  string(REPLACE "@OUT@" "${_out}" inputs "${S_INPUTS}")
  string(REPLACE "@OUT@" "${_out}" args "${S_ARGS}")
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DLOG=${_out}/${name}.log -P ${_run} -- $<TARGET_FILE:${S_PROGRAM}> ${args}
    DEPENDS ${S_PROGRAM} ${inputs} ${_run}
    COMMENT "Making the data: ${S_OUTPUTS}"
    VERBATIM)
  set(line "step(${name} \"$<TARGET_FILE:${S_PROGRAM}>\"")
  foreach(a IN LISTS S_ARGS)
    string(REPLACE "@OUT@" "\${OUT}" a "${a}")
    string(APPEND line " \"${a}\"")
  endforeach()
  set(ZARVIK_DATA_SCRIPT "${ZARVIK_DATA_SCRIPT}${line})\n" PARENT_SCOPE)
  set(ZARVIK_DATA_OUTPUTS ${ZARVIK_DATA_OUTPUTS} ${S_OUTPUTS} PARENT_SCOPE)
endfunction()

# The running text and the catalogues' word pairs. The order of the files is
# the order the text is read in (a line is kept where it first appears).
set(_catalogues libreoffice-l10n-bn vlc-l10n klavaro iso-codes-3166-1 iso-codes-639-2 iso-codes-4217 iso-codes-15924)
set(_texts firefox-esr-l10n-bn klavaro-paragraphs)
set(_args)
set(_inputs)
foreach(c IN LISTS _catalogues)
  list(APPEND _args --catalogue ${_src}/${c}.tsv)
  list(APPEND _inputs ${_src}/${c}.tsv)
endforeach()
foreach(t IN LISTS _texts)
  list(APPEND _args --text ${_src}/${t}.tsv)
  list(APPEND _inputs ${_src}/${t}.tsv)
endforeach()
zarvik_data_step(corpus PROGRAM zarvik-corpus
  OUTPUTS corpus.txt pairs.tsv
  INPUTS ${_inputs}
  ARGS --corpus @OUT@/corpus.txt --pairs @OUT@/pairs.tsv ${_args})

# Our gazetteer lists: names with the roman spellings people type for them.
file(GLOB _gazetteer CONFIGURE_DEPENDS ${_ours}/gazetteer/*.tsv)
list(SORT _gazetteer)
set(_names)
foreach(f IN LISTS _gazetteer)
  list(APPEND _names --names ${f})
endforeach()

# The place names of iso-codes and CLDR as gazetteer rows, with the
# romanizer's spellings and the English names people know them by.
zarvik_data_step(places PROGRAM zarvik-gen-places
  OUTPUTS places.tsv
  INPUTS ${_src}/iso-codes-3166-1.tsv ${_src}/iso-3166-2-bn.tsv ${_src}/cldr-bn-places.tsv
  ARGS --iso-3166-1 ${_src}/iso-codes-3166-1.tsv --iso-3166-2 ${_src}/iso-3166-2-bn.tsv
       --cldr ${_src}/cldr-bn-places.tsv --out @OUT@/places.tsv)

# The Bangla spellings of the common English words, from their
# pronunciations; the log tells how many of our own loanwords they hold.
zarvik_data_step(loanwords PROGRAM zarvik-gen-loanwords
  OUTPUTS loanword-spellings.tsv
  INPUTS ${_src}/english-pronunciations.tsv ${_ours}/loanwords.tsv
  ARGS --pronunciations ${_src}/english-pronunciations.tsv --check ${_ours}/loanwords.tsv
       --out @OUT@/loanword-spellings.tsv)

zarvik_data_step(dictionary PROGRAM zarvik-dictionary
  OUTPUTS dictionary.json misspellings.tsv weak-words.txt unattested-words.txt older-spellings.tsv spelling-fixes.txt
          unoffered-words.txt unoffered-filter.bin spelling-slips.txt spelling-slips-filter.bin
  INPUTS ${_src}/hunspell-bn.txt ${_src}/tesseract-ocr-ben.txt ${_src}/tesseract-ocr-script-beng.txt
         ${_ours}/extra-words.txt ${_ours}/everyday-words.txt ${_ours}/blocked-words.txt
         ${_ours}/tatsama-spellings.txt ${_ours}/misspellings.tsv ${_ours}/distinct-words.txt
         ${_ours}/loanwords.tsv ${_ours}/everyday-text.txt ${_ours}/written-text.txt ${_ours}/accepted-text.txt
         ${_ours}/spelling-fixes.txt
         @OUT@/corpus.txt
         ${_gazetteer} @OUT@/places.tsv @OUT@/loanword-spellings.tsv
  ARGS --hunspell ${_src}/hunspell-bn.txt
       --tesseract ${_src}/tesseract-ocr-ben.txt
       --script ${_src}/tesseract-ocr-script-beng.txt
       --ours ${_ours}/extra-words.txt
       --everyday ${_ours}/everyday-words.txt
       --blocked ${_ours}/blocked-words.txt
       --tatsama ${_ours}/tatsama-spellings.txt
       --misspellings ${_ours}/misspellings.tsv
       --distinct ${_ours}/distinct-words.txt
       --corpus @OUT@/corpus.txt
       --out @OUT@/dictionary.json
       --misspellings-out @OUT@/misspellings.tsv
       --weak-out @OUT@/weak-words.txt --unattested-out @OUT@/unattested-words.txt
       --loanwords ${_ours}/loanwords.tsv
       --everyday-text ${_ours}/everyday-text.txt
       --written-text ${_ours}/written-text.txt
       --accepted-text ${_ours}/accepted-text.txt
       --older-out @OUT@/older-spellings.tsv
       --fixes ${_ours}/spelling-fixes.txt
       --fixes-out @OUT@/spelling-fixes.txt
       --places @OUT@/places.tsv
       --unoffered-out @OUT@/unoffered-words.txt
       --unoffered-filter-out @OUT@/unoffered-filter.bin
       --slips-out @OUT@/spelling-slips.txt
       --slips-filter-out @OUT@/spelling-slips-filter.bin
       --made-loanwords @OUT@/loanword-spellings.tsv
       ${_names})

zarvik_data_step(english-words PROGRAM zarvik-english-words
  OUTPUTS english-words.json
  INPUTS ${_ours}/loanwords.tsv ${_src}/cldr-annotations.tsv @OUT@/pairs.tsv @OUT@/dictionary.json
  ARGS --own ${_ours}/loanwords.tsv --pairs @OUT@/pairs.tsv --cldr ${_src}/cldr-annotations.tsv
       --dictionary @OUT@/dictionary.json --out @OUT@/english-words.json)

# The suffix map from our list of ending pieces; the autocorrect map from the
# English word list and our lists of ordinals, domain endings and
# misspellings (loanwords marked to come after a Bangla word are left out).
zarvik_data_step(suffixes PROGRAM zarvik-gen-suffixes
  OUTPUTS suffixes.json
  INPUTS ${_ours}/suffix-parts.txt
  ARGS --parts ${_ours}/suffix-parts.txt --out @OUT@/suffixes.json)
zarvik_data_step(autocorrect PROGRAM zarvik-gen-autocorrect
  OUTPUTS autocorrect.json
  INPUTS @OUT@/english-words.json ${_ours}/autocorrect-ordinals.txt ${_ours}/autocorrect-domains.txt
         ${_ours}/autocorrect-misspellings.txt
  ARGS --english @OUT@/english-words.json --list ${_ours}/autocorrect-ordinals.txt
       --list ${_ours}/autocorrect-domains.txt --list ${_ours}/autocorrect-misspellings.txt
       --out @OUT@/autocorrect.json)

# The spell checker's patterns, built from the dictionary-search rules.
zarvik_data_step(spell-data PROGRAM zarvik-gen-spell-data
  OUTPUTS spell-data.json
  INPUTS ${PROJECT_SOURCE_DIR}/data/regex-patterns.json
  ARGS ${PROJECT_SOURCE_DIR}/data/regex-patterns.json @OUT@/spell-data.json)

# The word model from the dictionary and the running text, with roman keys
# from the romanizer; the engine's excluded words, the block list and the
# wrong forms of the misspellings stay out of it.
zarvik_data_step(model PROGRAM zarvik-gen-model
  OUTPUTS model.zvklm
  INPUTS @OUT@/dictionary.json @OUT@/corpus.txt ${PROJECT_SOURCE_DIR}/data/excluded-words.txt
         ${_ours}/blocked-words.txt @OUT@/misspellings.tsv ${_ours}/everyday-words.txt
         ${_ours}/everyday-text.txt ${_ours}/written-text.txt ${_ours}/accepted-text.txt
         @OUT@/weak-words.txt @OUT@/unattested-words.txt ${_gazetteer} @OUT@/places.tsv
  ARGS --dictionary @OUT@/dictionary.json --corpus @OUT@/corpus.txt
       --excluded ${PROJECT_SOURCE_DIR}/data/excluded-words.txt --blocked ${_ours}/blocked-words.txt
       --misspellings @OUT@/misspellings.tsv --everyday ${_ours}/everyday-words.txt
       --everyday-text ${_ours}/everyday-text.txt --weak @OUT@/weak-words.txt
       --unattested @OUT@/unattested-words.txt ${_names}
       --written-text ${_ours}/written-text.txt --accepted-text ${_ours}/accepted-text.txt
       --places @OUT@/places.tsv --out @OUT@/model.zvklm)

set(_all)
foreach(o IN LISTS ZARVIK_DATA_OUTPUTS)
  list(APPEND _all ${_out}/${o})
endforeach()
add_custom_target(zarvik-data ALL DEPENDS ${_all})

# The reproducibility test's script: every step again into OUT, then each
# output compared byte for byte with the build's.
string(REPLACE ";" " " _names "${ZARVIK_DATA_OUTPUTS}")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/remake-data.cmake CONTENT
"# Made by tools/data/generate.cmake: makes the data again into OUT and
# compares it with the build's (cmake -DOUT=folder -P remake-data.cmake).
file(REMOVE_RECURSE \${OUT})
file(MAKE_DIRECTORY \${OUT})
function(step name)
  execute_process(COMMAND \${ARGN} RESULT_VARIABLE status ERROR_FILE \${OUT}/\${name}.log OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"step \${name} failed: \${status} (see \${OUT}/\${name}.log)\")
  endif()
endfunction()
${ZARVIK_DATA_SCRIPT}set(differ)
foreach(name ${_names})
  execute_process(COMMAND \${CMAKE_COMMAND} -E compare_files ${_out}/\${name} \${OUT}/\${name} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differ \${name})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR \"a second run made other bytes: \${differ}\")
endif()
message(STATUS \"${_names}: the same bytes twice\")
")

if(ZARVIK_BUILD_TESTS)
  add_test(NAME data_reproducible
    COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/data-again -P ${CMAKE_CURRENT_BINARY_DIR}/remake-data.cmake)
endif()
unset(_all)
unset(_names)
unset(_args)
unset(_inputs)
