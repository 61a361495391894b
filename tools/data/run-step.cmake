# cmake -DLOG=FILE -P run-step.cmake -- PROGRAM ARG...
# Runs one data generator with its messages kept in LOG: a build shows them
# only when the step fails.
set(command)
set(after_dashes OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(after_dashes ON)
  endif()
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_FILE "${LOG}" OUTPUT_QUIET)
if(NOT status EQUAL 0)
  file(READ "${LOG}" messages)
  message(FATAL_ERROR "${messages}\n${command}: ${status} (messages in ${LOG})")
endif()
