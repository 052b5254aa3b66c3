// Decoding the demo's music (150 s of Ogg Vorbis at 22050 Hz, stereo) whole
// into a mixer's format: at the music's own rate (decoding alone), and at
// rates that need the resampler. The rate counter is seconds of sound per
// second; the music must be ready long before the show's 9.5 s.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>

#include "audio/sound_decoder.h"

namespace
{

void DecodeMusic(benchmark::State &state)
{
    ruk::MixerFormat const to{ (int)state.range(0), 2, AUDIO_S16SYS };
    double seconds = 0;
    for (auto _ : state)
    {
        ruk::DecodedSound sound;
        ruk::String error;
        if (!ruk::DecodeSound(RUK_DEMO_DATA_DIR "quenfra-melis.ogg", to, 20 * 60, nullptr, &sound,
                              &error))
        {
            state.SkipWithError(error.C());
            return;
        }
        seconds += sound.length / (4.0 * to.rate);
        free(sound.bytes);
    }
    state.counters["sound_seconds"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeMusic)->Arg(22050)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

} // namespace
