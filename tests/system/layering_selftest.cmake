# Proves that the layering check catches what it is for: on a copy of the program's folders it
# must pass untouched, and fail, naming the place, on each reach-up put into the copy.
# Usage: cmake -DSOURCE_DIR=<source root> -DWORK_DIR=<scratch folder> -P layering_selftest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/layering.cmake)
file(STRINGS ${SOURCE_DIR}/CMakeLists.txt lines REGEX "^add_subdirectory\\(")
set(folders)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^add_subdirectory\\(([^) /]+).*" "\\1" folder "${line}")
    list(APPEND folders ${folder})
endforeach()
list(REMOVE_DUPLICATES folders)
list(REMOVE_ITEM folders tests bench)

function(fresh_copy)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    file(COPY ${SOURCE_DIR}/ARCHITECTURE.md ${SOURCE_DIR}/CMakeLists.txt DESTINATION ${WORK_DIR})
    foreach(folder IN LISTS folders)
        file(COPY ${SOURCE_DIR}/${folder} DESTINATION ${WORK_DIR}
            FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp" PATTERN "CMakeLists.txt")
    endforeach()
endfunction()

function(run_check out_result out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${check}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    set(${out_result} ${result} PARENT_SCOPE)
    # CMake wraps its messages: compare with the blanks folded.
    string(REGEX REPLACE "[ \n]+" " " text "${output}${errors}")
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
fresh_copy()
run_check(result text)
if(NOT result EQUAL 0)
    message(SEND_ERROR "the untouched copy fails the check:\n${text}")
    math(EXPR failures "${failures} + 1")
endif()

# file to change | line added | what the check must name
set(cases
    "editor/reachup.h|#include \"scheduler/scheduler.h\"|reaches from editor into scheduler,"
    "platform/reachup.h|#include \"reminders/clock.h\"|reaches from platform into reminders,"
    "dialogs/reachup.cpp|#include \"scheduler/alarmwindows/signalwindow.h\"|reaches from dialogs into scheduler/alarmwindows,"
    "editor/CMakeLists.txt|target_link_libraries(klokkavard_editor PRIVATE klokkavard_scheduler)|klokkavard_scheduler reaches from editor into scheduler,"
    "chrome/reachup.h|#include \"nowhere/thing.h\"|nowhere/thing.h is in no folder of the layer table")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    list(GET parts 2 expected)
    fresh_copy()
    file(APPEND ${WORK_DIR}/${file} "\n${line}\n")
    run_check(result text)
    string(FIND "${text}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
        message(SEND_ERROR "${file} with ${line}: the check did not fail naming \"${expected}\":\n${text}")
        math(EXPR failures "${failures} + 1")
    else()
        message(STATUS "caught: ${file}: ${expected}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures EQUAL 0)
    message(STATUS "PASS: the layering check passes the untouched folders and catches each reach-up")
endif()
