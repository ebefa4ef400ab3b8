# Run by CTest when it reads a tier's tests, after GoogleTest's discovery has
# named them: adds the `tsan` label to the tests defined in the tier's
# ThreadSanitizer files. Which file a test is defined in is what GoogleTest
# itself records (its JSON test list), so the selection follows the files,
# not the test names.
#
# Set by the include file tests/CMakeLists.txt writes for the tier:
#   tsan_tier        unit, gui or e2e
#   tsan_executable  the tier's program
#   tsan_list_file   where the program's JSON test list is kept between runs
#   tsan_entries     "<file glob>" or "<file glob> <GoogleTest filter>" each
#   tsan_tests       the CTest names discovery gave the tier's tests

if(NOT EXISTS "${tsan_list_file}" OR "${tsan_executable}" IS_NEWER_THAN "${tsan_list_file}")
    execute_process(
        COMMAND "${tsan_executable}" --gtest_list_tests "--gtest_output=json:${tsan_list_file}.part"
        OUTPUT_QUIET
        RESULT_VARIABLE result
        TIMEOUT 60)
    if(NOT result EQUAL 0 OR NOT EXISTS "${tsan_list_file}.part")
        file(REMOVE "${tsan_list_file}.part")
        message(FATAL_ERROR "Could not list the tests of ${tsan_executable} for the tsan label (${result})")
    endif()
    file(RENAME "${tsan_list_file}.part" "${tsan_list_file}")
endif()

# GoogleTest's wildcards (* and ?) as an anchored regular expression.
function(tsan_glob_to_regex glob out)
    string(REGEX REPLACE "([][.+()^$|\\{}])" "\\\\\\1" regex "${glob}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# Whether a name matches one of GoogleTest's ":"-separated patterns.
function(tsan_matches_any patterns name out)
    set(matches FALSE)
    string(REPLACE ":" ";" patterns "${patterns}")
    foreach(pattern IN LISTS patterns)
        tsan_glob_to_regex("${pattern}" regex)
        if(name MATCHES "${regex}")
            set(matches TRUE)
        endif()
    endforeach()
    set(${out} ${matches} PARENT_SCOPE)
endfunction()

# Whether a test name passes a GoogleTest filter: "positive[:...][-negative[:...]]".
function(tsan_filter_passes filter name out)
    set(positive "${filter}")
    set(negative "")
    string(FIND "${filter}" "-" dash)
    if(dash GREATER_EQUAL 0)
        string(SUBSTRING "${filter}" 0 ${dash} positive)
        math(EXPR after "${dash} + 1")
        string(SUBSTRING "${filter}" ${after} -1 negative)
    endif()
    if(positive STREQUAL "")
        set(positive "*")
    endif()
    tsan_matches_any("${positive}" "${name}" in_positive)
    tsan_matches_any("${negative}" "${name}" in_negative)
    if(in_positive AND NOT in_negative)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

file(READ "${tsan_list_file}" list_json)
string(JSON suite_count LENGTH "${list_json}" testsuites)
set(selected "")
if(suite_count GREATER 0)
    math(EXPR last_suite "${suite_count} - 1")
    foreach(s RANGE ${last_suite})
        string(JSON suite_json GET "${list_json}" testsuites ${s})
        string(JSON suite GET "${suite_json}" name)
        string(JSON test_count LENGTH "${suite_json}" testsuite)
        math(EXPR last_test "${test_count} - 1")
        foreach(t RANGE ${last_test})
            string(JSON test_json GET "${suite_json}" testsuite ${t})
            string(JSON name GET "${test_json}" name)
            string(JSON file GET "${test_json}" file)
            if(NOT file MATCHES "(^|/)${tsan_tier}/([^/]+)$")
                continue()
            endif()
            set(file_name "${CMAKE_MATCH_2}")

            set(in_tsan FALSE)
            foreach(entry IN LISTS tsan_entries)
                string(REGEX MATCH "^([^ ]+)( +(.*))?$" _ "${entry}")
                set(filter "${CMAKE_MATCH_3}")
                tsan_glob_to_regex("${CMAKE_MATCH_1}" file_regex)
                if(file_name MATCHES "${file_regex}")
                    if(filter STREQUAL "")
                        set(in_tsan TRUE)
                    else()
                        tsan_filter_passes("${filter}" "${suite}.${name}" in_tsan)
                    endif()
                    break()
                endif()
            endforeach()
            if(NOT in_tsan)
                continue()
            endif()

            # The name CTest shows, as GoogleTest's discovery makes it: a
            # numbered parameter is replaced by its value, a named one keeps
            # its name (the value follows after "  # GetParam() = ").
            string(JSON value ERROR_VARIABLE no_value GET "${test_json}" value_param)
            if(no_value STREQUAL "NOTFOUND" AND name MATCHES "^(.*)/[0-9]+$")
                set(name "${CMAKE_MATCH_1}/${value}")
            endif()
            string(REGEX REPLACE "^DISABLED_" "" suite "${suite}")
            string(REGEX REPLACE "^DISABLED_" "" name "${name}")
            list(APPEND selected "${suite}.${name}")
        endforeach()
    endforeach()
endif()

set(labelled "")
foreach(test IN LISTS tsan_tests)
    string(REGEX REPLACE "  # GetParam\\(\\) = .*$" "" key "${test}")
    list(FIND selected "${key}" index)
    if(index GREATER_EQUAL 0)
        list(APPEND labelled "${test}")
        list(REMOVE_ITEM selected "${key}")
    endif()
endforeach()

if(selected)
    string(REPLACE ";" "\n  " missing "${selected}")
    message(FATAL_ERROR "Tests of the ${tsan_tier} tier's ThreadSanitizer files that CTest does not know by these names:\n  ${missing}")
endif()

if(labelled)
    set_tests_properties(${labelled} PROPERTIES LABELS "${tsan_tier};tsan")
endif()
