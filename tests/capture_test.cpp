#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/process.h"

// Frames of the real show, made by the capture tool on its fixed clock.

namespace
{

struct Rgb
{
    float r, g, b;
};

Rgb const palette[16] = {
    { 0, 0, 0 },
    { 0.8f, 0, 0 },
    { 0, 0.8f, 0 },
    { 0, 0, 0.8f },
    { 0.8f, 0.8f, 0 },
    { 0.8f, 0, 0.8f },
    { 0, 0.8f, 0.8f },
    { 1, 1, 1 },
    { 0.33333f, 0.33333f, 0.33333f },
    { 0.66666f, 0.66666f, 0.66666f },
    { 1, 0.3f, 0.3f },
    { 0.3f, 1, 0.3f },
    { 0.3f, 0.3f, 1 },
    { 1, 1, 0.3f },
    { 1, 0.3f, 1 },
    { 0.3f, 1, 1 },
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

Picture Load(std::string const &path)
{
    ruk_test::RgbPicture read = ruk_test::LoadRgb(path);
    Picture picture;
    picture.width = read.width;
    picture.height = read.height;
    for (size_t i = 0; i + 2 < read.rgb.size(); i += 3)
        picture.pixels.push_back(
            { read.rgb[i] / 255.0f, read.rgb[i + 1] / 255.0f, read.rgb[i + 2] / 255.0f });
    return picture;
}

// One run of the capture tool writing the frames at `times` into a fresh
// directory, which goes away with the run.
struct CaptureRun
{
    std::string dir;
    ruk_test::ProcessResult result;

    CaptureRun(std::vector<float> const &times, std::vector<std::string> const &flags)
    {
        char name[] = "/tmp/orvanis-capture-XXXXXX";
        EXPECT_TRUE(mkdtemp(name));
        dir = name;
        std::vector<std::string> args = { RUK_CAPTURE_BINARY, "--out", dir };
        args.insert(args.end(), flags.begin(), flags.end());
        for (float t : times)
        {
            args.push_back("--at");
            args.push_back(std::to_string(t));
        }
        ruk_test::ProcessOptions options;
        options.timeout_seconds = 240;
        result = ruk_test::RunProcess(args, options);
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    ~CaptureRun() { EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0); }

    // The file of the frame nearest to t: kind "frame" (the window) or
    // "scene" (the off-screen image).
    std::string File(char const *kind, float t) const
    {
        char name[64];
        snprintf(name, sizeof(name), "/%s-%07.3f.png", kind, std::round(t * 30.0f) / 30.0f);
        return dir + name;
    }
};

// Renders the window frames at the given times.
std::vector<Picture> Capture(std::vector<float> const &times, bool meshes = true)
{
    CaptureRun run(times,
                   meshes ? std::vector<std::string>{} : std::vector<std::string>{ "--no-meshes" });
    std::vector<Picture> pictures;
    for (float t : times)
    {
        pictures.push_back(Load(run.File("frame", t)));
        EXPECT_EQ(pictures.back().width, 1280) << t;
        EXPECT_EQ(pictures.back().height, 720) << t;
    }
    return pictures;
}

// Distance from c to the segment joining p and q.
float SegmentDistance(Rgb c, Rgb p, Rgb q)
{
    float dx = q.r - p.r, dy = q.g - p.g, dz = q.b - p.b;
    float len2 = dx * dx + dy * dy + dz * dz;
    float t = len2 > 0 ? ((c.r - p.r) * dx + (c.g - p.g) * dy + (c.b - p.b) * dz) / len2 : 0;
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    float ex = p.r + t * dx - c.r, ey = p.g + t * dy - c.g, ez = p.b + t * dz - c.b;
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

// How many cells of a columns x rows grid hold colours that no single pair
// of palette colours explains.
int CellsOffTheirSegment(Picture const &picture, int columns, int rows)
{
    std::vector<std::vector<Rgb>> cells((size_t)columns * (size_t)rows);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // The cell of the pixel's centre, as the glyph pass computes it
            // (rows counted from the bottom of the window).
            int cx = (int)std::floor((x + 0.5f) / (float)picture.width * (float)columns);
            int cy = (int)std::floor((picture.height - 1 - y + 0.5f) / (float)picture.height *
                                     (float)rows);
            cells[(size_t)cy * (size_t)columns + (size_t)cx].push_back(picture.At(x, y));
        }
    int bad = 0;
    for (auto const &cell : cells)
    {
        bool explained = false;
        for (int i = 0; i < 16 && !explained; ++i)
            for (int j = i; j < 16 && !explained; ++j)
            {
                explained = true;
                for (Rgb c : cell)
                    if (SegmentDistance(c, palette[i], palette[j]) > 0.02f)
                    {
                        explained = false;
                        break;
                    }
            }
        bad += !explained;
    }
    return bad;
}

int DifferingPixels(Picture const &a, Picture const &b)
{
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        n += std::fabs(a.pixels[i].r - b.pixels[i].r) + std::fabs(a.pixels[i].g - b.pixels[i].g) +
                 std::fabs(a.pixels[i].b - b.pixels[i].b) >
             0.01f;
    return n;
}

// Colour changes between horizontal neighbours.
int Transitions(Picture const &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 1; x < picture.width; ++x)
        {
            Rgb a = picture.At(x - 1, y), b = picture.At(x, y);
            n += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f;
        }
    return n;
}

std::vector<uint8_t> ReadFile(std::string const &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *f = fopen(path.c_str(), "rb"))
    {
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
    }
    return bytes;
}

} // namespace

TEST(Capture, EveryCellIsTextArtInTwoPaletteColours)
{
    auto frames = Capture({ 2.0f, 12.0f });
    ASSERT_EQ(frames.size(), 2u);
    // In the intro the grid has grown to 24 x 8 cells by t = 2.
    EXPECT_EQ(CellsOffTheirSegment(frames[0], 24, 8), 0);
    EXPECT_EQ(CellsOffTheirSegment(frames[1], 120, 40), 0);
    // Its glyphs are five times larger, so its rows change colour less often.
    EXPECT_LT(2 * Transitions(frames[0]), Transitions(frames[1]));
}

TEST(Capture, EveryPhaseDrawsItsMeshes)
{
    std::vector<float> const times = { 20.0f, 35.0f, 45.0f, 52.0f, 63.0f, 100.0f };
    auto with = Capture(times);
    auto without = Capture(times, false);
    ASSERT_EQ(with.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_GT(DifferingPixels(with[i], without[i]), 2000) << "t = " << times[i];
    // Before the first phase there is nothing to draw, so both agree.
    auto intro_with = Capture({ 5.0f });
    auto intro_without = Capture({ 5.0f }, false);
    EXPECT_EQ(DifferingPixels(intro_with[0], intro_without[0]), 0);
}

TEST(Capture, FramesRenderedAloneMatchAFullRun)
{
    // --stats renders every frame; a plain capture renders only the one asked for.
    CaptureRun full({ 11.0f }, { "--stats" });
    ASSERT_EQ(full.result.exit_status, 0) << full.result.output;
    Picture every_frame = Load(full.File("frame", 11.0f));
    auto alone = Capture({ 11.0f });
    ASSERT_EQ(every_frame.width, 1280);
    EXPECT_EQ(DifferingPixels(every_frame, alone[0]), 0);
}

TEST(Capture, StatsFromATimeCountOnlyTheFramesAfterIt)
{
    // The show runs from 0, but only the second from 11 s is rendered and
    // counted: the frames after the one at 11 s, all in the bounce.
    CaptureRun run({}, { "--stats", "--from", "11", "--until", "12" });
    std::string const &output = run.result.output;
    EXPECT_EQ(output.find("intro"), std::string::npos) << output;
    int frames = 0;
    size_t const at = output.find("bounce");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(sscanf(output.c_str() + at, "bounce %d", &frames), 1);
    EXPECT_EQ(frames, 30);

    // A start after the end, or after a frame to write, is a usage error.
    for (std::vector<std::string> const &args :
         { std::vector<std::string>{ "--stats", "--from", "12", "--until", "11" },
           std::vector<std::string>{ "--stats", "--from", "12", "--at", "11", "--until", "13" } })
    {
        std::vector<std::string> argv = { RUK_CAPTURE_BINARY };
        argv.insert(argv.end(), args.begin(), args.end());
        ruk_test::ProcessResult const wrong = ruk_test::RunProcess(argv);
        EXPECT_EQ(wrong.exit_status, 2) << wrong.output;
    }
}

// Every way the show is made faster must leave every byte as it is, of the
// window and of the off-screen image the text art samples: culling the
// meshes out of view, the glyph pass's per-cell step, the lit programs'
// early end of their light loop, drawing what is opaque without blending,
// handing the background to the renderer before the meshes.
// The capture tool draws each frame again with each of them off, alone and
// all together, and compares the bytes itself.
TEST(Capture, ReorganisationsChangeNoPixel)
{
    // Every phase: the growing grid of the intro, the bounce, the sphere
    // grid early and late, one cog, the cog field, the torus wall early and
    // late, the last cog.
    std::vector<float> const times = {
        5.0f, 20.0f, 30.0f, 38.0f, 45.0f, 52.0f, 60.0f, 68.0f, 75.0f
    };
    CaptureRun run(times, { "--compare" });
    std::string const &output = run.result.output;
    EXPECT_EQ(output.find("differs"), std::string::npos) << output;

    char const *const variants[] = { "without culling",         "without the cell pass",
                                     "with every light",        "blending everything",
                                     "without the early flush", "with none of them" };
    std::map<std::string, std::pair<long long, long long>> draws; // submitted, culled
    int same = 0;
    for (size_t at = output.find("frame "); at != std::string::npos;
         at = output.find("frame ", at + 1))
    {
        int frame = 0;
        long long submitted = 0, culled = 0;
        char rest[256] = {};
        if (sscanf(output.c_str() + at, "frame %d: %lld mesh draws submitted, %lld culled", &frame,
                   &submitted, &culled) == 3)
        {
            draws["as drawn"].first += submitted;
            draws["as drawn"].second += culled;
            continue;
        }
        if (sscanf(output.c_str() + at,
                   "frame %d %255[^:]: the same bytes; %lld mesh draws submitted, %lld culled",
                   &frame, rest, &submitted, &culled) != 4)
            continue;
        ++same;
        draws[rest].first += submitted;
        draws[rest].second += culled;
    }
    EXPECT_EQ(same, (int)(times.size() * (sizeof(variants) / sizeof(variants[0])))) << output;

    // 0 + 1 + 900 + 900 + 1 + 121 + 1024 + 1024 + 1 draws in all; most are
    // out of view, and drawn only without culling.
    for (char const *v : variants)
    {
        bool const culls =
            std::string(v) != "without culling" && std::string(v) != "with none of them";
        EXPECT_EQ(draws[v].first + draws[v].second, 3972) << v;
        EXPECT_EQ(draws[v].second == 0, !culls) << v;
        if (culls)
        {
            EXPECT_EQ(draws[v], draws["as drawn"]) << v;
        }
    }
    EXPECT_EQ(draws["as drawn"].first + draws["as drawn"].second, 3972);
    EXPECT_GT(draws["as drawn"].second, 3972 / 2);
}

namespace
{

// What ffmpeg decodes from a file: `filters` then raw samples or pixels.
std::vector<uint8_t> Decode(std::string const &path, std::string const &args)
{
    std::string const raw = path + ".raw";
    std::string const command = "ffmpeg -v error -y -i '" + path + "' " + args + " '" + raw + "'";
    EXPECT_EQ(system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes = ReadFile(raw);
    remove(raw.c_str());
    return bytes;
}

// The tick (counted from 1) in which the fixed 1/30 s clock first passes t,
// accumulated in floats as the timeline does.
int FirstTickAfter(float t)
{
    float time = 0.0f;
    int tick = 0;
    while (time <= t)
        time += 1.0f / 30.0f, ++tick;
    return tick;
}

} // namespace

// Frame n of the video shows the show at n/30 s, and the music sounds where
// the show plays it: the first bounce picture and the first note fall where
// the timeline puts them.
TEST(Capture, VideoIsInSyncWithTheShow)
{
    char name[] = "/tmp/orvanis-video-XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    std::string const dir = name, video = dir + "/show.mp4";
    ruk_test::ProcessOptions options;
    options.timeout_seconds = 240;
    auto result =
        ruk_test::RunProcess({ RUK_CAPTURE_BINARY, "--until", "10.5", "--video", video }, options);
    ASSERT_EQ(result.exit_status, 0) << result.output;

    // Frames shrunk to 16 x 9, one RGB triple per pixel.
    std::vector<uint8_t> pixels = Decode(video, "-vf scale=16:9 -f rawvideo -pix_fmt rgb24");
    size_t const frame_bytes = 16 * 9 * 3;
    int const frames = (int)(pixels.size() / frame_bytes);
    EXPECT_EQ(frames, FirstTickAfter(10.5f) + 1);
    // The bounce is red from its first frame to the end of the run; the
    // intro's last second is grey.
    int first_red = frames;
    for (int n = frames - 1; n >= 0; --n)
    {
        long red = 0, green = 0;
        for (size_t i = 0; i < frame_bytes; i += 3)
            red += pixels[n * frame_bytes + i], green += pixels[n * frame_bytes + i + 1];
        if (4 * red <= 5 * green)
            break;
        first_red = n;
    }
    EXPECT_EQ(first_red, FirstTickAfter(10.0f));

    // The audio from time 0, silence filled in before the music's start.
    std::vector<uint8_t> audio = Decode(
        video, "-af aresample=async=1:first_pts=0 -ac 1 -ar 22050 -f s16le -acodec pcm_s16le");
    int onset = -1;
    for (size_t i = 0; i + 1 < audio.size() && onset < 0; i += 2)
        if (std::abs((int16_t)(audio[i] | audio[i + 1] << 8)) > 1000)
            onset = (int)(i / 2);
    EXPECT_NEAR(onset / 22050.0, 9.5, 0.005);
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(Capture, VideoWithoutFfmpegSaysSoAndFails)
{
    ruk_test::ProcessOptions options;
    options.set_env = { "PATH=/nonexistent" };
    auto result = ruk_test::RunProcess(
        { RUK_CAPTURE_BINARY, "--until", "1", "--video", "/tmp/never.mp4" }, options);
    EXPECT_EQ(result.exit_status, 1);
    // One error line before the show starts (the engine's own debug line
    // at exit aside).
    std::string errors;
    for (size_t at = 0; at < result.output.size();)
    {
        size_t end = result.output.find('\n', at);
        end = end == std::string::npos ? result.output.size() : end + 1;
        std::string const line = result.output.substr(at, end - at);
        if (line.compare(0, 7, "DEBUG: ") != 0)
            errors += line;
        at = end;
    }
    EXPECT_EQ(
        errors,
        "ERROR: cannot write a video: ffmpeg is not installed (Debian: apt-get install ffmpeg)\n");
}

// ffmpeg that gives up (here: no directory to write into) makes the run
// fail instead of ending it by a broken pipe.
TEST(Capture, VideoThatCannotBeWrittenFails)
{
    ruk_test::ProcessOptions options;
    options.timeout_seconds = 120;
    auto result = ruk_test::RunProcess(
        { RUK_CAPTURE_BINARY, "--until", "2", "--video", "/nonexistent/dir/show.mp4" }, options);
    EXPECT_EQ(result.exit_status, 1) << result.output;
    EXPECT_NE(
        result.output.find("ERROR: ffmpeg stopped taking frames for /nonexistent/dir/show.mp4\n"),
        std::string::npos)
        << result.output;
}
