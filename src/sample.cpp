#include "sample.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "audio/sound_decoder.h"
#include "datadir.h"
#include "dict.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

// The samples' process-wide state is this and the decoding lock below.
// Every registered sample by path, one thread at a time (no lock); made on
// first use and destroyed at exit, when it logs any sample still registered.
Dict &SampleDict()
{
    static Dict dict;
    return dict;
}

} // namespace

struct SampleData
{
    String name;
    // Decoding a long piece of music takes a good part of a second, so it
    // runs beside the program; a Play asked for before it ends starts the
    // sound when it does.
    std::thread decoder;
    std::atomic<bool> cancel{ false };

    // Guards what follows, which the decoder fills in when it ends.
    std::mutex lock;
    std::condition_variable decoded;
    bool done = false;
    bool play_wanted = false;
    Mix_Chunk *chunk = nullptr;
    uint8_t *bytes = nullptr; // the chunk's samples, ours to free
    int channel = -1;

    // With lock held.
    void PlayNow() { channel = Mix_PlayChannelTimed(-1, chunk, 0, -1); }
};

namespace
{

// One decoder at a time: SDL keeps one error text for all the threads it
// did not start itself.
std::mutex decoding;

// Decodes the first of path's candidates that decodes. The reason given
// otherwise is that of the first file that is there, or that none is.
bool DecodeCandidate(char const *path, MixerFormat const &to, std::atomic<bool> const *cancel,
                     DecodedSound *sound, String *error)
{
    bool found = false;
    for (String const &candidate : CandidatePaths(path))
    {
        if (!NamesRegularFile(candidate.C()))
        {
            if (!found)
                *error = String::Printf("cannot open %s", candidate.C());
            continue;
        }
        String why;
        if (DecodeSound(candidate.C(), to, MaxSampleSeconds, cancel, sound, &why))
            return true;
        if (!found)
            *error = why;
        found = true;
    }
    return false;
}

void Decode(SampleData *data, String path)
{
    Mix_Chunk *chunk = nullptr;
    DecodedSound sound;
    String error;
    {
        std::lock_guard<std::mutex> guard(decoding);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&rate, &format, &channels))
            error = "the audio device is not open";
        else if (DecodeCandidate(path.C(), MixerFormat{ rate, channels, format }, &data->cancel,
                                 &sound, &error))
        {
            chunk = Mix_QuickLoad_RAW(sound.bytes, sound.length);
            if (!chunk)
            {
                error = SDL_GetError();
                free(sound.bytes);
                sound.bytes = nullptr;
            }
        }
    }
    if (!chunk && !data->cancel)
        Log::Error("could not load sample %s: %s\n", path.C(), error.C());

    std::lock_guard<std::mutex> guard(data->lock);
    data->chunk = chunk;
    data->bytes = sound.bytes;
    data->done = true;
    if (data->play_wanted && chunk)
        data->PlayNow();
    data->decoded.notify_all();
}

bool AnyCandidateExists(char const *path)
{
    for (String const &candidate : CandidatePaths(path))
        if (NamesRegularFile(candidate.C()))
            return true;
    return false;
}

} // namespace

Sample::Sample(char const *path) : m_data(new SampleData())
{
    m_data->name = String("<sample> ") + String(path);

    // A file that is not there at all is reported at once; without
    // threads every file is decoded at once.
    if (CanStartThreads() && AnyCandidateExists(path))
        m_data->decoder = std::thread(Decode, m_data, String(path));
    else
        Decode(m_data, String(path));
}

Sample::~Sample()
{
    // A decoder still at work gives up at its next block.
    m_data->cancel = true;
    if (m_data->decoder.joinable())
        m_data->decoder.join();
    // Stops the channels still playing it.
    if (m_data->chunk)
        Mix_FreeChunk(m_data->chunk);
    free(m_data->bytes);
    delete m_data;
}

char const *Sample::Name()
{
    return m_data->name.C();
}

void Sample::Play()
{
    std::lock_guard<std::mutex> guard(m_data->lock);
    if (!m_data->done)
        m_data->play_wanted = true;
    else if (m_data->chunk)
        m_data->PlayNow();
}

bool Sample::IsLoaded() const
{
    std::unique_lock<std::mutex> guard(m_data->lock);
    m_data->decoded.wait(guard, [this] { return m_data->done; });
    return m_data->chunk != nullptr;
}

Mix_Chunk const *Sample::GetChunk() const
{
    return IsLoaded() ? m_data->chunk : nullptr;
}

bool Sample::IsDecoded() const
{
    std::lock_guard<std::mutex> guard(m_data->lock);
    return m_data->done;
}

int Sample::GetChannel() const
{
    std::lock_guard<std::mutex> guard(m_data->lock);
    return m_data->channel;
}

int RegisterSample(char const *path)
{
    Dict &dict = SampleDict();
    int id = dict.MakeSlot(path);
    if (!dict.GetEntity(id))
        dict.SetEntity(id, new Sample(path));
    return id + 1;
}

Sample *GetSample(int handle)
{
    return static_cast<Sample *>(SampleDict().GetEntity(handle - 1));
}

void PlaySample(int handle)
{
    Sample *sample = GetSample(handle);
    // The slot of a handle given back with DeregisterSample is empty.
    ASSERT(sample, "playing released sample handle %d", handle);
    sample->Play();
}

void DeregisterSample(int handle)
{
    SampleDict().RemoveSlot(handle - 1);
}

} // namespace ruk
