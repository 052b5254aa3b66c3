#pragma once

// Reads a sound file block by block as 32-bit float frames, whatever its
// sample rate and channel count, so that its length can be checked while
// it is decoded. Knows Ogg Vorbis (chained streams included; each link may
// have its own rate and channels) and WAV (PCM and the ADPCM kinds SDL
// reads).
//
// Threads: one thread at a time per source; sources share nothing.
//
//     String error;
//     PcmSource *source = OpenPcmSource(path, &error);
//     PcmBlock block;
//     while (source && source->Read(&block) > 0) ... block.frames ...
//     delete source;

#include <cstdint>

#include "ruk/base/string.h"

namespace ruk
{

// Frames of interleaved samples, valid until the next Read.
struct PcmBlock
{
    float const *samples = nullptr;
    int frames = 0;
    int rate = 0;
    int channels = 0;
    // Whether the channels are in Vorbis order (front left, centre, front
    // right, ...) rather than WAV order (front left, front right, centre,
    // low frequencies, ...).
    bool vorbis_order = false;
};

class PcmSource
{
public:
    virtual ~PcmSource() {}

    // The length the file declares, in seconds; 0 when it declares none.
    virtual double DeclaredSeconds() const = 0;
    // The next block: frames read, 0 at the end, -1 after a decoding error
    // (with *error set).
    virtual int Read(PcmBlock *block, String *error) = 0;
};

// Null, with *error set, when path cannot be opened or is in no known
// format.
PcmSource *OpenPcmSource(char const *path, String *error);

} // namespace ruk
