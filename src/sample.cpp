#include "sample.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
};

Sample::Sample(char const *path) : m_data(new SampleData())
{
    m_data->name = String("<sample> ") + String(path);

    for (String const &candidate : CandidatePaths(path))
    {
        // SDL_mixer closes the stream, also when decoding fails.
        if (SDL_RWops *rw = SDL_RWFromFile(candidate.C(), "rb"))
            m_data->chunk = Mix_LoadWAV_RW(rw, 1);
        if (m_data->chunk)
            break;
    }

    if (!m_data->chunk)
        Log::Error("could not load sample %s: %s\n", path, SDL_GetError());
}

Sample::~Sample()
{
    // Stops the channels still playing it.
    if (m_data->chunk)
        Mix_FreeChunk(m_data->chunk);
    delete m_data;
}

char const *Sample::Name()
{
    return m_data->name.C();
}

void Sample::Play()
{
    if (m_data->chunk)
        m_data->channel = Mix_PlayChannelTimed(-1, m_data->chunk, 0, -1);
}

bool Sample::IsLoaded() const
{
    return m_data->chunk != nullptr;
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
