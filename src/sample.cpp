#include "sample.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <mutex>
#include <thread>

#include "datadir.h"
#include "dict.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

Dict &SampleDict()
{
    static Dict dict;
    return dict;
}

} // namespace

struct SampleData
{
    String name;
    Mix_Chunk *chunk = nullptr;
    int channel = -1;
    // Decoding a long piece of music takes a good part of a second, so it
    // runs beside the program's start-up; whoever needs the chunk waits.
    std::thread decoder;
    std::mutex waiting;

    Mix_Chunk *Chunk()
    {
        std::lock_guard<std::mutex> guard(waiting);
        if (decoder.joinable())
            decoder.join();
        return chunk;
    }
};

namespace
{

// One decoder at a time: SDL_mixer's codec set-up is not thread-safe.
std::mutex decoding;

void Decode(SampleData *data, String path)
{
    std::lock_guard<std::mutex> guard(decoding);
    for (String const &candidate : CandidatePaths(path.C()))
    {
        // SDL_mixer closes the stream, also when decoding fails.
        if (SDL_RWops *rw = SDL_RWFromFile(candidate.C(), "rb"))
            data->chunk = Mix_LoadWAV_RW(rw, 1);
        if (data->chunk)
            break;
    }
    if (!data->chunk)
        Log::Error("could not load sample %s: %s\n", path.C(), SDL_GetError());
}

bool AnyCandidateOpens(char const *path)
{
    for (String const &candidate : CandidatePaths(path))
        if (FILE *f = fopen(candidate.C(), "rb"))
        {
            fclose(f);
            return true;
        }
    return false;
}

} // namespace

Sample::Sample(char const *path) : m_data(new SampleData())
{
    m_data->name = String("<sample> ") + String(path);

    // A file that is not there at all is reported at once.
    if (AnyCandidateOpens(path))
        m_data->decoder = std::thread(Decode, m_data, String(path));
    else
        Decode(m_data, String(path));
}

Sample::~Sample()
{
    // Stops the channels still playing it.
    if (Mix_Chunk *chunk = m_data->Chunk())
        Mix_FreeChunk(chunk);
    delete m_data;
}

char const *Sample::Name()
{
    return m_data->name.C();
}

void Sample::Play()
{
    if (Mix_Chunk *chunk = m_data->Chunk())
        m_data->channel = Mix_PlayChannelTimed(-1, chunk, 0, -1);
}

bool Sample::IsLoaded() const
{
    return m_data->Chunk() != nullptr;
}

int Sample::GetChannel() const
{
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
