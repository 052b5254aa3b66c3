/*
 * Turns Ogg Vorbis and WAV files into blocks of interleaved floats, choosing the decoder by a
 * file's first four bytes. OpenPcmSource opens the file and passes it to a source whose Open works
 * out the declared length before any sample is delivered. The caller can judge that length first,
 * then call Read until it gives 0 or -1. Vorbis is decoded as it is read, while a WAV is loaded
 * whole by SDL on the first Read and then cut into blocks. Each source reuses one sample buffer,
 * so a block lasts only until the next Read.
 */
#include "audio/pcm_source.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vorbis/vorbisfile.h>

#include "platform/files.h"

namespace ruk
{

namespace
{

// The most frames one Read delivers; a Vorbis read may give fewer at any point, not just at the
// end.
int const BlockFrames = 4096;

class VorbisSource : public PcmSource
{
public:
    ~VorbisSource() override
    {
        // ov_clear also closes the file. It may run only after ov_open succeeded, since otherwise
        // Open has closed the file itself.
        if (m_open)
            ov_clear(&m_file);
        free(m_samples);
    }

    // Takes over file (ov_open closes it with the decoder).
    bool Open(FILE *file, String *error)
    {
        if (ov_open(file, &m_file, nullptr, 0) != 0)
        {
            // A failed ov_open leaves the file with its caller, so it is closed here.
            fclose(file);
            *error = "not an Ogg Vorbis stream";
            return false;
        }
        // Set before the seek below, so that a failure there still has the destructor clear the
        // decoder and close the file.
        m_open = true;
        // Opening a chained stream reads every link's headers and can
        // leave the decoder at the second link: start again from the top.
        if (ov_streams(&m_file) > 1 && ov_seekable(&m_file) && ov_raw_seek(&m_file, 0) != 0)
        {
            *error = "cannot go back to the start of the stream";
            return false;
        }
        // Lengths are added link by link because each may have its own rate: 441000 frames at
        // 44100 Hz and 240000 at 48000 Hz give 10 + 5 = 15 seconds. In an unseekable stream
        // ov_pcm_total returns a negative code, which adds nothing and leaves the length at 0,
        // meaning undeclared.
        for (int link = 0; link < ov_streams(&m_file); ++link)
            if (vorbis_info const *info = ov_info(&m_file, link))
            {
                ogg_int64_t frames = ov_pcm_total(&m_file, link);
                if (frames > 0 && info->rate > 0)
                    m_declared += (double)frames / info->rate;
            }
        return true;
    }

    double DeclaredSeconds() const override { return m_declared; }

    int Read(PcmBlock *block, String *error) override
    {
        // Set by ov_read_float to the decoder's own buffers, one array per channel; they are not
        // ours to free.
        float **channels = nullptr;
        int link = 0;
        long frames;
        // A hole in the stream is skipped, like players do.
        while ((frames = ov_read_float(&m_file, &channels, BlockFrames, &link)) == OV_HOLE)
            ;
        // A stream damaged after it has started plays up to the damage.
        if (frames < 0 && m_started)
            return 0;
        if (frames < 0)
        {
            *error = String::Printf("Ogg Vorbis decoding error %ld", frames);
            return -1;
        }
        if (frames == 0)
            return 0;
        m_started = true;
        // Asked for again on every read, as the frames may come from a new link with another rate
        // or channel count.
        vorbis_info const *info = ov_info(&m_file, link);
        int count = info->channels;
        // The upper bound also keeps the block within the 256 pans that the sound decoder holds on
        // its stack.
        if (count <= 0 || count > 255)
        {
            *error = String::Printf("%d channels", count);
            return -1;
        }
        size_t needed = (size_t)frames * count;
        if (needed > m_reserved)
        {
            // Kept apart from m_samples until it is known to be good: after a failed realloc the
            // old buffer still exists and the destructor must free it.
            float *grown = (float *)realloc(m_samples, needed * sizeof(float));
            if (!grown)
            {
                *error = "not enough memory";
                return -1;
            }
            m_samples = grown;
            m_reserved = needed;
        }
        // From one array per channel to interleaved frames: in stereo, frame 3 of channel 1 goes
        // to index 3 * 2 + 1 = 7.
        for (long f = 0; f < frames; ++f)
            for (int c = 0; c < count; ++c)
                m_samples[f * count + c] = channels[c][f];
        block->samples = m_samples;
        block->frames = (int)frames;
        block->rate = (int)info->rate;
        block->channels = count;
        block->vorbis_order = true;
        return (int)frames;
    }

private:
    OggVorbis_File m_file;
    bool m_open = false;
    bool m_started = false;
    double m_declared = 0.0;
    float *m_samples = nullptr;
    // Counted in floats, not in bytes or frames.
    size_t m_reserved = 0;
};

// Assembled byte by byte, so the result depends on neither the machine's byte order nor alignment:
// 34 12 gives 0x1234.
uint32_t Little16(uint8_t const *p)
{
    return (uint32_t)p[1] << 8 | p[0];
}

uint32_t Little32(uint8_t const *p)
{
    return Little16(p + 2) << 16 | Little16(p);
}

// What a WAV file's header says, read before SDL loads the whole data
// chunk into memory.
struct WavHeader
{
    int channels = 0, rate = 0, bits = 0;
    int64_t data_bytes = -1;
};

// Walks the chunks up to "data" and returns true only if a "fmt " chunk came before it. The
// samples themselves are not read.
bool ReadWavHeader(FILE *file, int64_t file_size, WavHeader *header)
{
    uint8_t riff[12];
    if (fread(riff, 1, 12, file) != 12 || memcmp(riff, "RIFF", 4) || memcmp(riff + 8, "WAVE", 4))
        return false;
    bool format = false;
    for (;;)
    {
        uint8_t chunk[8];
        if (fread(chunk, 1, 8, file) != 8)
            return false;
        // 64 bits wide, so that a 32-bit size with its top bit set stays positive.
        int64_t size = Little32(chunk + 4);
        if (!memcmp(chunk, "fmt ", 4) && size >= 16)
        {
            uint8_t fmt[16];
            if (fread(fmt, 1, 16, file) != 16)
                return false;
            header->channels = (int)Little16(fmt + 2);
            header->rate = (int)Little32(fmt + 4);
            header->bits = (int)Little16(fmt + 14);
            format = true;
            // Only the rest of the chunk is left to skip: 2 bytes of an 18-byte "fmt ".
            size -= 16;
        }
        else if (!memcmp(chunk, "data", 4))
        {
            header->data_bytes = size;
            return format;
        }
        // Chunks are padded to an even length.
        if (fseek(file, (long)(size + (size & 1)), SEEK_CUR) != 0 || ftell(file) > file_size)
            return false;
    }
}

class WavSource : public PcmSource
{
public:
    ~WavSource() override
    {
        if (m_buffer)
            SDL_FreeWAV(m_buffer);
        free(m_samples);
    }

    // Reads the header only; closes file.
    bool Open(char const *path, FILE *file, String *error)
    {
        fseek(file, 0, SEEK_END);
        int64_t file_size = ftell(file);
        fseek(file, 0, SEEK_SET);
        WavHeader header;
        bool read = ReadWavHeader(file, file_size, &header);
        fclose(file);
        // These three are divisors in the length below, so none may be zero. A rate too large for
        // an int turns negative and is refused here too.
        if (!read || header.channels <= 0 || header.rate <= 0 || header.bits <= 0)
        {
            *error = "not a WAV file SDL can read";
            return false;
        }
        // SDL takes memory for the data chunk as declared before reading
        // it: a chunk longer than the file is refused first.
        if (header.data_bytes > file_size)
        {
            *error = String::Printf("its data chunk of %lld bytes is longer than the file",
                                    (long long)header.data_bytes);
            return false;
        }
        // Bytes to bits, to samples, to frames, to seconds: 176400 bytes of 16-bit stereo at 44100
        // Hz make 1 second.
        m_declared = (double)header.data_bytes * 8 / header.bits / header.channels / header.rate;
        // Load opens the file again by its path, since the handle is already closed.
        m_path = path;
        return true;
    }

    double DeclaredSeconds() const override { return m_declared; }

    int Read(PcmBlock *block, String *error) override
    {
        // The whole file is loaded on the first read, once its declared
        // length has been judged.
        if (!m_buffer && !Load(error))
            return -1;
        // The last block is cut short: 10000 frames come as 4096, 4096 and 1808, and the next call
        // returns 0.
        int frames = m_frames - m_next < BlockFrames ? m_frames - m_next : BlockFrames;
        if (frames <= 0)
            return 0;
        if (!m_samples)
        {
            // Sized once for a full block, because a WAV keeps one channel count throughout.
            m_samples = (float *)malloc((size_t)BlockFrames * m_channels * sizeof(float));
            if (!m_samples)
            {
                *error = "not enough memory";
                return -1;
            }
        }
        size_t first = (size_t)m_next * m_channels, count = (size_t)frames * m_channels;
        for (size_t i = 0; i < count; ++i)
        {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
            // 16-bit ones are signed, and -32768 becomes -1.
            uint8_t const *p = m_buffer + (first + i) * m_bytes_per_sample;
            m_samples[i] =
                m_bytes_per_sample == 1 ? (p[0] - 128) / 128.f : (int16_t)Little16(p) / 32768.f;
        }
        m_next += frames;
        block->samples = m_samples;
        block->frames = frames;
        block->rate = m_rate;
        block->channels = m_channels;
        block->vorbis_order = false;
        return frames;
    }

private:
    bool Load(String *error)
    {
        SDL_AudioSpec loaded;
        Uint32 length = 0;
        if (!SDL_LoadWAV(m_path.C(), &loaded, &m_buffer, &length))
        {
            *error = SDL_GetError();
            return false;
        }
        if (loaded.channels == 0)
        {
            *error = "no channels";
            return false;
        }
        // Read converts just these two formats; another would be taken for 16-bit samples.
        if (loaded.format != AUDIO_U8 && loaded.format != AUDIO_S16LSB)
        {
            *error = String::Printf("sample format 0x%x", loaded.format);
            return false;
        }
        m_rate = loaded.freq;
        m_channels = loaded.channels;
        m_bytes_per_sample = loaded.format == AUDIO_U8 ? 1 : 2;
        // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
        m_frames = (int)(length / (m_bytes_per_sample * m_channels));
        return true;
    }

    String m_path;
    Uint8 *m_buffer = nullptr;
    float *m_samples = nullptr;
    double m_declared = 0.0;
    int m_rate = 0, m_channels = 0, m_bytes_per_sample = 0;
    // Both in frames, not samples; m_next is the first frame not yet delivered.
    int m_frames = 0, m_next = 0;
};

} // namespace

// The caller owns the returned source and deletes it.
PcmSource *OpenPcmSource(char const *path, String *error)
{
    FILE *file = NamesRegularFile(path) ? fopen(path, "rb") : nullptr;
    if (!file)
    {
        *error = String::Printf("cannot open %s", path);
        return nullptr;
    }
    char magic[4] = {};
    size_t got = fread(magic, 1, 4, file);
    // The decoders expect to start at the first byte, which the test above has read past.
    rewind(file);
    if (got == 4 && !memcmp(magic, "OggS", 4))
    {
        VorbisSource *source = new VorbisSource();
        if (source->Open(file, error))
            return source;
        // The file is not closed here: Open has either closed it or left it to the decoder that
        // this destructor clears.
        delete source;
        return nullptr;
    }
    if (got == 4 && !memcmp(magic, "RIFF", 4))
    {
        WavSource *source = new WavSource();
        if (source->Open(path, file, error))
            return source;
        delete source;
        return nullptr;
    }
    // Neither source has taken the file over on this path.
    fclose(file);
    *error = "not an Ogg Vorbis or WAV sound";
    return nullptr;
}

} // namespace ruk
