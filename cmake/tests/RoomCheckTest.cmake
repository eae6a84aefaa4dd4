# The room check's cases: each configures the fixture tree (cmake/tests/rooms) with one case's
# links and compares what the configure answers. Run by ctest (cmake.room_check):
#   cmake -DWORK=<scratch folder> -P cmake/tests/RoomCheckTest.cmake
# A case passes when the configure succeeds ("passes") or fails with output that matches its
# pattern.
set(fixture ${CMAKE_CURRENT_LIST_DIR}/rooms)
if(NOT WORK)
  message(FATAL_ERROR "Give the scratch folder: -DWORK=<folder>.")
endif()

set(cases
  "down|passes"
  "up|base_lib \\(room base\\) links left_lib \\(room left\\)"
  "sideways|left_lib \\(room left\\) links right_lib \\(room right\\)"
  "interface|base_iface \\(room base\\) links top_lib \\(room top\\)"
  "handed on|base_user \\(room base\\) links base_lib -> left_lib \\(room left\\)"
  "kept private|passes"
  "include folder|base_lib \\(room base\\) includes left/include \\(room left\\)"
  "borrowed folders|base_lib \\(room base\\) includes the folders of right_lib \\(room right\\)"
  "stale allowance|base_lib no longer reaches left_lib"
  "no room|loose_lib \\(loose\\) stands in no room"
  "tests reach up|passes"
  "program down|passes"
  "program up|base_program \\(room base\\) links left_lib \\(room left\\)"
  "program include folder|base_program \\(room base\\) includes top/include \\(room top\\)")

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 case)
  list(GET entry 1 expected)
  string(REPLACE " " "_" folder "${case}")
  file(REMOVE_RECURSE ${WORK}/${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${folder} "-DCASE=${case}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake folds long messages; the pattern reads the text unfolded.
  string(REGEX REPLACE "\n +" " " output "${output}")
  if(expected STREQUAL "passes")
    if(NOT result EQUAL 0)
      string(APPEND failures "\n${case}: expected to pass, failed with:\n${output}")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "\n${case}: expected to fail with \"${expected}\", passed")
  elseif(NOT output MATCHES "${expected}")
    string(APPEND failures "\n${case}: expected \"${expected}\", got:\n${output}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Room check cases that went wrong:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "room check: ${count} cases as expected")
