#pragma once

// Decodes a whole sound file into the mixer's own format (its sample rate,
// channel count and sample type), resampling with libsamplerate where the
// rates differ, so every file plays at its speed. A sound longer than a
// given length is refused, from the length its file declares when it
// declares one, else as soon as decoding passes it.
//
// Threads: any; nothing is shared between calls.
//
//     DecodedSound sound;
//     String error;
//     if (DecodeSound(path, MixerFormat{ 22050, 2, AUDIO_S16LSB }, 1200, nullptr,
//                     &sound, &error))
//         ... Mix_QuickLoad_RAW(sound.bytes, sound.length) ... free(sound.bytes);

#include <atomic>
#include <cstdint>

#include "ruk/base/string.h"

namespace ruk
{

struct MixerFormat
{
    int rate;
    int channels;
    uint16_t format; // an SDL audio format code
};

// Bytes from malloc, which the receiver frees.
struct DecodedSound
{
    uint8_t *bytes = nullptr;
    uint32_t length = 0;
};

// False, with *error set, when path cannot be decoded, is longer than
// max_seconds, or cancel became true while decoding (cancel may be null).
bool DecodeSound(char const *path, MixerFormat const &to, double max_seconds,
                 std::atomic<bool> const *cancel, DecodedSound *sound, String *error);

} // namespace ruk
