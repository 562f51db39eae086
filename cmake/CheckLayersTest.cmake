# The layering test's own test: plants one fault at a time into a copy of src/ (or of the folder
# table) and expects CheckLayers.cmake to refuse it with the fault named, and to pass the
# unchanged copy and a sound downward include. The copy lives in a folder of its own that the
# run makes in the temporary folder ($TMPDIR, else /tmp) and removes at its end, so that runs
# side by side share nothing and none leaves anything behind.
#
#   cmake -DSOURCE_DIR=<src> -DTABLE=<build>/zl4_folders.cmake -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -DTABLE=<folder table> -P CheckLayersTest.cmake")
endif()
set(checker ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
execute_process(COMMAND mktemp -d -t zl4-layering-XXXXXXXX
                RESULT_VARIABLE rc OUTPUT_VARIABLE WORK ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY "${WORK}")
  message(FATAL_ERROR "no scratch folder could be made: ${err}")
endif()
# Removes the scratch folder, and only a folder of the name made above.
function(remove_work)
  if(WORK MATCHES "^/.+/zl4-layering-[A-Za-z0-9]+$" AND IS_DIRECTORY "${WORK}")
    file(REMOVE_RECURSE "${WORK}")
  endif()
endfunction()
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK}/src)
file(READ ${TABLE} table)

# One case a row: "<planted file>|<its #include>|<line added to the folder table>|<expected>",
# where an empty file plants nothing and an empty expectation means the check passes.
set(cases
  "|||"
  "mainwindow/operations/Planted.cpp|mainwindow/shell/frmMain.h||"
  "core/Planted.cpp|mainwindow/shell/frmMain.h||points up the layer order"
  "instrument/Planted.h|link/uclZmif.h||points up the layer order"
  "platform/db/Planted.cpp|platform/serial/SerialControl.h||points up the layer order"
  "logs/trend/Planted.cpp|platform/serial/SerialControl.h||which src/logs/trend does not link"
  "core/Planted.cpp|../link/uclZmif.h||climbs out of its folder"
  "core/Planted.cpp|support/FakeSerialControl.h||names no library folder"
  "stray/Planted.cpp|core/Vb.h||src/stray holds code but is no library"
  "core/ui/Planted.h|platform/ui/Ui.h||so src/core/ui links platform/ui PUBLIC"
  "||list(APPEND ZL4_PRIVATE_core mainwindow/shell)|src/core links mainwindow/shell, which is not below it"
  "||list(APPEND ZL4_PRIVATE_logs/trend platform/serial)|src/logs/trend links platform/serial but includes nothing of it"
  "||list(APPEND ZL4_PUBLIC_core/ui platform/ui)|src/core/ui links platform/ui PUBLIC, but only its .cpp files")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 planted)
  list(GET fields 1 include)
  list(GET fields 2 table_line)
  list(GET fields 3 expected)
  if(planted)
    file(WRITE ${WORK}/src/${planted} "#include \"${include}\"\n")
  endif()
  file(WRITE ${WORK}/table.cmake "${table}${table_line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/src -DTABLE=${WORK}/table.cmake -P ${checker}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(planted)
    file(REMOVE ${WORK}/src/${planted})
    if(planted MATCHES "^stray/")
      file(REMOVE_RECURSE ${WORK}/src/stray)
    endif()
  endif()
  set(what "'${planted}' including '${include}' ${table_line}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${what}: refused, but it keeps to the layers:\n${err}\n")
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${what}: passed, but it should be refused (${expected})\n")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "${what}: refused without naming '${expected}':\n${err}\n")
    endif()
  endif()
endforeach()

remove_work()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "Layering check: ${count} planted cases judged as expected")
