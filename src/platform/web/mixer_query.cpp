// Emscripten's SDL_mixer (JavaScript) leaves Mix_QuerySpec unwritten: it
// throws. It does keep what Mix_OpenAudio was given, which is the format
// its Mix_QuickLoad_RAW reads samples in, so this answers with that. A
// function defined here takes the place of the JavaScript library's.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

namespace
{

// 0 until Mix_OpenAudio has run. The body is JavaScript, which clang-format
// would take for C++ (it splits === in two).
// clang-format off
EM_JS(int, MixerValue, (int which), {
    if (typeof SDL === 'undefined' || !SDL.mixerFrequency)
        return 0;
    return [SDL.mixerFrequency, SDL.mixerFormat, SDL.mixerNumChannels][which];
});
// clang-format on

} // namespace

extern "C" int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels)
{
    int rate = MixerValue(0);
    if (!rate)
        return 0;
    if (frequency)
        *frequency = rate;
    if (format)
        *format = (Uint16)MixerValue(1);
    if (channels)
        *channels = MixerValue(2);
    return 1;
}
