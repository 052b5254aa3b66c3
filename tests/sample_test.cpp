#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "audio/sound_decoder.h"
#include "sample.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/ticker_run.h"

using ruk::DeregisterSample;
using ruk::GetSample;
using ruk::PlaySample;
using ruk::RegisterSample;
using ruk::Sample;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using ruk_test::RunFrames;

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
    CaptureLog();
    int handle = RegisterSample(path.c_str());
    EXPECT_EQ(GetCapturedLog(), "");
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
    CaptureLog();
    int b = RegisterSample(shouted.c_str());
    // Found by name, so not loaded again (and the other spelling would not
    // even open on this file system).
    EXPECT_EQ(GetCapturedLog(), "");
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
    CaptureLog();
    int handle = RegisterSample("nowhere/missing.ogg");
    std::string log = GetCapturedLog();
    EXPECT_EQ(log.rfind("ERROR: could not load sample nowhere/missing.ogg: ", 0), 0u) << log;
    EXPECT_NE(log.find("nowhere/missing.ogg\n", 40), std::string::npos) << log;
    ASSERT_GT(handle, 0);
    EXPECT_FALSE(GetSample(handle)->IsLoaded());

    CaptureLog();
    PlaySample(handle);
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(GetSample(handle)->GetChannel(), -1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    DeregisterSample(handle);
    RunFrames(3);
}

// A named pipe is no sound file: opening it would wait for a writer for
// ever, and the program with it.
TEST(Sample, APipeGivesASilentSample)
{
    std::string pipe = testing::TempDir() + "pipe.ogg";
    remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CaptureLog();
    int handle = RegisterSample(pipe.c_str());
    EXPECT_FALSE(GetSample(handle)->IsLoaded());
    EXPECT_EQ(GetCapturedLog(),
              "ERROR: could not load sample " + pipe + ": cannot open " + pipe + "\n");
    DeregisterSample(handle);
    RunFrames(3);
    remove(pipe.c_str());
}

// A file that is there but holds no sound decodes (on its own thread) to a
// silent sample; whoever asks for the sound learns it after the decoder
// has spoken.
TEST(Sample, FileThatIsNoSoundGivesASilentSample)
{
    std::string path = Fixture("rgb.png");
    CaptureLog();
    int handle = RegisterSample(path.c_str());
    ASSERT_GT(handle, 0);
    EXPECT_FALSE(GetSample(handle)->IsLoaded());
    std::string log = GetCapturedLog();
    EXPECT_EQ(log.rfind("ERROR: could not load sample " + path + ": ", 0), 0u) << log;

    PlaySample(handle);
    EXPECT_EQ(GetSample(handle)->GetChannel(), -1);
    DeregisterSample(handle);
    RunFrames(3);
}

TEST(Sample, DestroyingAPlayingSampleStopsIt)
{
    int handle = RegisterSample(Fixture("beep.ogg").c_str());
    ASSERT_TRUE(GetSample(handle)->IsLoaded());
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

// Playing never waits for the decoder: a Play asked for before decoding
// has ended starts the sound as soon as it has.
TEST(Sample, PlayBeforeTheEndOfDecodingStartsTheSoundWhenReady)
{
    int handle = RegisterSample(Fixture("tone-96000-6.ogg").c_str());
    Sample *sample = GetSample(handle);
    PlaySample(handle);
    ASSERT_TRUE(sample->IsLoaded());
    EXPECT_TRUE(sample->IsDecoded());
    int channel = sample->GetChannel();
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    DeregisterSample(handle);
    RunFrames(4);
}

namespace
{

int ThreadCount()
{
    int count = 0;
    if (DIR *dir = opendir("/proc/self/task"))
    {
        while (dirent *entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

} // namespace

// Nineteen minutes take seconds to decode and resample: destroying the
// sample meanwhile stops its decoder at once, quietly, and its thread is
// gone with it.
TEST(Sample, DestroyingASampleStopsItsDecoder)
{
    RunFrames(1); // the Ticker's own threads are running
    int threads = ThreadCount();
    CaptureLog();
    int handle = RegisterSample(Fixture("nineteen-minutes.ogg").c_str());
    EXPECT_FALSE(GetSample(handle)->IsDecoded());
    PlaySample(handle);
    DeregisterSample(handle);
    RunFrames(4);
    EXPECT_EQ(GetSample(handle), nullptr);
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(ThreadCount(), threads);
}

namespace
{

// Crossings of zero from below on one channel of 16-bit frames.
int RisingCrossings(Mix_Chunk const *chunk, int channels, int channel)
{
    int16_t const *samples = reinterpret_cast<int16_t const *>(chunk->abuf);
    int frames = (int)(chunk->alen / (2 * channels)), count = 0;
    for (int f = 1; f < frames; ++f)
        count += samples[(f - 1) * channels + channel] < 0 && samples[f * channels + channel] >= 0;
    return count;
}

} // namespace

// Half a second of a 440 Hz tone at any sample rate and channel count
// comes out as half a second of the same tone at the mixer's 22050 Hz,
// in stereo.
TEST(Sample, EveryRateAndChannelCountPlaysAtItsSpeed)
{
    char const *const files[] = {
        "tone-8000-1.ogg",  "tone-8000-6.ogg",  "tone-44100-1.ogg",
        "tone-44100-6.ogg", "tone-48000-1.ogg", "tone-48000-6.ogg",
        "tone-96000-1.ogg", "tone-96000-6.ogg", "tone-11025-2.wav",
    };
    for (char const *file : files)
    {
        SCOPED_TRACE(file);
        CaptureLog();
        int handle = RegisterSample(Fixture(file).c_str());
        Mix_Chunk const *chunk = GetSample(handle)->GetChunk();
        EXPECT_EQ(GetCapturedLog(), "");
        ASSERT_NE(chunk, nullptr);
        double seconds = chunk->alen / (22050.0 * 2 * 2);
        EXPECT_NEAR(seconds, 0.5, 0.005);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR(RisingCrossings(chunk, 2, channel), 220, 2) << "channel " << channel;
        DeregisterSample(handle);
    }
    RunFrames(4);

    // Two links of a chained stream, each at its own rate and channels.
    int handle = RegisterSample(Fixture("chained.ogg").c_str());
    Mix_Chunk const *chunk = GetSample(handle)->GetChunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_NEAR(chunk->alen / (22050.0 * 2 * 2), 1.0, 0.01);
    EXPECT_NEAR(RisingCrossings(chunk, 2, 0), 440, 4);
    DeregisterSample(handle);
    RunFrames(4);

    // A last page that claims 2^40 samples: what counts is what it holds.
    handle = RegisterSample(Fixture("declares-hours.ogg").c_str());
    chunk = GetSample(handle)->GetChunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_NEAR(chunk->alen / (22050.0 * 2 * 2), 1.0, 0.05);
    DeregisterSample(handle);
    RunFrames(4);
}

// A sound longer than twenty minutes, by what its file declares, is
// refused before it is decoded: one error line, a silent sample.
TEST(Sample, SoundsLongerThanTheLimitAreRefused)
{
    struct Case
    {
        char const *file;
        char const *why;
    } const cases[] = {
        // A valid stream of an hour's silence (at 100 Hz, in 18 kB).
        { "hour.ogg", "longer than 20 minutes" },
        { "declares-hours.wav", "its data chunk of 200000000 bytes is longer than the file" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string path = Fixture(c.file);
        CaptureLog();
        int handle = RegisterSample(path.c_str());
        EXPECT_FALSE(GetSample(handle)->IsLoaded());
        EXPECT_EQ(GetCapturedLog(), "ERROR: could not load sample " + path + ": " + c.why + "\n");
        PlaySample(handle);
        EXPECT_EQ(GetSample(handle)->GetChannel(), -1);
        DeregisterSample(handle);
    }
    RunFrames(4);
}

// The limit is the decoder's to set, in seconds of sound at the file's
// own rate, chained links together.
TEST(Sample, DecodingStopsAtTheLimit)
{
    ruk::MixerFormat const mixer{ 22050, 2, AUDIO_S16LSB };
    struct Case
    {
        char const *file;
        double limit;
        bool decodes;
        char const *why;
    } const cases[] = {
        { "tone-48000-6.ogg", 0.6, true, "" },
        { "tone-48000-6.ogg", 0.4, false, "longer than 0.4 seconds" },
        { "chained.ogg", 0.9, false, "longer than 0.9 seconds" },
        { "tone-11025-2.wav", 0.25, false, "longer than 0.25 seconds" },
        { "rgb.png", 1, false, "not an Ogg Vorbis or WAV sound" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        ruk::DecodedSound sound;
        ruk::String error;
        bool decoded =
            ruk::DecodeSound(Fixture(c.file).c_str(), mixer, c.limit, nullptr, &sound, &error);
        EXPECT_EQ(decoded, c.decodes);
        EXPECT_EQ(std::string(error.C()), c.why);
        EXPECT_EQ(sound.bytes != nullptr, c.decodes);
        free(sound.bytes);
    }
    // A decoder asked to stop gives up.
    std::atomic<bool> cancel{ true };
    ruk::DecodedSound sound;
    ruk::String error;
    EXPECT_FALSE(ruk::DecodeSound(Fixture("beep.ogg").c_str(), mixer, 60, &cancel, &sound, &error));
    EXPECT_EQ(std::string(error.C()), "stopped");
}

TEST(SampleDeathTest, PlayingAReleasedHandleStops)
{
    int handle = RegisterSample("nowhere/released.ogg");
    DeregisterSample(handle);
    EXPECT_DEATH(
        PlaySample(handle),
        ruk_test::AssertMessage("sample.cpp", "playing released sample handle",
                                "playing released sample handle " + std::to_string(handle)));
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
