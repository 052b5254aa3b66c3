/*
 * Feeds the input layer from fake pads, the X pointer and SDL's event queue, and reads the result
 * back through Input and Stick. The entities pick up new state only as the Ticker draws frames, so
 * the tests that use them change a source, run frames, then look. One Ticker and one SdlInput
 * serve the window tests: the first fixture that gets a window starts them, and a global
 * environment shuts them down after the last test. The key and joystick-name tests at the end call
 * plain functions and need no window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "d3d9input.h"
#include "gpu/video.h"
#include "input.h"
#include "platform/gamepad.h"
#include "sdlinput.h"
#include "stick.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "ticker.h"

// Last: Xlib's macros (None, Always, ...) would clash with engine names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

using ruk::D3d9Input;
using ruk::Input;
using ruk::PadState;
using ruk::Stick;
using ruk::Ticker;

namespace
{

// Stays false when no window test ran or all of them were skipped; the environment must not draw
// then, as Ticker::Setup was never called.
bool ticker_running = false;

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Ticker::DrawFrame();
        SDL_GL_SwapBuffers();
    }
}

// Runs frames until done() or about three seconds have passed.
bool FramesUntil(std::function<bool()> const &done)
{
    // 90 frames at the 30 a second given to Ticker::Setup make the three seconds. done() is asked
    // before each frame, so a condition already true costs none, and it may act as well as test:
    // the mouse test moves the pointer in it.
    for (int i = 0; i < 90; ++i)
    {
        if (done())
            return true;
        Frames(1);
    }
    return done();
}

// The input entities tick inside real frames, so the Ticker runs for the
// whole program; at the end a window close request must take it down.
class TickerEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (!ticker_running)
            return;
        SDL_Event quit;
        memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        bool finished = FramesUntil([] { return Ticker::IsFinished(); });
        EXPECT_TRUE(finished) << "entities still alive after the close request";
        EXPECT_EQ(Input::GetStickCount(), 0);
        if (!finished)
        {
            Ticker::RequestQuit();
            FramesUntil([] { return Ticker::IsFinished(); });
        }
    }
};

// Initialising this variable registers the environment before main runs the tests; googletest
// takes ownership and deletes it.
testing::Environment *const environment = testing::AddGlobalTestEnvironment(new TickerEnvironment);

// A small window, so that the pointer (which Xvfb starts in the middle
// of the screen) is outside it until a test moves it in.
class InputTest : public ruk_test::GLTest
{
protected:
    InputTest() : GLTest(320, 180) {}

    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it is
        // tested here before anything needs the window.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!ticker_running)
        {
            Ticker::Setup(30);
            new ruk::SdlInput();
            ticker_running = true;
        }
    }

    void TearDown() override
    {
        if (ticker_running)
            ruk::Video::SetViewport(ruk::ibox2(ruk::ivec2(0, 0), ruk::ivec2(m_width, m_height)));
    }
};

// Pads fed to the game-pad layer.
PadState pads[ruk::PadUserCount];
bool connected[ruk::PadUserCount];

// Fills in the state even for a pad that is not connected, so a caller that overlooked the false
// result would give itself away by copying it.
bool TestPads(int user, PadState &state)
{
    state = pads[user];
    return connected[user];
}

class PadTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        for (int i = 0; i < ruk::PadUserCount; ++i)
        {
            pads[i] = PadState();
            connected[i] = false;
        }
        ruk::SetPadSource(TestPads);
    }

    void TearDown() override
    {
        ruk::SetPadSource(nullptr);
        InputTest::TearDown();
    }

    // A D3d9Input that this test owns and releases.
    D3d9Input *MakePads()
    {
        D3d9Input *input = new D3d9Input();
        Ticker::Ref(input);
        return input;
    }

    // Dropping the reference need not remove the sticks at once; frames run until they are gone,
    // so the next test starts with a count of zero.
    void Release(D3d9Input *input)
    {
        Ticker::Unref(input);
        EXPECT_TRUE(FramesUntil([] { return Input::GetStickCount() == 0; }));
    }
};

TEST_F(PadTest, NoPadMeansNoStick)
{
    ruk::SetPadSource(nullptr);
    D3d9Input *input = MakePads();
    EXPECT_EQ(Input::GetStickCount(), 0);
    Frames(2);
    Release(input);
}

TEST_F(PadTest, OnlyConnectedPadsGetSticks)
{
    connected[2] = true;
    D3d9Input *input = MakePads();
    ASSERT_EQ(Input::GetStickCount(), 1);
    Stick *stick = Input::GetStick(0);
    EXPECT_EQ(stick->GetAxisCount(), 4);
    EXPECT_EQ(stick->GetButtonCount(), 16);

    // Thumb sticks scale by 1/32768, the vertical ones turned round.
    pads[2].thumb_lx = 16384;
    pads[2].thumb_ly = -32768;
    pads[2].thumb_rx = -32768;
    pads[2].thumb_ry = 32767;
    pads[2].buttons = 1 << 12;
    // No axis or button answers to the trigger: the checks below find the four thumb values and
    // button 12 alone.
    pads[2].left_trigger = 255;
    Frames(2);
    // 16384 / 32768 is 0.5. The vertical axes change sign: -32768 gives 1.0, and 32767 gives
    // -32767 / 32768, just short of -1.
    EXPECT_EQ(stick->GetAxis(0), 0.5f);
    EXPECT_EQ(stick->GetAxis(1), 1.0f);
    EXPECT_EQ(stick->GetAxis(2), -1.0f);
    EXPECT_EQ(stick->GetAxis(3), -0.999969482421875f);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(stick->GetButton(b), b == 12 ? 1 : 0) << b;

    // A pad that goes away keeps its last values; one that arrives late
    // is not seen.
    connected[2] = false;
    connected[0] = true;
    pads[2].buttons = 0xffff;
    Frames(2);
    EXPECT_EQ(stick->GetButton(12), 1);
    EXPECT_EQ(stick->GetButton(0), 0);
    EXPECT_EQ(Input::GetStickCount(), 1);

    Release(input);
}

TEST_F(PadTest, EveryPadGetsItsOwnStick)
{
    for (bool &c : connected)
        c = true;
    // Pad i holds down button i alone, masks 1, 2, 4 and 8, so a stick fed from the wrong pad
    // shows the wrong button.
    for (int i = 0; i < ruk::PadUserCount; ++i)
        pads[i].buttons = (uint16_t)(1 << i);
    D3d9Input *input = MakePads();
    ASSERT_EQ(Input::GetStickCount(), 4);
    Frames(2);
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(Input::GetStick(i)->GetButton(b), b == i ? 1 : 0) << i << " " << b;
    Release(input);
}

// Moves the X pointer to (x, y) of the test window (or of the screen).
void WarpPointer(int x, int y, bool in_window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    Display *display = info.info.x11.display;
    // SDL uses the same X connection, so Xlib calls made directly go between its lock and unlock
    // functions.
    info.info.x11.lock_func();
    // Other test programs' windows share the screen; come out on top.
    XRaiseWindow(display, info.info.x11.wmwindow);
    XWarpPointer(display, None, in_window ? info.info.x11.window : DefaultRootWindow(display), 0, 0,
                 0, 0, x, y);
    XFlush(display);
    info.info.x11.unlock_func();
}

TEST_F(InputTest, MouseCountsFromTheBottomOfTheViewport)
{
    struct Case
    {
        int x, y;
        ruk::ibox2 viewport;
        ruk::ivec2 expected;
    };
    // Expected y is viewport height - 1 - y: 720 - 1 - 0 = 719, 180 - 1 - 7 = 172, 180 - 1 - 179 =
    // 0. The first viewport is larger than the 320 x 180 window, which shows that the viewport's
    // height counts and not the window's.
    for (Case const &c :
         { Case{ 0, 0, ruk::ibox2(ruk::ivec2(0, 0), ruk::ivec2(1280, 720)), ruk::ivec2(0, 719) },
           Case{ 5, 7, ruk::ibox2(ruk::ivec2(0, 0), ruk::ivec2(320, 180)), ruk::ivec2(5, 172) },
           Case{ 319, 179, ruk::ibox2(ruk::ivec2(0, 0), ruk::ivec2(320, 180)),
                 ruk::ivec2(319, 0) } })
    {
        ruk::Video::SetViewport(c.viewport);
        // The pointer's move comes back from the X server as an event, perhaps some frames later,
        // so the warp is repeated and the position polled.
        bool seen = FramesUntil(
            [&]
            {
                WarpPointer(c.x, c.y, true);
                ruk::ivec2 pos = Input::GetMousePos();
                return pos.x == c.expected.x && pos.y == c.expected.y;
            });
        ruk::ivec2 pos = Input::GetMousePos();
        EXPECT_TRUE(seen) << c.x << "," << c.y << " gave " << pos.x << "," << pos.y;
    }

    bool left = FramesUntil(
        []
        {
            WarpPointer(1000, 600, false);
            ruk::ivec2 pos = Input::GetMousePos();
            return pos.x == -1 && pos.y == -1;
        });
    EXPECT_TRUE(left) << "the mouse left the window but is still reported inside";
}

TEST_F(InputTest, MouseButtonsSetAndClearTheirBits)
{
    auto push = [](Uint8 type, Uint8 button)
    {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = type;
        event.button.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    };
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    Frames(2);
    // Button n sets bit n - 1: SDL numbers left 1 and right 3, hence 1 and 4.
    EXPECT_EQ(Input::GetMouseButtons(), 1u | 4u);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Frames(2);
    EXPECT_EQ(Input::GetMouseButtons(), 4u);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    Frames(2);
    EXPECT_EQ(Input::GetMouseButtons(), 0u);
}

TEST_F(InputTest, SticksHoldIdentityMappedTables)
{
    Stick *stick = Input::CreateStick();
    ASSERT_EQ(Input::GetStickCount(), 1);
    EXPECT_EQ(Input::GetStick(0), stick);
    EXPECT_EQ(stick->GetAxisCount(), 0);
    EXPECT_EQ(stick->GetButtonCount(), 0);

    stick->SetAxisCount(3);
    stick->SetButtonCount(2);
    stick->SetAxis(2, 0.25f);
    stick->SetButton(1, 1);
    EXPECT_EQ(stick->GetAxis(0), 0.0f);
    EXPECT_EQ(stick->GetAxis(2), 0.25f);
    EXPECT_EQ(stick->GetButton(0), 0);
    EXPECT_EQ(stick->GetButton(1), 1);

    // A new count starts the table afresh.
    stick->SetAxisCount(3);
    stick->SetButtonCount(1);
    // The count was 3 before as well, so the 0.25 is dropped even when the size stays the same.
    EXPECT_EQ(stick->GetAxis(2), 0.0f);
    EXPECT_EQ(stick->GetButton(0), 0);
    EXPECT_EQ(stick->GetButtonCount(), 1);

    Input::DestroyStick(stick);
    EXPECT_EQ(Input::GetStickCount(), 0);
    Frames(3);
}

TEST_F(InputTest, StickIndicesAreChecked)
{
    using ruk_test::AssertMessage;
    // EXPECT_DEATH runs its statement in a child process, so the sticks created in this test never
    // appear in the parent's Input.
    EXPECT_DEATH(
        Input::CreateStick()->SetAxis(0, 1.0f),
        AssertMessage("stick.cpp", "RUK_CHECK_INDEX(n, m_axes", "no axis 0 on a stick with 0"));
    EXPECT_DEATH(
        {
            Stick *stick = Input::CreateStick();
            stick->SetButtonCount(16);
            stick->SetButton(16, 1);
        },
        AssertMessage("stick.cpp", "RUK_CHECK_INDEX(n, m_buttons",
                      "no button 16 on a stick with 16"));
    EXPECT_DEATH(
        Input::CreateStick()->GetAxis(-1),
        AssertMessage("stick.cpp", "RUK_CHECK_INDEX(n, m_axes", "no axis -1 on a stick with 0", 2));
}

TEST(SdlKeys, OnlyKeyCodesThatNameKeysAreCopied)
{
    for (int c = 0; c < Input::KeyCount; ++c)
        Input::SetKey(c, 0);
    // Every key reads as down in the source, so a 1 in Input marks a code that was copied and a 0
    // one that was passed over.
    std::vector<uint8_t> all_down(Input::KeyCount, 1);
    ruk::CopyKeyState(all_down.data());

    int copied = 0;
    for (int c = 0; c < Input::KeyCount; ++c)
        copied += Input::GetKey(c);
    EXPECT_EQ(copied, 136);
    struct Case
    {
        int code, down;
    };
    // Many of these codes sit on the edges of the copied ranges, such as 64 and 65, 122 and 123,
    // or 299 and 300. The capitals' codes, 65 to 90, name no key because SDL gives letter keys
    // their small letters' codes, 97 to 122.
    for (Case const &c :
         { Case{ 0, 1 },   Case{ 1, 0 },   Case{ 8, 1 },   Case{ 9, 1 },   Case{ 10, 0 },
           Case{ 12, 1 },  Case{ 13, 1 },  Case{ 14, 0 },  Case{ 19, 1 },  Case{ 27, 1 },
           Case{ 31, 0 },  Case{ 32, 1 },  Case{ 36, 1 },  Case{ 37, 0 },  Case{ 38, 1 },
           Case{ 64, 1 },  Case{ 65, 0 },  Case{ 90, 0 },  Case{ 91, 1 },  Case{ 122, 1 },
           Case{ 123, 0 }, Case{ 127, 1 }, Case{ 128, 0 }, Case{ 160, 0 }, Case{ 255, 0 },
           Case{ 256, 1 }, Case{ 296, 1 }, Case{ 297, 0 }, Case{ 299, 0 }, Case{ 300, 1 },
           Case{ 322, 1 } })
        EXPECT_EQ(Input::GetKey(c.code), c.down) << c.code;

    for (int c = 0; c < Input::KeyCount; ++c)
        Input::SetKey(c, 0);
}

TEST(SdlJoysticks, MotionSensorsAndXInputPadsAreSkipped)
{
    struct Case
    {
        char const *name;
        bool skipped;
    };
    // A marker may stand inside a longer name, but its case counts: "hdaps" is kept. An empty or
    // null name is kept too, and the null is replaced before it is printed.
    for (Case const &c :
         { Case{ "HDAPS", true }, Case{ "ThinkPad HDAPS accelerometer data", true },
           Case{ "Controller (XBOX 360 For Windows)", true }, Case{ "hdaps", false },
           Case{ "Microsoft X-Box 360 pad", false }, Case{ "Logitech Dual Action", false },
           Case{ "", false }, Case{ nullptr, false } })
        EXPECT_EQ(ruk::IsJoystickSkipped(c.name), c.skipped) << (c.name ? c.name : "(null)");
}

} // namespace
