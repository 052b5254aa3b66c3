/*
 * Exercises the reference counts, autorelease handling and tick checks that Ticker applies to
 * Entity objects. Probe opens up protected fields and can leave out the base tick, so the tests
 * see both the state and the errors logged. Ticker is used through static calls, so tests that
 * create entities in this process finish with QuitTicker. Misuse that stops the program runs in
 * death tests, whose child processes leave the parent's entities untouched.
 */
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "entity.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/ticker_run.h"
#include "ticker.h"

using ruk::Entity;
using ruk::Ticker;
using ruk_test::AssertMessage;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using ruk_test::QuitTicker;

namespace
{

char const ticker_cpp[] = "ticker.cpp";

std::atomic<int> game_ticks{ 0 };
std::atomic<int> draw_ticks{ 0 };

class Probe : public Entity
{
public:
    explicit Probe(bool skip_game = false, bool skip_draw = false)
        : m_skip_game(skip_game), m_skip_draw(skip_draw)
    {
    }

    char const *Name() override { return "probe"; }
    int Refs() const { return m_refs; }
    bool Autoreleased() const { return m_autoreleased != 0; }
    int GameGroup() const { return m_gamegroup; }
    int DrawGroup() const { return m_drawgroup; }

    void GameTick(float seconds) override
    {
        // Counted before the skip decision, so a tick that leaves out its base still counts and
        // can be matched with its log line.
        ++game_ticks;
        if (!m_skip_game)
            Entity::GameTick(seconds);
    }

    void DrawTick(float seconds) override
    {
        ++draw_ticks;
        if (!m_skip_draw)
            Entity::DrawTick(seconds);
    }

private:
    bool m_skip_game, m_skip_draw;
};

std::string Address(void const *p)
{
    char text[32];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

int CountOf(std::string const &text, std::string const &line)
{
    int n = 0;
    // Resumes one character after the last hit, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(Entity, StartsAutoreleasedWithDefaultGroups)
{
    Probe *probe = new Probe;
    EXPECT_EQ(probe->Refs(), 1);
    EXPECT_TRUE(probe->Autoreleased());
    EXPECT_EQ(probe->GameGroup(), 1);
    EXPECT_EQ(probe->DrawGroup(), 8);
    // The qualified call gets past Probe's override to the base name.
    EXPECT_STREQ(probe->Entity::Name(), "<entity>");
    EXPECT_FALSE(Ticker::IsFinished());
    EXPECT_TRUE(QuitTicker());
}

TEST(Entity, FirstRefTakesOverTheAutoreleaseReference)
{
    // The count goes 1, 1, 2, 1, 0: the first Ref only clears the autorelease mark, the second
    // adds a reference, and Unref returns what is left.
    Probe *probe = new Probe;
    Ticker::Ref(probe);
    EXPECT_EQ(probe->Refs(), 1);
    EXPECT_FALSE(probe->Autoreleased());
    Ticker::Ref(probe);
    EXPECT_EQ(probe->Refs(), 2);
    EXPECT_EQ(Ticker::Unref(probe), 1);
    EXPECT_EQ(Ticker::Unref(probe), 0);
    EXPECT_TRUE(QuitTicker());
}

// Ref must unlink the entity wherever it sits in the autorelease list:
// RequestQuit then drops the references of exactly the others.
class RefUnlinks : public testing::TestWithParam<int>
{
};

TEST_P(RefUnlinks, OnlyThatEntityFromTheAutoreleaseList)
{
    Probe *probes[3] = { new Probe, new Probe, new Probe };
    Ticker::Ref(probes[GetParam()]);
    Ticker::RequestQuit();
    // Reads probes whose count has dropped to 0, which relies on them staying in memory until
    // QuitTicker. With parameter 1 the counts are 0, 1, 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(probes[i]->Refs(), i == GetParam() ? 1 : 0) << i;
    EXPECT_EQ(Ticker::Unref(probes[GetParam()]), 0);
    EXPECT_TRUE(QuitTicker());
}

INSTANTIATE_TEST_SUITE_P(Entity, RefUnlinks, testing::Values(0, 1, 2));

TEST(EntityDeathTest, ReferenceMisuseStopsWithItsMessage)
{
    EXPECT_DEATH(Ticker::Ref(nullptr), AssertMessage(ticker_cpp, "\"dereferencing nullptr entity",
                                                     "dereferencing nullptr entity\n"));
    EXPECT_DEATH(Ticker::Unref(nullptr), AssertMessage(ticker_cpp, "\"dereferencing null entity",
                                                       "dereferencing null entity\n"));

    Probe *fresh = new Probe;
    // Only the child process runs this Unref, so in the parent the probe stays autoreleased for
    // QuitTicker.
    EXPECT_DEATH(Ticker::Unref(fresh),
                 AssertMessage(ticker_cpp, "\"dereferencing autoreleased entity",
                               "dereferencing autoreleased entity probe\n"));

    Probe *released = new Probe;
    Ticker::Ref(released);
    EXPECT_EQ(Ticker::Unref(released), 0);
    EXPECT_DEATH(Ticker::Unref(released),
                 AssertMessage(ticker_cpp, "\"dereferencing unreferenced entity",
                               "dereferencing unreferenced entity probe\n"));
    EXPECT_TRUE(QuitTicker());
}

TEST(EntityDeathTest, DirectDeletionIsLogged)
{
    // EXPECT_DEATH accepts a nonzero exit as death, so _exit(1) ends the child if the delete
    // returns, and the anchored pattern on its output decides the test.
    EXPECT_DEATH(
        {
            delete new Probe;
            _exit(1);
        },
        "^ERROR: entity destructor called directly\n$");
}

TEST(Entity, BaseTicksOutsideTheTickerAreLogged)
{
    Probe *probe = new Probe;
    CaptureLog();
    // Qualified calls skip Probe's overrides and so leave the tick counters alone.
    probe->Entity::GameTick(0.0f);
    probe->Entity::DrawTick(0.0f);
    EXPECT_EQ(GetCapturedLog(),
              "ERROR: invalid entity game tick\nERROR: invalid entity draw tick\n");
    EXPECT_TRUE(QuitTicker());
}

// A tick that skips its base is logged every frame, and the entity goes on
// being ticked.
struct SkipCase
{
    bool skip_game, skip_draw;
    char const *line;
};

// GoogleTest finds this by argument-dependent lookup and prints the line instead of the raw bytes
// of the struct.
void PrintTo(SkipCase const &c, std::ostream *os)
{
    *os << c.line;
}

class MissedSuperTick : public testing::TestWithParam<SkipCase>
{
};

TEST_P(MissedSuperTick, IsLoggedEveryFrame)
{
    SkipCase c = GetParam();
    Probe *probe = new Probe(c.skip_game, c.skip_draw);
    // Built while the probe is alive, since its address is part of the expected line.
    std::string line = "ERROR: entity probe [" + Address(probe) + "] " + c.line + "\n";
    CaptureLog();
    ruk_test::RunFrames(5);
    ASSERT_TRUE(QuitTicker());
    std::string log = GetCapturedLog();
    // Read after quitting, when the count may be above 5, so the log is held against the ticks
    // counted. The second comparison below shows that no other error was logged.
    int ticks = c.skip_game ? game_ticks.load() : draw_ticks.load();
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(CountOf(log, line), ticks) << log;
    EXPECT_EQ(CountOf(log, "ERROR:"), ticks) << log;
}

INSTANTIATE_TEST_SUITE_P(Entity, MissedSuperTick,
                         testing::Values(SkipCase{ true, false, "missed super game tick" },
                                         SkipCase{ false, true, "missed super draw tick" }),
                         [](testing::TestParamInfo<SkipCase> const &info)
                         { return std::string(info.param.skip_game ? "Game" : "Draw"); });

class Misplaced : public Entity
{
public:
    Misplaced(int game, int draw)
    {
        // Replaces the values after Entity's constructor has run. Nothing is checked here; the
        // assertion comes once RunFrames has the ticker collect the entity.
        m_gamegroup = game;
        m_drawgroup = draw;
    }
};

TEST(EntityDeathTest, GroupsOutOfRangeStopAtCollection)
{
    EXPECT_DEATH(
        {
            new Misplaced(5, 8);
            ruk_test::RunFrames(1);
        },
        AssertMessage(ticker_cpp, "has game group", "entity <entity> has game group 5\n"));
    EXPECT_DEATH(
        {
            new Misplaced(0, 4);
            ruk_test::RunFrames(1);
        },
        AssertMessage(ticker_cpp, "has draw group", "entity <entity> has draw group 4\n"));
}
