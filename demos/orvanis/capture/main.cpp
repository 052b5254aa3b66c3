// orvanis-capture: runs the demo on a fixed 1/30 s clock without pacing and
// writes chosen frames as PNG files, or the whole show as a video.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "application.h"
#include "datadir.h"
#include "frame_grabber.h"
#include "orvanis.h"
#include "render/default_shader_data.h"
#include "render/meshdata.h"
#include "ticker.h"
#include "video_writer.h"

namespace
{

// Prints the help to stderr and leaves the exit code to main, which returns 2 after each call. The
// text is kept by hand beside the code: a new option in main's chain needs an entry here, "n/30"
// follows the fixed step set in main, and "the five above" counts the switches of Reorganisations.
void Usage()
{
    fprintf(
        stderr,
        "usage: orvanis-capture [--at SECONDS]... [--out DIR] [--from SECONDS] [--until SECONDS]\n"
        "                       [--video FILE.mp4] [--stats] [--no-meshes] [--no-scroll]\n"
        "                       [--no-culling] [--no-cell-pass] [--all-lights] [--always-blend]\n"
        "                       [--no-early-flush]\n"
        "                       [--compare] [--scene] [--close-at SECONDS]\n"
        "  --at SECONDS    write DIR/frame-SSS.sss.png of the frame at that show time\n"
        "  --out DIR       where PNG files go (default: the current directory)\n"
        "  --from SECONDS  with --stats, or --compare without --at: render and count\n"
        "                  only the frames from that time on (the show still runs from 0;\n"
        "                  every --at must be at or after it)\n"
        "  --until SECONDS run the show up to that time (default: the last --at)\n"
        "  --video FILE    write the show from time 0 to FILE through ffmpeg (H.264\n"
        "                  and AAC in MP4), with the music; frame n shows time n/30\n"
        "  --stats         render every frame and print, per phase, the median frame\n"
        "                  time, draws submitted and culled, and the engine's CPU time;\n"
        "                  then the start-up time and the peak memory\n"
        "  --no-meshes     leave the meshes out (the background alone)\n"
        "  --no-scroll     leave the scroll text out\n"
        "  --no-culling    draw meshes out of view too (frames must not change)\n"
        "  --no-cell-pass  let every pixel of the glyph pass work out its cell\n"
        "                  (frames must not change)\n"
        "  --all-lights    let the lit mesh programs take the lights that add nothing\n"
        "                  too (frames must not change)\n"
        "  --always-blend  blend what is drawn with alpha 1 too (frames must not\n"
        "                  change)\n"
        "  --no-early-flush  let the background wait for the meshes before the\n"
        "                  renderer's threads shade it (frames must not change)\n"
        "  --compare       draw every rendered frame (those of --at, or all) again\n"
        "                  with each of the five above, alone and together, and\n"
        "                  fail unless the window and the off-screen image keep\n"
        "                  every byte\n"
        "  --scene         with --at, also write DIR/scene-SSS.sss.png, the 512x256\n"
        "                  off-screen image the text art is made from\n"
        "  --close-at SECONDS  at that show time, post the event a window close\n"
        "                  request becomes, and let the show shut down as it would\n");
}

// Accepts text only when the whole of it is a number from 0 up to, but not including, 100000. On
// failure *seconds keeps its value.
bool ParseSeconds(char const *text, float *seconds)
{
    char *end = nullptr;
    double value = strtod(text, &end);
    // strtod stops at the first character it can't use, so "12.5" leaves end on the terminator
    // while "12s" leaves it on the s and is refused. An empty text has to be caught by itself,
    // since end is on its terminator too. The range test is written as a negated "inside" so that
    // NaN, for which both comparisons are false, is refused as well.
    if (!text[0] || *end || !(value >= 0.0 && value < 100000.0))
        return false;
    *seconds = (float)value;
    return true;
}

} // namespace

// Checks the whole command line and the need for ffmpeg before a window is opened, then builds the
// demo and the grabber and lets the grabber end the run. Returns 0 when everything asked for was
// written, 1 when a video can't be encoded or a write failed, and 2 for a bad command line.
int main(int argc, char **argv)
{
    orvanis::CaptureRequest request;
    request.start_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        float seconds = 0.0f;
        // The value is parsed inside the condition, so a missing or malformed number makes the
        // test false; no later branch knows the option, and it ends in the usage text. The extra
        // ++i steps over a value that was used.
        if (arg == "--at" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.times.push_back(seconds), ++i;
        else if (arg == "--from" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.from = seconds, ++i;
        else if (arg == "--until" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.until = seconds, ++i;
        else if (arg == "--close-at" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.close_at = seconds, ++i;
        else if (arg == "--out" && has_value)
            request.out_dir = argv[++i];
        else if (arg == "--video" && has_value)
            request.video_path = argv[++i];
        else if (arg == "--stats")
            request.stats = true;
        else if (arg == "--no-meshes")
            request.meshes = false;
        else if (arg == "--no-scroll")
            request.scroll = false;
        else if (arg == "--no-culling")
            request.reorganisations.culling = false;
        else if (arg == "--no-cell-pass")
            request.reorganisations.cell_pass = false;
        else if (arg == "--all-lights")
            request.reorganisations.skip_unlit_lights = false;
        else if (arg == "--always-blend")
            request.reorganisations.unblended_opaque = false;
        else if (arg == "--no-early-flush")
            request.reorganisations.early_flush = false;
        else if (arg == "--compare")
            request.compare = true;
        else if (arg == "--scene")
            request.scene = true;
        else
        {
            Usage();
            return 2;
        }
    }
    // The end of the show as far as --from is concerned: the later of --until and the latest --at.
    // With --until 10 and --at 25 it is 25.
    float last = request.until;
    for (float t : request.times)
        last = std::max(last, t);
    // Something has to end the run: an --at, an --until above 0 or a --close-at. The first frame
    // to render must also lie before the end, so --from 20 --until 20 is refused, and so is --from
    // 20 --at 15 --at 30, because the frame at 15 would not be rendered.
    if ((request.times.empty() && request.until <= 0.0f && request.close_at < 0.0f) ||
        (request.from > 0.0f && request.from >= last) ||
        std::any_of(request.times.begin(), request.times.end(),
                    [&](float t) { return t < request.from; }))
    {
        Usage();
        return 2;
    }

    // CanEncode logs its own error line, so nothing is printed here.
    if (!request.video_path.empty() && !orvanis::VideoWriter::CanEncode())
        return 1;

    // The show is rendered faster or slower than real time, so the music
    // must not play through a real device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The clock, FramesNeeded and the grabber all get this one value; they turn times into frame
    // numbers with it and would pick different frames if their steps differed.
    float const step = 1.0f / 30.0f;
    ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");
    ruk::Ticker::UseFixedStep(step);
    request.reorganisations.Apply();

    ruk::Application app(1280, 720);
    auto *demo = new orvanis::Orvanis;
    demo->ShowMeshes(request.meshes);
    demo->ShowScroll(request.scroll);
    ruk::Array<int> frames;
    for (int frame : orvanis::FrameGrabber::FramesNeeded(request, step))
        frames.Push(frame);
    // An empty list means that every frame is drawn, not that none is.
    demo->RenderOnlyFrames(frames);
    // The size repeats the one given to the application, because the grabber reads the window's
    // pixels back.
    auto *grabber = new orvanis::FrameGrabber(request, 1280, 720, step);
    grabber->SetDemo(demo);
    app.Run();
    // Failed is static, so it can be asked after the run without touching the grabber object.
    return orvanis::FrameGrabber::Failed() ? 1 : 0;
}
