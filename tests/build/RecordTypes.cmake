cmake_minimum_required(VERSION 3.25)
# A record posted or taken as another type than its event's row (game/events/EventRecords.h) does not compile:
# the fixture compiles as it stands, and fails in each of its wrong cases, each naming what is wrong. Run with
# -DCXX=<compiler> -DROOT=<tree> -DFIXTURE=<header>.
function(compile out_result out_text)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -x c++ -I${ROOT} ${ARGN} ${FIXTURE}
                  RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

compile(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture does not compile as it stands:\n${text}")
endif()
# Each wrong case with a word its diagnostic holds: the wrong type, the event without a row, the queue's word.
set(words TradeData 10008 enqueueEvent TradeData)
set(failures "")
foreach(n 1 2 3 4)
  math(EXPR at "${n} - 1")
  list(GET words ${at} word)
  compile(result text -DQV_WRONG_RECORD=${n})
  if(result EQUAL 0)
    string(APPEND failures "case ${n} compiles\n")
  elseif(NOT text MATCHES "${word}")
    string(APPEND failures "case ${n} fails without naming ${word}:\n${text}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the fixture compiles, and each of its 4 wrong records does not")
