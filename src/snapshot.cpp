#include "snapshot.h"

#include <GL/glew.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entity.h"
#include "gpu/video.h"
#include "image/png_writer.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// The snapshot's only process-wide state: set on the main thread when a
// picture could not be written, read by SnapshotFailed after the run.
bool failed = false;

// The last entity drawn in every frame: after frame N it reads the window
// back, writes it, and starts the shutdown.
class SnapshotEntity : public Entity
{
public:
    SnapshotEntity(int frames, std::string path) : m_frames(frames), m_path(std::move(path))
    {
        m_drawgroup = GroupCount - 1;
    }

    char const *Name() override { return "<snapshot>"; }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        if (m_done || ++m_frame < m_frames)
            return;
        m_done = true;
        if (!m_path.empty())
            WriteWindow();
        Ticker::RequestQuit();
    }

private:
    void WriteWindow()
    {
        ibox2 viewport = Video::GetViewport();
        int width = viewport.B.x, height = viewport.B.y;
        std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport.A.x, viewport.A.y, width, height, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data());
        // The writer logs why it failed.
        if (!WritePng(m_path.c_str(), width, height, rgb.data(), true))
            failed = true;
    }

    int m_frames;
    std::string m_path;
    int m_frame = 0;
    bool m_done = false;
};

bool ParseFrames(char const *text, int *frames)
{
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    if (!text[0] || *end || value < 1 || value > 1000000)
        return false;
    *frames = (int)value;
    return true;
}

} // namespace

bool SetupSnapshot(int argc, char const *const *argv)
{
    int frames = 0;
    std::string path;
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i)
    {
        bool has_value = i + 1 < argc;
        if (!strcmp(argv[i], "--frames"))
            bad = !has_value || !ParseFrames(argv[++i], &frames);
        else if (!strcmp(argv[i], "--png"))
            bad = !has_value || !*(path = argv[++i]).c_str();
    }
    if (bad || (!path.empty() && frames == 0))
    {
        fprintf(stderr, "usage: %s [--frames N [--png FILE]]\n", argc > 0 ? argv[0] : "program");
        return false;
    }
    if (frames == 0)
        return true;
    // Samples would play faster or slower than real time: keep them off
    // the sound device unless the caller chose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Ticker::UseFixedStep(1.0f / 30.0f);
    // The Ticker holds it until the shutdown it starts.
    new SnapshotEntity(frames, path);
    return true;
}

bool SnapshotFailed()
{
    return failed;
}

} // namespace ruk
