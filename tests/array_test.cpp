/*
 * Pins down how Array grows, removes, copies and checks its arguments. Each test builds its own
 * arrays and shares only the header path that the expected assertion messages name. Elements are
 * String where a stale or shared copy would show up as wrong text, and int where only counts and
 * indices matter.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ruk/base/array.h"
#include "ruk/base/string.h"
#include "support/death.h"

using ruk::Array;
using ruk::String;
using ruk_test::AssertLine;
using ruk_test::AssertMessage;

namespace
{

char const array_h[] = "ruk/base/array.h";

} // namespace

TEST(Array, GrowsBy13Over8Plus8)
{
    Array<int> a;
    std::vector<int> capacities;
    for (int i = 0; i < 132; ++i)
    {
        a.Push(i);
        if (capacities.empty() || capacities.back() != a.Reserved())
            capacities.push_back(a.Reserved());
    }
    // Each step is old * 13 / 8 + 8 in whole numbers: 21 gives 34 + 8 = 42. The 132nd push
    // overflows 131 and forces the last step to 220.
    EXPECT_EQ(capacities, (std::vector<int>{ 8, 21, 42, 76, 131, 220 }));
    for (int i = 0; i < 132; ++i)
        EXPECT_EQ(a[i], i);
}

TEST(Array, PushOfOwnElementSurvivesGrowth)
{
    Array<String> a;
    for (int i = 0; i < 8; ++i)
        a.Push(String::Printf("element %d", i));
    // Storage must be exactly full here, or the next push would not reallocate and the test would
    // prove nothing.
    ASSERT_EQ(a.Reserved(), 8);
    a.Push(a[3]); // grows while the argument lives in the old storage
    EXPECT_EQ(a.Last(), "element 3");
    EXPECT_EQ(a.Count(), 9);
}

TEST(Array, RemovePopResizeNeverShrinkStorage)
{
    Array<String> a;
    for (char const *s : { "a", "b", "c", "d", "e" })
        a.Push(s);
    a.Remove(1, 2);
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[1], "d");
    EXPECT_EQ(a[2], "e");
    EXPECT_EQ(a.Pop(), "e");
    a.Remove(a.Count(), 0); // allowed, changes nothing
    EXPECT_EQ(a.Count(), 2);
    a.Resize(4, String("x"));
    EXPECT_EQ(a[3], "x");
    a.Resize(1);
    EXPECT_EQ(a.Count(), 1);
    // Still the 8 slots the first push reserved, though the count went 5, 3, 2, 4, 1.
    EXPECT_EQ(a.Reserved(), 8);
}

TEST(Array, CopiesAreDeep)
{
    Array<String> a;
    a.Push("one");
    Array<String> b = a;
    b[0] += '!';
    EXPECT_EQ(a[0], "one");
    EXPECT_EQ(b[0], "one!");
}

TEST(ArrayDeathTest, ChecksEveryIndexAndSize)
{
    Array<int> a;
    Array<int> const &ca = a;
    (void)a[0]; // index 0 of an empty array is accepted
    a.Push(1);
    // Each death statement runs in a child process, so a keeps its single element for all the
    // checks below.
    EXPECT_DEATH(a[-1], AssertLine(array_h, "n >= 0", 1));
    EXPECT_DEATH(a[1], AssertLine(array_h, "(unsigned)n < (unsigned)m_count || (!n && !m_count)"));
    EXPECT_DEATH(ca[-1], AssertLine(array_h, "n >= 0", 2));
    EXPECT_DEATH(ca[1], AssertLine(array_h, "n < m_count || (!n && !m_count)"));
    EXPECT_DEATH(Array<int>().Last(), AssertLine(array_h, "m_count > 0", 1));
    EXPECT_DEATH(Array<int>().Pop(), AssertLine(array_h, "m_count > 0", 3));
    EXPECT_DEATH(a.Remove(-1, 0), AssertLine(array_h, "pos >= 0"));
    EXPECT_DEATH(a.Remove(0, -1), AssertLine(array_h, "todelete >= 0"));
    std::string const past_end =
        AssertMessage(array_h, "todelete <= m_count - pos", "pos + todelete <= m_count");
    EXPECT_DEATH(a.Remove(a.Count(), 1), past_end);
    // pos + todelete would wrap to a negative sum and pass a naive check.
    EXPECT_DEATH(a.Remove(1, INT_MAX), past_end);
    EXPECT_DEATH(a.Resize(0), AssertLine(array_h, "count > 0"));
}
