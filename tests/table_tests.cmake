# Registers the tests of one test program with CTest, a table (every case of a
# parameterised test) as one test: its cases take milliseconds, while a
# process of its own costs some forty under the sanitizers. Run by CTest
# before the tests, and again whenever the program is newer than the list.
#
# In: TEST_PROGRAM, TEST_LIST_FILE, TEST_WORKING_DIR, TEST_ENVIRONMENT,
#     TEST_TIMEOUT.

function(kx_bracket text out)
    set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

function(kx_write_table_tests)
    execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
        WORKING_DIRECTORY "${TEST_WORKING_DIR}"
        TIMEOUT 60
        OUTPUT_VARIABLE listing
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not list the tests of ${TEST_PROGRAM}: ${result}\n${listing}")
    endif()

    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(names)
    set(suite)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #]+)\\.( *#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ #]+)")
            set(test "${CMAKE_MATCH_1}")
            if(test MATCHES "^(.*)/[^/]+$")
                # Prefix/Suite.Test/Case: the table is Prefix/Suite.Test.
                list(APPEND names "${suite}.${CMAKE_MATCH_1}/*")
            else()
                list(APPEND names "${suite}.${test}")
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)

    kx_bracket("${TEST_PROGRAM}" program)
    kx_bracket("${TEST_WORKING_DIR}" folder)
    kx_bracket("${TEST_ENVIRONMENT}" environment)
    set(script "")
    foreach(filter IN LISTS names)
        string(REGEX REPLACE "/\\*$" "" name "${filter}")
        kx_bracket("${name}" quotedName)
        kx_bracket("--gtest_filter=${filter}" quotedFilter)
        string(APPEND script "add_test(${quotedName} ${program} ${quotedFilter})\n")
        string(APPEND script "set_tests_properties(${quotedName} PROPERTIES WORKING_DIRECTORY ${folder}"
                             " ENVIRONMENT ${environment} TIMEOUT ${TEST_TIMEOUT})\n")
        # A single test that skips is reported skipped; a table is not, as
        # its other cases ran.
        if(NOT filter MATCHES "/\\*$")
            string(APPEND script "set_tests_properties(${quotedName} PROPERTIES"
                                 " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        endif()
    endforeach()
    file(WRITE "${TEST_LIST_FILE}" "${script}")
endfunction()

kx_write_table_tests()
