if(EXISTS "/work/wt/perf/build-tsan/tests/dict_test")
  if(NOT EXISTS "/work/wt/perf/build-tsan/tests/dict_test[1]_tests.cmake" OR
     NOT "/work/wt/perf/build-tsan/tests/dict_test[1]_tests.cmake" IS_NEWER_THAN "/work/wt/perf/build-tsan/tests/dict_test" OR
     NOT "/work/wt/perf/build-tsan/tests/dict_test[1]_tests.cmake" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("/usr/share/cmake-3.25/Modules/GoogleTestAddTests.cmake")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/work/wt/perf/build-tsan/tests/dict_test]==]
      TEST_EXECUTOR [==[]==]
      TEST_WORKING_DIR [==[/work/wt/perf/build-tsan/tests]==]
      TEST_EXTRA_ARGS [==[]==]
      TEST_PROPERTIES [==[TIMEOUT;300;ENVIRONMENT;GTEST_DEATH_TEST_STYLE=threadsafe]==]
      TEST_PREFIX [==[]==]
      TEST_SUFFIX [==[]==]
      TEST_FILTER [==[]==]
      NO_PRETTY_TYPES [==[FALSE]==]
      NO_PRETTY_VALUES [==[FALSE]==]
      TEST_LIST [==[dict_test_TESTS]==]
      CTEST_FILE [==[/work/wt/perf/build-tsan/tests/dict_test[1]_tests.cmake]==]
      TEST_DISCOVERY_TIMEOUT [==[60]==]
      TEST_XML_OUTPUT_DIR [==[]==]
    )
  endif()
  include("/work/wt/perf/build-tsan/tests/dict_test[1]_tests.cmake")
else()
  add_test(dict_test_NOT_BUILT dict_test_NOT_BUILT)
endif()
