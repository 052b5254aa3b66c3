#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "entity.h"
#include "platform/rand.h"
#include "ruk/base/log.h"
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
using ruk_test::RunFrames;
using ruk_test::StartTicker;

// Every test runs in a process of its own (one Ticker per process), with
// frames unpaced. Entities record what happens to them in `transcript`;
// it is read once the Ticker has finished, or from a draw tick.

namespace
{

char const ticker_cpp[] = "ticker.cpp";

ruk_test::Transcript transcript;

// The frame of the game tick running now or last: set by a Clock, which
// is registered before Setup so that its tick count is the frame number.
std::atomic<int> frame_now{ 0 };

bool OnMainThread()
{
    static std::thread::id const main_id = std::this_thread::get_id();
    return std::this_thread::get_id() == main_id;
}

class Actor : public Entity
{
public:
    explicit Actor(std::string name, int game = 1, int draw = 8) : m_name(std::move(name))
    {
        OnMainThread(); // the first call, from the main thread, notes it
        m_gamegroup = game;
        m_drawgroup = draw;
    }

    ~Actor() override
    {
        if (on_delete)
            on_delete(*this);
    }

    char const *Name() override { return m_name.c_str(); }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        ++m_games;
        if (on_game)
            on_game(*this, seconds);
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        ++m_draws;
        if (on_draw)
            on_draw(*this, seconds);
    }

    int Refs() const { return m_refs; }
    int Games() const { return m_games; }
    int Draws() const { return m_draws; }

    std::function<void(Actor &, float)> on_game, on_draw;
    std::function<void(Actor &)> on_delete;

private:
    std::string m_name;
    int m_games = 0, m_draws = 0;
};

// Keeps the frame number and can quit and release itself at given frames.
// It holds `refs` references of its own, so quitting alone never frees it.
class Clock : public Actor
{
public:
    explicit Clock(int quit_at = 0, int release_at = 0, int refs = 1, int game = 0)
        : Actor("clock", game, 13), m_quit_at(quit_at), m_release_at(release_at)
    {
        for (int i = 0; i < refs; ++i)
            Ticker::Ref(this);
    }

    void GameTick(float seconds) override
    {
        frame_now = Games() + 1;
        if (Games() + 1 == m_release_at)
            Release();
        Actor::GameTick(seconds);
    }

    void DrawTick(float seconds) override
    {
        Actor::DrawTick(seconds);
        if (Draws() == m_quit_at)
        {
            transcript.Add("quit");
            Ticker::RequestQuit();
        }
    }

    void Release()
    {
        while (Refs() > 0)
            Ticker::Unref(this);
    }

private:
    int m_quit_at, m_release_at;
};

std::string Join(std::vector<std::string> const &lines)
{
    std::string out;
    for (auto const &line : lines)
        out += line + "\n";
    return out;
}

} // namespace

TEST(Ticker, WithoutEntitiesIsFinishedAndQuitsAtOnce)
{
    EXPECT_TRUE(Ticker::IsFinished());
    EXPECT_EXIT(exit(0), testing::ExitedWithCode(0), "^DEBUG: 0 frames required to quit\n$");
}

TEST(Ticker, GameAndDrawTicksAlternateAcrossThreadsInGroupOrder)
{
    struct
    {
        char const *name;
        int game, draw;
    } const groups[] = { { "A", 0, 13 }, { "B", 4, 5 }, { "C", 1, 8 } };
    for (auto const &g : groups)
    {
        Actor *actor = new Actor(g.name, g.game, g.draw);
        auto seconds = std::make_shared<float>(-1.0f);
        actor->on_game = [seconds](Actor &self, float s)
        {
            *seconds = s;
            transcript.Add(std::string("G ") + self.Name() + (OnMainThread() ? " main" : ""));
        };
        actor->on_draw = [seconds](Actor &self, float s)
        {
            // Draw ticks get the delta time of the game tick before them.
            transcript.Add(std::string("D ") + self.Name() + (OnMainThread() ? "" : " game") +
                           (s == *seconds ? "" : " other delta"));
        };
    }
    RunFrames(10);
    ASSERT_TRUE(QuitTicker());

    std::vector<std::string> expected;
    for (int frame = 1; frame <= 10; ++frame)
        for (char const *event : { "G A", "G C", "G B", "D B", "D C", "D A" })
            expected.push_back(event);
    std::vector<std::string> events = transcript.Events();
    ASSERT_GE(events.size(), expected.size());
    events.resize(expected.size());
    EXPECT_EQ(Join(events), Join(expected));
}

TEST(Ticker, GameThreadDrawsFourRandomsPerFrameFromItsOwnSequence)
{
    // Registered before Setup, so the first game tick collects it; its own
    // draw comes after the Ticker's four of each frame.
    std::vector<int> drawn;
    Actor *actor = new Actor("dice");
    actor->on_game = [&drawn](Actor &, float) { drawn.push_back(ruk::rand()); };
    RunFrames(5);
    ASSERT_TRUE(QuitTicker());

    uint32_t state = 1;
    std::vector<int> sequence;
    for (int i = 0; i < 40; ++i)
    {
        state = state * 214013u + 2531011u;
        sequence.push_back((int)((state >> 16) & 0x7fff));
    }
    ASSERT_GE(drawn.size(), 5u);
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(drawn[frame - 1], sequence[5 * frame - 1]) << "frame " << frame;
}

TEST(Ticker, EntitiesCreatedDuringTicksAreTickedFromTheNextFrame)
{
    new Clock(0, 12);
    auto spawn = [](char const *name)
    {
        Actor *child = new Actor(name);
        child->on_game = [](Actor &self, float)
        { transcript.Add(std::string(self.Name()) + " G " + std::to_string(frame_now)); };
        child->on_draw = [](Actor &self, float)
        { transcript.Add(std::string(self.Name()) + " D " + std::to_string(frame_now)); };
    };
    Actor *parent = new Actor("parent");
    parent->on_game = [&](Actor &self, float)
    {
        if (self.Games() == 2)
            spawn("from game tick");
    };
    parent->on_draw = [&](Actor &self, float)
    {
        if (self.Draws() == 2)
            spawn("from draw tick");
    };
    RunFrames(4);
    ASSERT_TRUE(QuitTicker());

    std::vector<std::string> events = transcript.Events();
    auto first = [&](std::string const &prefix)
    {
        for (auto const &event : events)
            if (event.compare(0, prefix.size(), prefix) == 0)
                return event;
        return std::string("none");
    };
    EXPECT_EQ(first("from game tick"), "from game tick G 3");
    EXPECT_EQ(first("from draw tick"), "from draw tick G 3");
    EXPECT_EQ(first("from game tick D"), "from game tick D 3");
    EXPECT_EQ(first("from draw tick D"), "from draw tick D 3");
}

// Entities whose constructors run on the main thread while the game thread
// is ticking: none may be lost or seen half-built, and each is first ticked
// in the game tick after the next frame hand-off.
class Latecomer : public Entity
{
public:
    static std::atomic<int> first_ticks, wrong_frame, deleted;

    explicit Latecomer(int expected_frame) : m_expected_frame(expected_frame)
    {
        // Work after the base constructor has registered the entity.
        for (int i = 0; i < 50; ++i)
            m_work += i * expected_frame;
        m_gamegroup = 3;
        m_drawgroup = 12;
    }

    ~Latecomer() override { ++deleted; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        if (!m_ticked)
        {
            ++first_ticks;
            if (frame_now != m_expected_frame)
                ++wrong_frame;
        }
        m_ticked = true;
    }

private:
    int m_expected_frame;
    int m_work = 0;
    bool m_ticked = false;
};

std::atomic<int> Latecomer::first_ticks{ 0 }, Latecomer::wrong_frame{ 0 }, Latecomer::deleted{ 0 };

TEST(Ticker, MainThreadRegistersSafelyWhileGameTicksRun)
{
    new Clock(0, 40);
    StartTicker();
    int const frames = 30, per_frame = 20;
    for (int drawn = 0; drawn < frames;)
    {
        Ticker::DrawFrame();
        ++drawn;
        // Game tick drawn + 1 is running now; the next DrawFrame hands these
        // over for game tick drawn + 2.
        for (int i = 0; i < per_frame; ++i)
            new Latecomer(drawn + 2);
    }
    ASSERT_TRUE(QuitTicker());
    EXPECT_EQ(Latecomer::first_ticks, frames * per_frame);
    EXPECT_EQ(Latecomer::wrong_frame, 0);
    EXPECT_EQ(Latecomer::deleted, frames * per_frame);
}

TEST(Ticker, DeltaTimeIsClampedToAFifteenthAfterAStall)
{
    // The first game tick measures from static initialisation.
    usleep(100 * 1000);
    std::vector<float> game, draw;
    Actor *actor = new Actor("timed");
    actor->on_game = [&](Actor &, float s) { game.push_back(s); };
    actor->on_draw = [&](Actor &self, float s)
    {
        draw.push_back(s);
        if (self.Draws() == 3)
            usleep(100 * 1000);
    };
    RunFrames(6);
    ASSERT_TRUE(QuitTicker());

    ASSERT_GE(draw.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        bool stalled = i == 0 || i == 3;
        if (stalled)
        {
            EXPECT_EQ(game[i], 0.06666667f) << i;
        }
        else
        {
            EXPECT_LT(game[i], 0.06666667f) << i;
        }
        EXPECT_GT(game[i], 0.0f) << i;
        EXPECT_EQ(draw[i], game[i]) << i;
    }
}

namespace
{

// The holder takes the victim's reference in frame 1 and drops it in frame
// 3; with ref_again it tries to take it once more in frame ref_again.
void HolderAndVictim(int ref_again)
{
    Actor *victim = new Actor("victim");
    victim->on_game = [](Actor &, float) { transcript.Add("victim G"); };
    victim->on_draw = [](Actor &, float) { transcript.Add("victim D"); };
    victim->on_delete = [](Actor &) { transcript.Add("victim deleted"); };
    Actor *holder = new Actor("holder", 0);
    holder->on_game = [victim, ref_again](Actor &self, float)
    {
        transcript.Add("holder G" + std::to_string(self.Games()));
        if (self.Games() == 1 || self.Games() == ref_again)
            Ticker::Ref(victim);
        if (self.Games() == 3)
        {
            EXPECT_EQ(Ticker::Unref(victim), 0);
        }
    };
}

} // namespace

TEST(Ticker, UnreferencedEntityIsScheduledNextPassAndDeletedThePassAfter)
{
    HolderAndVictim(0);
    RunFrames(6);
    ASSERT_TRUE(QuitTicker());
    std::vector<std::string> events = transcript.Events();
    events.resize(12);
    EXPECT_EQ(Join(events), Join({ "holder G1", "victim G", "victim D", "holder G2", "victim G",
                                   "victim D", "holder G3", "victim G", "victim D", "holder G4",
                                   "victim deleted", "holder G5" }));
}

TEST(TickerDeathTest, RefBetweenSchedulingAndDeletionStops)
{
    EXPECT_DEATH(
        {
            HolderAndVictim(4);
            RunFrames(6);
        },
        AssertMessage(ticker_cpp, "\"referencing entity scheduled",
                      "referencing entity scheduled for destruction victim\n"));
}

TEST(Ticker, QuitReleasesAutoreleasedEntitiesOverTwoPasses)
{
    // The clock quits in frame 3 and lets itself go in frame 6.
    new Clock(3, 6);
    for (char const *name : { "a", "b", "c" })
    {
        Actor *actor = new Actor(name);
        actor->on_game = [](Actor &self, float)
        { transcript.Add(std::string(self.Name()) + " G " + std::to_string(frame_now)); };
        // Deletion happens in the collection pass, before the clock's tick.
        actor->on_delete = [](Actor &self)
        { transcript.Add(std::string(self.Name()) + " deleted " + std::to_string(frame_now + 1)); };
    }
    RunFrames(3);
    EXPECT_TRUE(QuitTicker(20));

    std::vector<std::string> events = transcript.Events();
    std::vector<std::string> tail(events.end() - 4, events.end());
    EXPECT_EQ(Join(tail), Join({ "quit", "a deleted 5", "b deleted 5", "c deleted 5" }));
    EXPECT_EQ(events.size(), 3u * 3 + 4);
}

TEST(Ticker, QuitPokesStuckEntitiesWithGrowingBudgets)
{
    // 22 entities with one stuck reference each, then one with four, then
    // the clock with 100 of its own that it drops once "sticky" is gone.
    // The clock logs its frame at the end of each game pass.
    auto deleted = [](Actor &self) { ruk::Log::Info("deleted %s\n", self.Name()); };
    for (int i = 0; i < 22; ++i)
    {
        Actor *stuck = new Actor("stuck", 1);
        Ticker::Ref(stuck);
        stuck->on_delete = deleted;
    }
    Actor *sticky = new Actor("sticky", 2);
    for (int i = 0; i < 4; ++i)
        Ticker::Ref(sticky);
    bool sticky_gone = false;
    Clock *clock = new Clock(3, 0, 100, 4);
    clock->on_game = [&sticky_gone](Actor &self, float)
    {
        ruk::Log::Info("clock %d\n", self.Games());
        if (sticky_gone)
            static_cast<Clock &>(self).Release();
    };
    sticky->on_delete = [&sticky_gone, deleted](Actor &self)
    {
        sticky_gone = true;
        deleted(self);
    };
    clock->on_delete = deleted;

    CaptureLog();
    StartTicker();
    for (int i = 0; i < 100 && !Ticker::IsFinished(); ++i)
        Ticker::DrawFrame();
    std::string log = GetCapturedLog();
    ASSERT_TRUE(Ticker::IsFinished()) << log;

    // Each line with the frame it happened in: one more than the clock
    // lines before it.
    std::vector<std::string> lines;
    std::istringstream in(log);
    int frame = 1;
    for (std::string line; std::getline(in, line);)
    {
        if (line.compare(0, 12, "INFO: clock ") == 0)
            frame = std::stoi(line.substr(12)) + 1;
        else
            lines.push_back(std::to_string(frame) + " " + line);
    }

    std::vector<std::string> expected;
    auto add = [&](int at, std::string const &line, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            expected.push_back(std::to_string(at) + " " + line);
    };
    // Quit in frame 3: passes 20, 30, 35 and 36 frames later, then every
    // frame, with budgets 2, 6, 14, 30, 62...
    add(23, "ERROR: poking stuck", 2);
    add(23, "ERROR: 24 entities stuck after 20 frames, poked 2");
    add(24, "INFO: deleted stuck", 2);
    add(33, "ERROR: poking stuck", 6);
    add(33, "ERROR: 22 entities stuck after 10 frames, poked 6");
    add(34, "INFO: deleted stuck", 6);
    add(38, "ERROR: poking stuck", 14);
    add(38, "ERROR: 16 entities stuck after 5 frames, poked 14");
    add(39, "ERROR: poking sticky");
    add(39, "ERROR: poking clock");
    add(39, "ERROR: 16 entities stuck after 2 frames, poked 2");
    add(39, "INFO: deleted stuck", 14);
    for (int at = 40; at <= 42; ++at)
    {
        add(at, "ERROR: poking sticky");
        add(at, "ERROR: poking clock");
        add(at, "ERROR: 2 entities stuck after 1 frames, poked 2");
    }
    add(43, "ERROR: poking clock");
    add(43, "ERROR: 2 entities stuck after 1 frames, poked 1");
    add(43, "INFO: deleted sticky");
    // The clock released itself in frame 43, is scheduled in 44 and
    // deleted in 45, when it no longer logs frames.
    add(44, "INFO: deleted clock");
    EXPECT_EQ(Join(lines), Join(expected));
}

TEST(Ticker, PokeBudgetStopsGrowingAtTheLargestInt)
{
    // Forty references take forty poke passes, one a frame from the fifth
    // on; the doubling budget passes the largest int after the thirty-first.
    new Clock(3, 0, 40);
    CaptureLog();
    StartTicker();
    for (int i = 0; i < 150 && !Ticker::IsFinished(); ++i)
        Ticker::DrawFrame();
    std::string log = GetCapturedLog();
    EXPECT_TRUE(Ticker::IsFinished()) << log;
}

TEST(TickerDeathTest, StartsOnceAndBeforeTheFirstFrame)
{
    EXPECT_DEATH(Ticker::DrawFrame(), ruk_test::AssertLine(ticker_cpp, "data.m_gameticks"));
    EXPECT_DEATH(
        {
            Ticker::Setup(0);
            Ticker::Setup(0);
        },
        ruk_test::AssertLine(ticker_cpp, "!data.m_gameticks"));
}

TEST(TickerDeathTest, ShutdownChecksLeftoverEntities)
{
    EXPECT_DEATH(
        {
            new Actor("left");
            exit(0);
        },
        AssertMessage(ticker_cpp, "\"still %i entities in ticker", "still 1 entities in ticker\n"));

    // An entity created after the quit keeps the reference the Ticker gave
    // it; it is poked and deleted, and the shutdown reports it.
    EXPECT_DEATH(
        {
            Clock *clock = new Clock(2, 3);
            clock->on_draw = [](Actor &self, float)
            {
                if (self.Draws() == 3)
                    new Actor("late");
            };
            RunFrames(1);
            for (int i = 0; i < 100 && !Ticker::IsFinished(); ++i)
                Ticker::DrawFrame();
            exit(Ticker::IsFinished() ? 0 : 3);
        },
        AssertMessage(ticker_cpp, "\"still %i autoreleased", "still 1 autoreleased entities\n"));
}

TEST(TickerDeathTest, ShutdownLogsTheFramesItTookToQuit)
{
    // Quit in frame 2, deletion in frame 4: the main loop may see the
    // count reach 0 during frame 4 or only after frame 5 has started.
    EXPECT_EXIT(
        {
            QuitTicker();
            exit(0);
        },
        testing::ExitedWithCode(0), "^DEBUG: [23] frames required to quit\n$");
}

// The renderer's hooks frame every draw pass: the start hook before the
// first draw group, the group hook after each of the nine draw groups,
// the empty ones too.
TEST(Ticker, FrameHooksFrameEveryDrawGroup)
{
    Ticker::SetFrameHooks({ [] { transcript.Add("start"); }, [] { transcript.Add("group"); } });
    for (auto const &g : { std::make_pair("B", 5), std::make_pair("C", 8) })
    {
        Actor *actor = new Actor(g.first, 0, g.second);
        actor->on_draw = [](Actor &self, float)
        { transcript.Add(std::string("D ") + self.Name()); };
    }
    RunFrames(2);
    ASSERT_TRUE(QuitTicker());

    std::vector<std::string> expected;
    for (int frame = 1; frame <= 2; ++frame)
    {
        expected.push_back("start");
        for (int group = 5; group <= 13; ++group)
        {
            if (group == 5)
                expected.push_back("D B");
            if (group == 8)
                expected.push_back("D C");
            expected.push_back("group");
        }
    }
    std::vector<std::string> events = transcript.Events();
    ASSERT_GE(events.size(), expected.size());
    events.resize(expected.size());
    EXPECT_EQ(Join(events), Join(expected));
}
