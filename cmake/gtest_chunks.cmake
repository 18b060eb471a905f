# Run after a test program's link (cmake -P): lists its cases and writes a ctest file whose entries
# each run up to CHUNK consecutive cases of one suite in one process, named "Suite/1", "Suite/2",
# ... in the program's order. The entry's command names its cases in its filter; a failing case is
# named by the program's own output (ctest --output-on-failure).
#
# Takes: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_FILTER (a gtest filter for the listing, may be
# empty), TEST_PROCESSORS, CHUNK, CTEST_FILE, DISCOVERY_TIMEOUT.
cmake_minimum_required(VERSION 3.25)

set(filter)
if(TEST_FILTER)
  set(filter "--gtest_filter=${TEST_FILTER}")
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${filter}
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()
if(output MATCHES ";")
  message(FATAL_ERROR "The case list of ${TEST_EXECUTABLE} holds a \";\"")
endif()

set(script "")
set(suite "")
set(chunk_cases "")
set(chunk_size 0)
set(chunk_number 0)

# Writes the entry for the cases gathered so far.
macro(flush_chunk)
  if(chunk_size GREATER 0)
    math(EXPR chunk_number "${chunk_number} + 1")
    string(REPLACE ";" ":" chunk_filter "${chunk_cases}")
    set(name "${suite}/${chunk_number}")
    if(chunk_size EQUAL 1)
      set(skipped "1 test,")
    else()
      set(skipped "${chunk_size} tests,")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${chunk_filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\""
      " PROCESSORS ${TEST_PROCESSORS} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] ${skipped} listed below]==])\n")
    set(chunk_cases "")
    set(chunk_size 0)
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "[][:*?\"]")
    message(FATAL_ERROR "A case name of ${TEST_EXECUTABLE} holds a character that a filter or a ctest file cannot carry: ${line}")
  endif()
  if(NOT line MATCHES "^  ")
    # A suite line: "Suite." (a parameterised suite's comment is gone with the "#" part).
    flush_chunk()
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    set(chunk_number 0)
  else()
    string(STRIP "${line}" case)
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
      continue()
    endif()
    list(APPEND chunk_cases "${suite}.${case}")
    math(EXPR chunk_size "${chunk_size} + 1")
    if(chunk_size EQUAL CHUNK)
      flush_chunk()
    endif()
  endif()
endforeach()
flush_chunk()

file(WRITE "${CTEST_FILE}" "${script}")
