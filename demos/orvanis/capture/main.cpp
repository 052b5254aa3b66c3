// orvanis-capture: runs the demo on a fixed 1/30 s clock without pacing and
// writes chosen frames as PNG files, or the whole show as a video.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "application.h"
#include "datadir.h"
#include "frame_grabber.h"
#include "orvanis.h"
#include "ticker.h"

namespace
{

void Usage()
{
    fprintf(stderr,
            "usage: orvanis-capture [--at SECONDS]... [--out DIR] [--until SECONDS]\n"
            "                       [--video FILE.mp4] [--stats] [--no-meshes]\n"
            "  --at SECONDS    write DIR/frame-SSS.sss.png of the frame at that show time\n"
            "  --out DIR       where PNG files go (default: the current directory)\n"
            "  --until SECONDS run the show up to that time (default: the last --at)\n"
            "  --video FILE    write every frame to FILE through ffmpeg, with the music\n"
            "  --stats         print the median frame time of each phase\n"
            "  --no-meshes     leave the meshes out (the background alone)\n");
}

bool ParseSeconds(char const *text, float *seconds)
{
    char *end = nullptr;
    double value = strtod(text, &end);
    if (!text[0] || *end || !(value >= 0.0 && value < 100000.0))
        return false;
    *seconds = (float)value;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    orvanis::CaptureRequest request;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        float seconds = 0.0f;
        if (arg == "--at" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.times.push_back(seconds), ++i;
        else if (arg == "--until" && has_value && ParseSeconds(argv[i + 1], &seconds))
            request.until = seconds, ++i;
        else if (arg == "--out" && has_value)
            request.out_dir = argv[++i];
        else if (arg == "--video" && has_value)
            request.video_path = argv[++i];
        else if (arg == "--stats")
            request.stats = true;
        else if (arg == "--no-meshes")
            request.meshes = false;
        else
        {
            Usage();
            return 2;
        }
    }
    if (request.times.empty() && request.until <= 0.0f)
    {
        Usage();
        return 2;
    }

    // The show is rendered faster or slower than real time, so the music
    // must not play through a real device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    float const step = 1.0f / 30.0f;
    ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");
    ruk::Ticker::UseFixedStep(step);

    ruk::Application app(1280, 720);
    auto *demo = new orvanis::Orvanis;
    demo->ShowMeshes(request.meshes);
    ruk::Array<int> frames;
    for (int frame : orvanis::FrameGrabber::FramesNeeded(request, step))
        frames.Push(frame);
    demo->RenderOnlyFrames(frames);
    new orvanis::FrameGrabber(request, 1280, 720, step);
    app.Run();
    return orvanis::FrameGrabber::Failed() ? 1 : 0;
}
