# Run by CTest (see TestGroups.cmake): lists a test program's cases and writes the CTest file that
# runs them in groups.

# A case run once per database engine is the same test twice; only such a repeated suffix splits
# a suite, so that a table of single cases ("Case/one_page") stays one group.
function(_korvane_group_key suite case out)
  set(key "${suite}")
  if(case MATCHES "/([^/]+)$")
    set(suffix "${CMAKE_MATCH_1}")
    if(suffix STREQUAL "Sqlite" OR suffix STREQUAL "PostgreSQL")
      set(key "${suite}/${suffix}")
    endif()
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

function(korvane_discover_test_groups target program workdir list_file)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${workdir}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listing
                  ERROR_VARIABLE errors
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} could not list its tests (${result}):\n${listing}\n${errors}")
  endif()

  string(REPLACE ";" "\\;" listing "${listing}")
  string(REGEX REPLACE "\r?\n" ";" lines "${listing}")
  set(suite "")
  set(keys "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  #.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      # gtest leaves disabled cases out unless asked; so does a group.
      if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_" OR case MATCHES "^DISABLED_")
        continue()
      endif()
      _korvane_group_key("${suite}" "${case}" key)
      string(MAKE_C_IDENTIFIER "${key}" id)
      if(NOT DEFINED cases_${id})
        list(APPEND keys "${key}")
        set(cases_${id} "")
      endif()
      list(APPEND cases_${id} "${suite}.${case}")
    endif()
  endforeach()

  set(content "")
  foreach(key IN LISTS keys)
    string(MAKE_C_IDENTIFIER "${key}" id)
    list(LENGTH cases_${id} count)
    string(REPLACE ";" ":" filter "${cases_${id}}")
    # A case on the server costs several times one on a file; CTest starts the costly groups first.
    set(cost ${count})
    if(key MATCHES "/PostgreSQL$")
      math(EXPR cost "${count} * 5")
    endif()
    set(name "${target}.${key}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] "
      "ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${cost} LABELS ${target})\n")
  endforeach()
  if(content STREQUAL "")
    string(APPEND content "# ${target} lists no test\n")
  endif()
  file(WRITE "${list_file}" "${content}")
endfunction()
