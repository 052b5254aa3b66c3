// Put in front of every unit test compiled to wasm (-include): gtest has no
// death tests there (a test program cannot fork under node), so each death
// test logs that it was not run and the test goes on (its exit predicate
// is not even compiled).
#pragma once

#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST
#define EXPECT_DEATH(statement, regex) GTEST_UNSUPPORTED_DEATH_TEST(statement, regex, )
#define ASSERT_DEATH(statement, regex) GTEST_UNSUPPORTED_DEATH_TEST(statement, regex, return )
#define EXPECT_EXIT(statement, predicate, regex) GTEST_UNSUPPORTED_DEATH_TEST(statement, regex, )
#define ASSERT_EXIT(statement, predicate, regex)                                                   \
    GTEST_UNSUPPORTED_DEATH_TEST(statement, regex, return )
#endif
