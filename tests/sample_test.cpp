#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <string>

#include "sample.h"
#include "support/death.h"
#include "support/ticker_run.h"

using ruk::DeregisterSample;
using ruk::GetSample;
using ruk::PlaySample;
using ruk::RegisterSample;
using ruk::Sample;
using ruk_test::RunFrames;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

std::string Fixture(char const *name)
{
    return std::string(RUK_TEST_DATA_DIR) + name;
}

// Waits, in real time, until channel has stopped; false after three seconds.
bool WaitForSilence(int channel)
{
    for (int i = 0; i < 300; ++i)
    {
        if (!Mix_Playing(channel))
            return true;
        SDL_Delay(10);
    }
    return false;
}

} // namespace

TEST(Sample, OggLoadsAndPlaysToTheEnd)
{
    std::string path = Fixture("beep.ogg");
    CaptureStderr();
    int handle = RegisterSample(path.c_str());
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_GT(handle, 0);

    Sample *sample = GetSample(handle);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsLoaded());
    EXPECT_EQ(std::string(sample->Name()), "<sample> " + path);
    EXPECT_EQ(sample->GetChannel(), -1);

    PlaySample(handle);
    int channel = sample->GetChannel();
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    // One second of sound, mixed by the dummy driver's thread.
    EXPECT_TRUE(WaitForSilence(channel));

    // Playing again takes a free channel again.
    PlaySample(handle);
    EXPECT_GE(sample->GetChannel(), 0);
    DeregisterSample(handle);
    RunFrames(3);
}

TEST(Sample, SameFileInAnyCaseIsOneSample)
{
    std::string path = Fixture("beep.ogg");
    std::string shouted = Fixture("BEEP.OGG");
    int a = RegisterSample(path.c_str());
    CaptureStderr();
    int b = RegisterSample(shouted.c_str());
    // Found by name, so not loaded again (and the other spelling would not
    // even open on this file system).
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(GetSample(b)->IsLoaded());

    // One registration given back: the other still holds the sample.
    DeregisterSample(b);
    RunFrames(3);
    ASSERT_EQ(GetSample(a), GetSample(b));
    ASSERT_NE(GetSample(a), nullptr);
    EXPECT_TRUE(GetSample(a)->IsLoaded());
    DeregisterSample(a);
    RunFrames(3);
    EXPECT_EQ(GetSample(a), nullptr);
}

TEST(Sample, MissingFileGivesASilentSample)
{
    CaptureStderr();
    int handle = RegisterSample("nowhere/missing.ogg");
    std::string log = GetCapturedStderr();
    EXPECT_EQ(log.rfind("ERROR: could not load sample nowhere/missing.ogg: ", 0), 0u) << log;
    EXPECT_NE(log.find("nowhere/missing.ogg\n", 40), std::string::npos) << log;
    ASSERT_GT(handle, 0);
    EXPECT_FALSE(GetSample(handle)->IsLoaded());

    CaptureStderr();
    PlaySample(handle);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(GetSample(handle)->GetChannel(), -1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    DeregisterSample(handle);
    RunFrames(3);
}

// A file that is there but holds no sound decodes (on its own thread) to a
// silent sample; whoever asks for the sound learns it after the decoder
// has spoken.
TEST(Sample, FileThatIsNoSoundGivesASilentSample)
{
    std::string path = Fixture("rgb.png");
    CaptureStderr();
    int handle = RegisterSample(path.c_str());
    ASSERT_GT(handle, 0);
    EXPECT_FALSE(GetSample(handle)->IsLoaded());
    std::string log = GetCapturedStderr();
    EXPECT_EQ(log.rfind("ERROR: could not load sample " + path + ": ", 0), 0u) << log;

    PlaySample(handle);
    EXPECT_EQ(GetSample(handle)->GetChannel(), -1);
    DeregisterSample(handle);
    RunFrames(3);
}

TEST(Sample, DestroyingAPlayingSampleStopsIt)
{
    int handle = RegisterSample(Fixture("beep.ogg").c_str());
    PlaySample(handle);
    int channel = GetSample(handle)->GetChannel();
    ASSERT_GE(channel, 0);
    DeregisterSample(handle);
    // Collected into the Ticker's lists, scheduled, then deleted: one game
    // tick each, and the first may have run before it was created.
    RunFrames(4);
    EXPECT_EQ(GetSample(handle), nullptr);
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST(SampleDeathTest, PlayingAReleasedHandleStops)
{
    int handle = RegisterSample("nowhere/released.ogg");
    DeregisterSample(handle);
    EXPECT_DEATH(PlaySample(handle),
                 ruk_test::AssertMessage("sample.cpp", "playing released sample handle",
                                         "playing released sample handle " +
                                             std::to_string(handle)));
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    // Real decoding and mixing, into no device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) < 0 ||
        Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0)
    {
        fprintf(stderr, "cannot open SDL's dummy audio: %s\n", SDL_GetError());
        return 1;
    }

    int status = RUN_ALL_TESTS();
    if (!ruk_test::QuitTicker())
        status = 1;

    Mix_CloseAudio();
    SDL_Quit();
    return status;
}
