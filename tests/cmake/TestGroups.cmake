# korvane_add_test_groups(<target>): registers the cases of a Google Test program with CTest, a
# group of cases to a process. A process of its own for each case paid Qt's start-up thousands of
# times over; a whole program in one process leaves the cores idle behind its slowest suite. A
# group is a suite, or a suite on one database engine when its cases are run once for each
# ("Case/Sqlite", "Case/PostgreSQL"). Each case keeps its name: a group's output names every case
# it ran, and `ctest -R` finds a group by its suite's name.
#
# The cases are listed when CTest starts, after the program was built (as gtest's own PRE_TEST
# discovery does), so the groups follow the sources without configuring again.
function(korvane_add_test_groups target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  set(discover "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestGroupsDiscover.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
if(EXISTS \"\${program}\")
  if(NOT EXISTS [==[${list_file}]==] OR
     NOT [==[${list_file}]==] IS_NEWER_THAN \"\${program}\" OR
     NOT [==[${list_file}]==] IS_NEWER_THAN [==[${discover}]==])
    include([==[${discover}]==])
    korvane_discover_test_groups([==[${target}]==] \"\${program}\" [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                                 [==[${list_file}]==])
  endif()
  include([==[${list_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
