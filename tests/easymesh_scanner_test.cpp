/*
 * Runs short scripts through EasyMeshScanner and checks the code, value and columns of each token
 * that comes back. Scan drives NextToken until it returns 0 or the list passes 1000 tokens, and
 * Describe turns the actual and the expected list into text, so one string comparison covers a
 * whole script. Static assertions pin token codes at compile time. The later tests cover each
 * keyword followed by a digit, repeated calls at the end, very long input and two error paths of
 * the flex layer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "easymesh/language/grammar.hpp"
#include "easymesh/language/scanner.h"

using ruk::EasyMeshGrammar;
using ruk::EasyMeshLocation;
using ruk::EasyMeshScanner;
using ruk::EasyMeshValue;
typedef EasyMeshGrammar::token tok;

namespace
{

// One scanned token: its code, its value where it has one, and the begin
// and end columns of its range.
struct Token
{
    // Can also be 0 for the end of input or a plain character such as '[' or '-'.
    int code;
    double value; // NUMBER: the float; COLOR: the word; otherwise unused
    unsigned begin;
    unsigned end;
};

// Untouched value cells keep this marker, so a token that writes a value
// it should not is caught.
uint32_t const Untouched = 0xdeadbeef;

// The end token is part of the result, so an empty source gives one token, and each expected list
// must name it too.
std::vector<Token> Scan(char const *source)
{
    std::vector<Token> tokens;
    EasyMeshScanner scanner(source);
    EasyMeshLocation location;
    for (;;)
    {
        EasyMeshValue value;
        value.color = Untouched;
        int code = scanner.NextToken(value, location);
        EXPECT_EQ(location.begin.line, 1u);
        EXPECT_EQ(location.end.line, 1u);
        // A token without a value records 0 if the marker survived and -1 if it was overwritten.
        // The expected lists hold 0 there, so a stray write shows up as a mismatch.
        double v = code == tok::NUMBER  ? (double)value.number
                   : code == tok::COLOR ? (double)value.color
                                        : (value.color == Untouched ? 0 : -1);
        tokens.push_back({ code, v, location.begin.column, location.end.column });
        // Bounds the loop should the scanner never return 0. The check follows the push, so a long
        // source yields 1001 tokens.
        if (code == 0 || tokens.size() > 1000)
            break;
    }
    return tokens;
}

std::string Describe(std::vector<Token> const &tokens)
{
    std::string text;
    for (Token const &t : tokens)
    {
        char buffer[96];
        snprintf(buffer, sizeof buffer, "%s%d=%.9g@%u-%u", text.empty() ? "" : " ", t.code, t.value,
                 t.begin, t.end);
        text += buffer;
    }
    return text;
}

struct ScanCase
{
    char const *source;
    std::vector<Token> expected;
};

} // namespace

// The codes are part of the language's interface: the parser, the error
// messages and any saved token dump rely on them.
static_assert(tok::T_END == 0 && tok::T_COLOR == 258 && tok::T_BGCOLOR == 259, "");
// The X, Y and Z groups span ten codes each, from 260, 270 and 280. Pinning both ends of a group
// catches a token added or removed between them.
static_assert(tok::T_TRANSLATEX == 260 && tok::T_MIRRORX == 269 && tok::T_TRANSLATEY == 270, "");
static_assert(tok::T_MIRRORY == 279 && tok::T_TRANSLATEZ == 280 && tok::T_MIRRORZ == 289, "");
static_assert(tok::T_TRANSLATE == 290 && tok::T_SMOOTHMESH == 295 && tok::T_CSGXOR == 300, "");
static_assert(tok::T_CHAMFER == 301 && tok::T_CYLINDER == 302 && tok::T_TORUS == 314, "");
static_assert(tok::T_ERROR == 315 && tok::NUMBER == 316 && tok::COLOR == 317, "");

// Columns count from 1 and the end is exclusive. Separators before a token belong to its range: in
// "sc#c7f [asph5 4]" the bracket spans 7 to 9 because of the space in column 7. Trailing blanks go
// to the end token, so three spaces alone give 0 at 1 to 4.
TEST(EasyMeshScanner, TokenStreams)
{
    int const E = tok::T_ERROR, N = tok::NUMBER, C = tok::COLOR;
    // The longest match wins and the rest is scanned afresh: csgsl is one token, aca is ac and
    // then an error, and 1e is the number 1 and then an error. Short colours double each digit,
    // and a missing alpha becomes FF, so #c7f gives CC77FFFF. #12345 takes four digits as 11223344
    // and leaves the number 5, while #12 is too short for a colour: the # is an error and 12 a
    // number.
    ScanCase const cases[] = {
        { "sc#c7f [asph5 4]",
          { { tok::T_COLOR, 0, 1, 3 },
            { C, 0xCC77FFFFu, 3, 7 },
            { '[', 0, 7, 9 },
            { tok::T_SPHERE, 0, 9, 13 },
            { N, 5, 13, 14 },
            { N, 4, 14, 16 },
            { ']', 0, 16, 17 },
            { 0, 0, 17, 17 } } },
        { "scb#7ac", { { tok::T_BGCOLOR, 0, 1, 4 }, { C, 0x77AACCFFu, 4, 8 }, { 0, 0, 8, 8 } } },
        { "csgsl", { { tok::T_CSGSUBSTRACTLOSS, 0, 1, 6 }, { 0, 0, 6, 6 } } },
        { "ato20", { { tok::T_TORUS, 0, 1, 4 }, { N, 20, 4, 6 }, { 0, 0, 6, 6 } } },
        { "at", { { tok::T_TRIANGLE, 0, 1, 3 }, { 0, 0, 3, 3 } } },
        { "aca", { { tok::T_CYLINDER, 0, 1, 3 }, { E, 0, 3, 4 }, { 0, 0, 4, 4 } } },
        { "bd", { { E, 0, 1, 2 }, { E, 0, 2, 3 }, { 0, 0, 3, 3 } } },
        // Numbers, signs and the lone minus.
        { "-5", { { N, -5, 1, 3 }, { 0, 0, 3, 3 } } },
        { "- 5", { { '-', 0, 1, 2 }, { N, 5, 2, 4 }, { 0, 0, 4, 4 } } },
        { "--5", { { '-', 0, 1, 2 }, { N, -5, 2, 4 }, { 0, 0, 4, 4 } } },
        { "+5 +", { { N, 5, 1, 3 }, { E, 0, 3, 5 }, { 0, 0, 5, 5 } } },
        { ".5 -.5 0.5", { { N, .5, 1, 3 }, { N, -.5, 3, 7 }, { N, .5, 7, 11 }, { 0, 0, 11, 11 } } },
        { "1e3 2.5E-2", { { N, 1000, 1, 4 }, { N, 0.025f, 4, 11 }, { 0, 0, 11, 11 } } },
        { "1e", { { N, 1, 1, 2 }, { E, 0, 2, 3 }, { 0, 0, 3, 3 } } },
        { "5.", { { N, 5, 1, 2 }, { E, 0, 2, 3 }, { 0, 0, 3, 3 } } },
        { "1e+", { { N, 1, 1, 2 }, { E, 0, 2, 3 }, { E, 0, 3, 4 }, { 0, 0, 4, 4 } } },
        // Colours: 3, 4, 6 and 8 digits; other lengths split.
        { "#c7f8", { { C, 0xCC77FF88u, 1, 6 }, { 0, 0, 6, 6 } } },
        { "#c0ffee", { { C, 0xC0FFEEFFu, 1, 8 }, { 0, 0, 8, 8 } } },
        { "#ff0000ff", { { C, 0xFF0000FFu, 1, 10 }, { 0, 0, 10, 10 } } },
        { "#12345", { { C, 0x11223344u, 1, 6 }, { N, 5, 6, 7 }, { 0, 0, 7, 7 } } },
        { "#123456789", { { C, 0x12345678u, 1, 10 }, { N, 9, 10, 11 }, { 0, 0, 11, 11 } } },
        { "#ABCDEF", { { C, 0xABCDEFFFu, 1, 8 }, { 0, 0, 8, 8 } } },
        { "#12", { { E, 0, 1, 2 }, { N, 12, 2, 4 }, { 0, 0, 4, 4 } } },
        // Separators, newlines and characters outside the language.
        { "ab 1,,2 ,3",
          { { tok::T_BOX, 0, 1, 3 },
            { N, 1, 3, 5 },
            { N, 2, 5, 8 },
            { N, 3, 8, 11 },
            { 0, 0, 11, 11 } } },
        { "mx\nmy", { { tok::T_MIRRORX, 0, 1, 3 }, { tok::T_MIRRORY, 0, 3, 6 }, { 0, 0, 6, 6 } } },
        { "mx\tmy",
          { { tok::T_MIRRORX, 0, 1, 3 },
            { E, 0, 3, 4 },
            { tok::T_MIRRORY, 0, 4, 6 },
            { 0, 0, 6, 6 } } },
        { "mx\r\n", { { tok::T_MIRRORX, 0, 1, 3 }, { E, 0, 3, 4 }, { 0, 0, 4, 5 } } },
        { "SC", { { E, 0, 1, 2 }, { E, 0, 2, 3 }, { 0, 0, 3, 3 } } },
        { "E", { { E, 0, 1, 2 }, { 0, 0, 2, 2 } } },
        { "\xc3\xa9", { { E, 0, 1, 2 }, { E, 0, 2, 3 }, { 0, 0, 3, 3 } } },
        { "", { { 0, 0, 1, 1 } } },
        { "   ", { { 0, 0, 1, 4 } } },
    };
    for (ScanCase const &c : cases)
        EXPECT_EQ(Describe(Scan(c.source)), Describe(c.expected)) << "source: " << c.source;
}

// Exactly three tokens must come back: the keyword, the number 7 and the end. Matching only part
// of a keyword, such as csgs out of csgsl, would leave letters behind and raise the count.
TEST(EasyMeshScanner, EveryKeywordIsItsOwnToken)
{
    struct Keyword
    {
        char const *text;
        int code;
    };
    Keyword const keywords[] = {
        { "sc", tok::T_COLOR },
        { "scb", tok::T_BGCOLOR },
        { "ch", tok::T_CHAMFER },
        { "tx", tok::T_TRANSLATEX },
        { "ty", tok::T_TRANSLATEY },
        { "tz", tok::T_TRANSLATEZ },
        { "t", tok::T_TRANSLATE },
        { "rx", tok::T_ROTATEX },
        { "ry", tok::T_ROTATEY },
        { "rz", tok::T_ROTATEZ },
        { "tax", tok::T_TAPERX },
        { "tay", tok::T_TAPERY },
        { "taz", tok::T_TAPERZ },
        { "twx", tok::T_TWISTX },
        { "twy", tok::T_TWISTY },
        { "twz", tok::T_TWISTZ },
        { "shx", tok::T_SHEARX },
        { "shy", tok::T_SHEARY },
        { "shz", tok::T_SHEARZ },
        { "stx", tok::T_STRETCHX },
        { "sty", tok::T_STRETCHY },
        { "stz", tok::T_STRETCHZ },
        { "bdxy", tok::T_BENDXY },
        { "bdxz", tok::T_BENDXZ },
        { "bdyx", tok::T_BENDYX },
        { "bdyz", tok::T_BENDYZ },
        { "bdzx", tok::T_BENDZX },
        { "bdzy", tok::T_BENDZY },
        { "sx", tok::T_SCALEX },
        { "sy", tok::T_SCALEY },
        { "sz", tok::T_SCALEZ },
        { "s", tok::T_SCALE },
        { "tsw", tok::T_TOGGLESCALEWINDING },
        { "mx", tok::T_MIRRORX },
        { "my", tok::T_MIRRORY },
        { "mz", tok::T_MIRRORZ },
        { "rj", tok::T_RADIALJITTER },
        { "splt", tok::T_SPLITTRIANGLE },
        { "smth", tok::T_SMOOTHMESH },
        { "csgu", tok::T_CSGUNION },
        { "csgs", tok::T_CSGSUBSTRACT },
        { "csgsl", tok::T_CSGSUBSTRACTLOSS },
        { "csga", tok::T_CSGAND },
        { "csgx", tok::T_CSGXOR },
        { "ac", tok::T_CYLINDER },
        { "ab", tok::T_BOX },
        { "ascb", tok::T_SMOOTHCHAMFBOX },
        { "afcb", tok::T_FLATCHAMFBOX },
        { "asph", tok::T_SPHERE },
        { "acap", tok::T_CAPSULE },
        { "as", tok::T_STAR },
        { "aes", tok::T_EXPANDEDSTAR },
        { "ad", tok::T_DISC },
        { "at", tok::T_TRIANGLE },
        { "aq", tok::T_QUAD },
        { "acg", tok::T_COG },
        { "ato", tok::T_TORUS },
    };
    // Equals the number of codes from T_COLOR, 258, to T_TORUS, 314, so a row lost from the table
    // is noticed.
    EXPECT_EQ(sizeof keywords / sizeof *keywords, 57u);
    for (Keyword const &k : keywords)
    {
        // Followed by a number with no separator, as scripts write them.
        std::string source = std::string(k.text) + "7";
        std::vector<Token> tokens = Scan(source.c_str());
        ASSERT_EQ(tokens.size(), 3u) << k.text;
        EXPECT_EQ(tokens[0].code, k.code) << k.text;
        EXPECT_EQ(tokens[1].code, tok::NUMBER) << k.text;
        EXPECT_EQ(tokens[1].value, 7) << k.text;
    }
}

TEST(EasyMeshScanner, EndOfInputIsFinal)
{
    EasyMeshScanner scanner("mx");
    EasyMeshLocation location;
    EasyMeshValue value;
    EXPECT_EQ(scanner.NextToken(value, location), tok::T_MIRRORX);
    // Further calls must keep returning 0 with the same empty range, just past the two characters
    // read.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scanner.NextToken(value, location), 0);
        EXPECT_EQ(location.begin.column, 3u);
        EXPECT_EQ(location.end.column, 3u);
    }
}

TEST(EasyMeshScanner, TokensLongerThanABufferAreWhole)
{
    // Far more than one input buffer, in one token and in many.
    std::string digits = "1" + std::string(100000, '0') + "e-100000";
    std::vector<Token> tokens = Scan(digits.c_str());
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].code, tok::NUMBER);
    // A 1 with 100000 zeros, times ten to the power -100000, is exactly 1. Losing zeros or the
    // exponent on the way would give another value.
    EXPECT_EQ(tokens[0].value, 1);
    EXPECT_EQ(tokens[0].end, digits.size() + 1);

    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "mx ";
    tokens = Scan(many.c_str());
    EXPECT_EQ(tokens.size(), 1001u); // Scan stops after 1000 tokens
    EXPECT_EQ(tokens[999].code, tok::T_MIRRORX);
    // Every mx after the first includes the space before it, so token k, counted from 0, begins at
    // column 3k: token 1 at 3, token 999 at 2997.
    EXPECT_EQ(tokens[999].begin, 999u * 3);
}

TEST(EasyMeshScanner, TheGenericEntryPointIsNotForUse)
{
    EasyMeshScanner scanner("mx");
    testing::internal::CaptureStderr();
    // Called through the base class, yylex returns 0, the end code, although mx is still waiting,
    // and reports itself on stderr.
    EXPECT_EQ(static_cast<FlexLexer &>(scanner).yylex(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "in EasyMeshFlexLexer::yylex() !\n");
}

// The generic layer's own failures (memory for its buffers, a jammed
// automaton) end the process with status 2 after one line on stderr.
TEST(EasyMeshScannerDeathTest, InternalFailuresExitWithStatusTwo)
{
    // Deriving gives the test a direct way to LexerError, with no need to run out of memory first.
    struct Probe : EasyMeshScanner
    {
        Probe() : EasyMeshScanner("") {}
        void Fail() { LexerError("out of dynamic memory in yy_create_buffer()"); }
    };
    // The statement runs in a child process, so its exit does not end the test program. The
    // pattern is a regular expression, hence the escaped parentheses, and its anchors allow just
    // this one line.
    EXPECT_EXIT(Probe().Fail(), testing::ExitedWithCode(2),
                "^out of dynamic memory in yy_create_buffer\\(\\)\n$");
}
