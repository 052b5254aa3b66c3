/*
 * Decodes a sound file to the mixer's rate, channels and sample type, in memory the caller then
 * owns. DecodeSound pulls blocks from a PcmSource and pushes them through a Converter, which first
 * maps the channels and then resamples if the rates differ. The result gathers in an Output as
 * 16-bit samples, and Output::Take changes their type at the very end. The Converter must be
 * drained after the last block and before Take, or the sound's tail would be lost in the
 * resampler. Length limit and cancellation are checked between blocks.
 */
#include "audio/sound_decoder.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <samplerate.h>

#include "audio/pcm_source.h"

namespace ruk
{

namespace
{

// How much of a channel goes left and right when a file has more channels
// than the mixer. The low-frequency channel is left out.
struct Pan
{
    // Relative weights; Converter::Map scales them so that each side sums to 1.
    float left, right;
};

// .7071 is about the square root of one half, so a centre channel split over both sides keeps its
// power.
Pan const Left{ 1.f, 0.f }, Right{ 0.f, 1.f }, Centre{ .7071f, .7071f };
Pan const BackLeft{ .7071f, 0.f }, BackRight{ 0.f, .7071f }, None{ 0.f, 0.f };

// Expects count to be at least 1 and channel to be below it, as both index the tables.
Pan ChannelPan(int count, int channel, bool vorbis_order)
{
    // Up to eight channels in each format's own order.
    static Pan const vorbis[8][8] = {
        { Centre },
        { Left, Right },
        { Left, Centre, Right },
        { Left, Right, BackLeft, BackRight },
        { Left, Centre, Right, BackLeft, BackRight },
        { Left, Centre, Right, BackLeft, BackRight, None },
        { Left, Centre, Right, BackLeft, BackRight, Centre, None },
        { Left, Centre, Right, BackLeft, BackRight, BackLeft, BackRight, None },
    };
    static Pan const wav[8][8] = {
        { Centre },
        { Left, Right },
        { Left, Right, Centre },
        { Left, Right, BackLeft, BackRight },
        { Left, Right, Centre, BackLeft, BackRight },
        { Left, Right, Centre, None, BackLeft, BackRight },
        { Left, Right, Centre, None, Centre, BackLeft, BackRight },
        { Left, Right, Centre, None, BackLeft, BackRight, BackLeft, BackRight },
    };
    if (count <= 8)
        return (vorbis_order ? vorbis : wav)[count - 1][channel];
    // Beyond eight channels no layout is assumed: even channels go left and odd ones right.
    return channel & 1 ? Right : Left;
}

// The decoded sound as 16-bit samples in the machine's order, grown as
// blocks come.
class Output
{
public:
    ~Output() { free(m_bytes); }

    // Grows the buffer but never shrinks it. The limit comes from DecodedSound::length, which has
    // 32 bits. On failure the bytes held so far stay as they were.
    bool Reserve(size_t bytes)
    {
        if (bytes <= m_reserved)
            return true;
        if (bytes > UINT32_MAX)
            return false;
        uint8_t *grown = (uint8_t *)realloc(m_bytes, bytes);
        if (!grown)
            return false;
        m_bytes = grown;
        m_reserved = bytes;
        return true;
    }

    bool Append(float const *samples, size_t count)
    {
        size_t needed = m_length + count * sizeof(int16_t);
        // Growing by at least half keeps repeated appends from copying the whole sound each time:
        // a full 4096-byte buffer goes to 6144 if that is enough.
        if (needed > m_reserved && !Reserve(std::max(needed, m_reserved + m_reserved / 2)))
            return false;
        int16_t *out = (int16_t *)(m_bytes + m_length);
        // Clamped before scaling, because resampling can overshoot full scale and the cast to 16
        // bits would not hold it: 1.2 becomes 32767 and -1 becomes -32767.
        for (size_t i = 0; i < count; ++i)
            out[i] = (int16_t)lrintf(std::min(std::max(samples[i], -1.f), 1.f) * 32767.f);
        m_length = needed;
        return true;
    }

    // Hands the bytes over in the mixer's sample type.
    bool Take(MixerFormat const &to, DecodedSound *sound)
    {
        SDL_AudioCVT cvt;
        // Rate and channels are the same on both sides, since the Converter has already matched
        // them; only the sample type may change.
        int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, (Uint8)to.channels, to.rate, to.format,
                                      (Uint8)to.channels, to.rate);
        if (built < 0)
            return false;
        // Zero means the mixer already takes 16-bit samples in this order, and the bytes go out as
        // they are.
        if (built > 0)
        {
            // SDL converts in place and may need len_mult times the input's size on the way.
            if (!Reserve(std::max(m_length, m_length * cvt.len_mult)))
                return false;
            cvt.buf = m_bytes;
            cvt.len = (int)m_length;
            if (SDL_ConvertAudio(&cvt) < 0)
                return false;
            // The converted sound can be shorter than its input: 8-bit samples take half the
            // bytes.
            m_length = cvt.len_cvt;
        }
        sound->bytes = m_bytes;
        sound->length = (uint32_t)m_length;
        // The receiver owns the bytes now; forgetting them keeps the destructor from freeing them.
        m_bytes = nullptr;
        m_length = m_reserved = 0;
        return true;
    }

private:
    uint8_t *m_bytes = nullptr;
    size_t m_length = 0, m_reserved = 0;
};

// Brings blocks of any rate and channel count to the mixer's.
class Converter
{
public:
    // The output is borrowed and must outlive the converter.
    Converter(MixerFormat const &to, Output *output) : m_to(to), m_output(output) {}

    ~Converter()
    {
        if (m_resampler)
            src_delete(m_resampler);
        free(m_mapped);
        free(m_resampled);
    }

    bool Push(PcmBlock const &block, String *error)
    {
        if (!Map(block))
            return Fail(error, "not enough memory");
        if (block.rate == m_to.rate)
        {
            // The tail of an earlier link at another rate has to come out before this block, or
            // the sound would be out of order.
            if (!Drain(error))
                return false;
            if (!m_output->Append(m_mapped, (size_t)block.frames * m_to.channels))
                return Fail(error, "not enough memory");
            return true;
        }
        if (block.rate != m_rate)
        {
            // A chained stream changes its rate between links.
            if (!Drain(error) || !StartResampling(block.rate, error))
                return false;
        }
        return Resample(m_mapped, block.frames, false, error);
    }

    // Whatever the resampler still holds.
    bool Drain(String *error)
    {
        // A rate of 0 means that the resampler holds nothing, so draining twice or without any
        // resampling does no harm.
        if (!m_rate)
            return true;
        bool drained = Resample(nullptr, 0, true, error);
        // The resampler has been told its input ended. Clearing the rate makes the next block
        // restart it, even one at the same rate as before.
        m_rate = 0;
        return drained;
    }

private:
    static bool Fail(String *error, char const *why)
    {
        *error = why;
        return false;
    }

    // count and *reserved are in floats. On failure the old buffer and its size are kept, for the
    // destructor to free.
    bool Grow(float **buffer, size_t *reserved, size_t count)
    {
        if (count <= *reserved)
            return true;
        float *grown = (float *)realloc(*buffer, count * sizeof(float));
        if (!grown)
            return false;
        *buffer = grown;
        *reserved = count;
        return true;
    }

    // The block in the mixer's channels: the same, copied to every channel
    // (mono), averaged (a mono mixer), or panned to the first two.
    bool Map(PcmBlock const &block)
    {
        // The order of the cases matters: the last one is reached only with at least two channels
        // on both sides, which makes frame[1] valid.
        int from = block.channels, to = m_to.channels;
        size_t frames = (size_t)block.frames;
        if (!Grow(&m_mapped, &m_mapped_reserved, frames * to))
            return false;
        float *out = m_mapped;
        float const *in = block.samples;
        if (from == to)
            memcpy(out, in, frames * to * sizeof(float));
        else if (from == 1)
        {
            for (size_t f = 0; f < frames; ++f)
                std::fill(out + f * to, out + (f + 1) * to, in[f]);
        }
        else if (to == 1)
        {
            for (size_t f = 0; f < frames; ++f)
            {
                float sum = 0.f;
                for (int c = 0; c < from; ++c)
                    sum += in[f * from + c];
                // The mean rather than the sum, so that loud channels together do not pass full
                // scale: 0.5 and 0.1 give 0.3.
                out[f] = sum / from;
            }
        }
        else
        {
            // Each side's weights sum to 1, so a sound as loud on every
            // channel stays as loud.
            Pan pans[256];
            float left_total = 0.f, right_total = 0.f;
            for (int c = 0; c < from; ++c)
            {
                pans[c] = ChannelPan(from, c, block.vorbis_order);
                left_total += pans[c].left;
                right_total += pans[c].right;
            }
            // For six channels in Vorbis order the left side totals 1 + .7071 + .7071 = 2.4142, so
            // front left gets .414 and centre and back left .293 each.
            for (int c = 0; c < from; ++c)
            {
                pans[c].left = left_total > 0.f ? pans[c].left / left_total : 0.f;
                pans[c].right = right_total > 0.f ? pans[c].right / right_total : 0.f;
            }
            for (size_t f = 0; f < frames; ++f)
            {
                float left = 0.f, right = 0.f;
                for (int c = 0; c < from; ++c)
                {
                    left += pans[c].left * in[f * from + c];
                    right += pans[c].right * in[f * from + c];
                }
                float *frame = out + f * to;
                // Mixer channels past the first two stay silent.
                std::fill(frame, frame + to, 0.f);
                frame[0] = left;
                frame[1] = right;
            }
        }
        return true;
    }

    bool StartResampling(int rate, String *error)
    {
        // Output rate over input rate, as libsamplerate wants it: 44100 Hz to 22050 Hz is 0.5.
        double ratio = (double)m_to.rate / rate;
        if (!src_is_valid_ratio(ratio))
        {
            *error = String::Printf("a sample rate of %d Hz, which cannot be brought to %d Hz",
                                    rate, m_to.rate);
            return false;
        }
        int code = 0;
        // The fastest of libsamplerate's band-limited converters: still
        // about 97 dB of signal to noise, and the demo's music resampled
        // takes a second of the decoder's thread (sound_decode_bench).
        if (!m_resampler)
            m_resampler = src_new(SRC_SINC_FASTEST, m_to.channels, &code);
        else
            code = src_reset(m_resampler);
        // src_new reports failure with a null state, src_reset with its code.
        if (!m_resampler || code)
        {
            *error = String::Printf("resampler: %s", src_strerror(code));
            return false;
        }
        // Applied at once; otherwise src_process would glide from the previous link's ratio to
        // this one and bend the pitch.
        src_set_ratio(m_resampler, ratio);
        // Set only once all has worked, as a nonzero rate tells Push and Drain that the resampler
        // is running.
        m_rate = rate;
        m_ratio = ratio;
        return true;
    }

    bool Resample(float const *in, int frames, bool last, String *error)
    {
        // An estimate, not a limit: 4096 frames at 0.5 get room for 2048 + 256 = 2304, and the
        // loop below goes round again for whatever does not fit.
        size_t room = (size_t)(frames * m_ratio) + 256;
        if (!Grow(&m_resampled, &m_resampled_reserved, room * m_to.channels))
            return Fail(error, "not enough memory");
        // libsamplerate drains nothing through a null input pointer, even
        // with no frames to read from it.
        static float const nothing[1] = {};
        SRC_DATA data;
        data.data_in = in ? in : nothing;
        data.input_frames = frames;
        data.end_of_input = last;
        data.src_ratio = m_ratio;
        for (;;)
        {
            data.data_out = m_resampled;
            data.output_frames = (long)room;
            if (int code = src_process(m_resampler, &data))
            {
                *error = String::Printf("resampler: %s", src_strerror(code));
                return false;
            }
            if (!m_output->Append(m_resampled, (size_t)data.output_frames_gen * m_to.channels))
                return Fail(error, "not enough memory");
            // One call may use only part of the input, so the next starts where it stopped. The
            // pointer moves by samples, the count by frames.
            data.data_in += data.input_frames_used * m_to.channels;
            data.input_frames -= data.input_frames_used;
            // Input used up is not enough to stop, because output may still be waiting; a call
            // that yields nothing shows there is no more.
            if (data.output_frames_gen == 0 && (data.input_frames == 0 || last))
                return true;
        }
    }

    MixerFormat m_to;
    Output *m_output;
    SRC_STATE *m_resampler = nullptr;
    int m_rate = 0; // the rate being resampled from, 0 when none
    double m_ratio = 1.0;
    float *m_mapped = nullptr, *m_resampled = nullptr;
    // Counted in floats, as Grow expects.
    size_t m_mapped_reserved = 0, m_resampled_reserved = 0;
};

String TooLong(double max_seconds)
{
    // 1200 reads as 20 minutes, 90 as 1.5 minutes and 45 as 45 seconds.
    if (max_seconds >= 60)
        return String::Printf("longer than %g minutes", max_seconds / 60);
    return String::Printf("longer than %g seconds", max_seconds);
}

} // namespace

bool DecodeSound(char const *path, MixerFormat const &to, double max_seconds,
                 std::atomic<bool> const *cancel, DecodedSound *sound, String *error)
{
    PcmSource *source = OpenPcmSource(path, error);
    if (!source)
        return false;

    // Stays false on every early exit from the loop; *sound is then left untouched and the Output
    // frees what was decoded.
    bool ok = false;
    Output output;
    Converter converter(to, &output);
    double declared = source->DeclaredSeconds(), seconds = 0.0;
    // In the 16-bit samples that Output gathers, not the mixer's type: 22050 Hz stereo takes 88200
    // bytes a second.
    size_t bytes_per_second = (size_t)to.rate * to.channels * sizeof(int16_t);
    // Tested before reserving, so an overlong file costs no memory. An undeclared length is 0 and
    // passes, leaving the limit to the running total below.
    if (declared > max_seconds)
        *error = TooLong(max_seconds);
    else if (!output.Reserve((size_t)(declared * bytes_per_second) + 4096))
        *error = "not enough memory";
    else
        for (;;)
        {
            if (cancel && *cancel)
            {
                *error = "stopped";
                break;
            }
            PcmBlock block;
            int frames = source->Read(&block, error);
            if (frames < 0)
                break;
            // No time has been counted yet, so the source ended before giving a single frame.
            if (frames == 0 && seconds == 0.0)
            {
                *error = "no sound in it";
                break;
            }
            if (frames == 0)
            {
                ok = converter.Drain(error);
                break;
            }
            // The rate is a divisor just below.
            if (block.rate <= 0)
            {
                *error = "a sample rate of 0 Hz";
                break;
            }
            // Counted at the block's own rate, before resampling, so links of different rates add
            // up correctly and a file longer than it declares is still stopped.
            seconds += (double)frames / block.rate;
            if (seconds > max_seconds)
            {
                *error = TooLong(max_seconds);
                break;
            }
            if (!converter.Push(block, error))
                break;
        }
    // Every block has been copied into the output by now, so nothing points into the source any
    // more.
    delete source;

    if (ok && !output.Take(to, sound))
    {
        *error = "cannot convert to the mixer's format";
        ok = false;
    }
    return ok;
}

} // namespace ruk
