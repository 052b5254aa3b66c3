#pragma once

// Sounds: a file decoded whole into memory and played through SDL_mixer,
// shared among its users by handle.
//
// Threads: a Sample decodes on a thread of its own. Construct and destroy
// it on one thread; Play (which never waits) and the queries from any.
// The handle functions keep a dictionary without a lock: one thread at a
// time (ticks of both threads never overlap). SDL_mixer mixes on its own
// thread.
//
//   int music = RegisterSample("data/music.ogg");   // starts decoding
//   PlaySample(music);                              // e.g. in a game tick
//   ...
//   DeregisterSample(music);

#include "entity.h"

struct Mix_Chunk;

namespace ruk
{

struct SampleData;

// Sounds longer than this are refused: decoded whole, twenty minutes take
// about 100 MB at the mixer's rate.
int const MaxSampleSeconds = 20 * 60;

// A sound file (Ogg Vorbis or WAV) decoded whole into memory in the
// mixer's format, at any sample rate and channel count, and played on any
// free mixer channel. A file that cannot be loaded, or is longer than
// MaxSampleSeconds, gives a silent sample after one error line.
//
// Decoding runs on a thread of its own from the constructor on, so no
// caller waits for it: Play before it ends starts the sound when it does.
// IsLoaded waits for it; the destructor stops it. Construction and the
// destructor on one thread, Play and the queries on any.
class Sample : public Entity
{
public:
    explicit Sample(char const *path);
    ~Sample() override;

    char const *Name() override;

    // Plays the sound once; before decoding has ended, once it has.
    void Play();
    // Whether decoding succeeded; waits for it to end. A silent sample
    // plays nothing.
    bool IsLoaded() const;
    // Whether decoding has ended (successfully or not); never waits.
    bool IsDecoded() const;
    // The decoded sound in the mixer's format, null for a silent sample;
    // waits for decoding to end.
    Mix_Chunk const *GetChunk() const;
    // The mixer channel of the last Play() that started the sound, -1
    // before any or on failure.
    int GetChannel() const;

private:
    SampleData *m_data;
};

// The sample dictionary behind integer handles: every user of the same
// file (in any letter case) shares one Sample, and 0 is never a handle.
// Each RegisterSample holds one reference until its DeregisterSample.
int RegisterSample(char const *path);
Sample *GetSample(int handle);
void PlaySample(int handle);
void DeregisterSample(int handle);

} // namespace ruk
