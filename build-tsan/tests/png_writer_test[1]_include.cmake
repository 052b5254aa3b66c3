if(EXISTS "/work/wt/perf/build-tsan/tests/png_writer_test")
  if(NOT EXISTS "/work/wt/perf/build-tsan/tests/png_writer_test[1]_tests.cmake" OR
     NOT "/work/wt/perf/build-tsan/tests/png_writer_test[1]_tests.cmake" IS_NEWER_THAN "/work/wt/perf/build-tsan/tests/png_writer_test" OR
     NOT "/work/wt/perf/build-tsan/tests/png_writer_test[1]_tests.cmake" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("/usr/share/cmake-3.25/Modules/GoogleTestAddTests.cmake")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/work/wt/perf/build-tsan/tests/png_writer_test]==]
      TEST_EXECUTOR [==[]==]
      TEST_WORKING_DIR [==[/work/wt/perf/build-tsan/tests]==]
      TEST_EXTRA_ARGS [==[]==]
      TEST_PROPERTIES [==[TIMEOUT;300;ENVIRONMENT;GTEST_DEATH_TEST_STYLE=threadsafe]==]
      TEST_PREFIX [==[]==]
      TEST_SUFFIX [==[]==]
      TEST_FILTER [==[]==]
      NO_PRETTY_TYPES [==[FALSE]==]
      NO_PRETTY_VALUES [==[FALSE]==]
      TEST_LIST [==[png_writer_test_TESTS]==]
      CTEST_FILE [==[/work/wt/perf/build-tsan/tests/png_writer_test[1]_tests.cmake]==]
      TEST_DISCOVERY_TIMEOUT [==[60]==]
      TEST_XML_OUTPUT_DIR [==[]==]
    )
  endif()
  include("/work/wt/perf/build-tsan/tests/png_writer_test[1]_tests.cmake")
else()
  add_test(png_writer_test_NOT_BUILT png_writer_test_NOT_BUILT)
endif()
