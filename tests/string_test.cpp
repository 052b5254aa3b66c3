/*
 * Pins down String's contents, length and terminator, the assertions that guard its indices and
 * sizes, and the values of Hash. The death tests find each expected assertion by its text in the
 * header, so they depend on its wording and order there.
 */
#include <gtest/gtest.h>

#include "ruk/base/hash.h"
#include "ruk/base/string.h"
#include "support/death.h"

using ruk::String;
using ruk_test::AssertLine;

namespace
{

char const string_h[] = "ruk/base/string.h";

// Worked out while this file's static objects are built, which the link
// order puts before the engine library's own.
uint32_t const hash_before_main = ruk::Hash("123456789");

} // namespace

TEST(String, EmptyHoldsOnlyTheTerminator)
{
    String s("");
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s[0], '\0');
    EXPECT_EQ(s, String());
    s.Resize(0);
    EXPECT_EQ(s, "");
}

TEST(String, EqualityComparesLengthThenCharacters)
{
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_FALSE(String("ab") == "abc");
    EXPECT_FALSE(String("abc") == String("abd"));
    // The length argument takes only the first two characters, and it also lets the literal below
    // reach past its embedded NUL.
    EXPECT_TRUE(String("abc", 2) == String("ab"));
    // An embedded NUL is copied like any other character.
    String with_nul("a\0b", 3);
    EXPECT_EQ(with_nul.Count(), 3);
    EXPECT_EQ(with_nul[2], 'b');
}

TEST(String, AppendAndConcatenate)
{
    String s("data");
    s += '/';
    s += String("glyphs");
    EXPECT_EQ(s + ".png", "data/glyphs.png");
    EXPECT_EQ(s.Last(), 's');
    // Index Count() is allowed and reads the terminator.
    EXPECT_EQ(s[s.Count()], '\0');
    s.Resize(2);
    EXPECT_EQ(s, "da");
}

TEST(String, PrintfWritesMessagesOfAnyLength)
{
    std::string long_text(100000, 'x');
    String s = String::Printf("%s-%d", long_text.c_str(), 42);
    // 100000 characters of text plus the three of "-42"; the terminator is not counted.
    EXPECT_EQ(s.Count(), 100003);
    EXPECT_EQ(std::string(s.C()), long_text + "-42");
    EXPECT_EQ(String::Printf("%s", ""), "");
}

TEST(StringDeathTest, ChecksIndicesAndSizes)
{
    // With two characters, index 2 is the terminator and 3 is the first index refused. The number
    // passed to AssertLine picks one of several assertions with the same text, such as the two
    // operator[] overloads.
    String s("ab");
    String const &cs = s;
    EXPECT_DEATH(String((char const *)nullptr), AssertLine(string_h, "str", 1));
    EXPECT_DEATH(String(nullptr, 1), AssertLine(string_h, "str", 2));
    EXPECT_DEATH(s[-1], AssertLine(string_h, "n >= 0", 1));
    EXPECT_DEATH(s[3], AssertLine(string_h, "(unsigned)n <= (unsigned)Count()"));
    EXPECT_DEATH(cs[-1], AssertLine(string_h, "n >= 0", 2));
    EXPECT_DEATH(cs[3], AssertLine(string_h, "n <= Count()"));
    EXPECT_DEATH(String("").Last(), AssertLine(string_h, "Count() > 0", 1));
    EXPECT_DEATH(s.Resize(-1), AssertLine(string_h, "count >= 0"));
}

TEST(Hash, IsTheStandardCrc32)
{
    EXPECT_EQ(ruk::Hash(""), 0u);
    EXPECT_EQ(ruk::Hash("a"), 0xe8b7be43u);
    EXPECT_EQ(ruk::Hash("123456789"), 0xcbf43926u);
    EXPECT_EQ(ruk::Hash("The quick brown fox jumps over the lazy dog"), 0x414fa339u);
}

// A lookup table filled by a static constructor of the library could still be all zeros when
// hash_before_main is computed, and the value would differ.
TEST(Hash, IsRightInAStaticConstructorOfAnotherFile)
{
    EXPECT_EQ(hash_before_main, 0xcbf43926u);
}
