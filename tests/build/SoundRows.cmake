cmake_minimum_required(VERSION 3.25)
# The table of sound effects (game/events/SoundEffects.h) refuses a row that would leave an effect silent: the
# writer of the effect list compiles with the table as it stands, and fails with each planted fault, each naming
# what is wrong (a row without its file or its sound, a sound the content's bank does not make, a row left out so
# that the next is not at its number). Run with -DCXX=<compiler> -DROOT=<tree> -DWORK=<scratch folder>.
set(table ${ROOT}/game/events/SoundEffects.h)
file(READ ${table} rows)

function(compile out_result out_text text)
  file(WRITE ${WORK}/game/events/SoundEffects.h "${text}")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK} -I${ROOT}
                          ${ROOT}/content/audio/SoundListWriter.cpp
                  RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

compile(result text "${rows}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the effect list's writer does not compile with the table as it stands:\n${text}")
endif()

# Each case: the text of a row, what replaces it, and a word of the diagnostic.
set(cases
  "\"audio/data/fx_tap\",           \"snd_sys_select.snr\")" "\"snd_sys_select.snr\")" "its file and a sound"
  "\"snd_sys_select.snr\")" "\"snd_sys_selected.snr\")" "one of the bank's"
  "FREE(                    8,  \"audio/data/fx_spare_b\",       \"snd_sys_jail_leave.snr\")" "" "its number")
set(failures "")
list(LENGTH cases length)
math(EXPR last "${length} - 1")
foreach(at RANGE 0 ${last} 3)
  math(EXPR with "${at} + 1")
  math(EXPR says "${at} + 2")
  list(GET cases ${at} row)
  list(GET cases ${with} planted)
  list(GET cases ${says} word)
  string(FIND "${rows}" "${row}" found)
  if(found EQUAL -1)
    string(APPEND failures "the table has no row with ${row}: the case is out of date\n")
    continue()
  endif()
  string(REPLACE "${row}" "${planted}" wrong "${rows}")
  compile(result text "${wrong}")
  if(result EQUAL 0)
    string(APPEND failures "a table with ${planted} in place of ${row} compiles\n")
  elseif(NOT text MATCHES "${word}")
    string(APPEND failures "a table with ${planted} in place of ${row} fails without naming ${word}:\n${text}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/game)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the table compiles, and each of its planted faults does not")
