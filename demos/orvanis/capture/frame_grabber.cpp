/*
 * Counts the show's draw ticks and, at the frames a request names, reads back the image just
 * drawn. Depending on the request, that image becomes PNG files, frames of a video, or the
 * reference for redraws that must match it byte for byte. Times are turned into frame numbers, and
 * those numbers drive each decision in DrawTick, which calls the other steps in a fixed order and
 * asks the ticker to quit at the last frame. Frame costs gather per phase on the way and are
 * printed as medians at the end. Failures set one static flag while the run goes on.
 */
#include "frame_grabber.h"
#include "gpu/video.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/resource.h>

#include "application.h"
#include "datadir.h"
#include "gpu/drivertime.h"
#include "gpu/framebuffer.h"
#include "image/png_writer.h"
#include "orvanis.h"
#include "platform/cputime.h"
#include "render/default_shader_data.h"
#include "render/meshdata.h"
#include "ruk/base/log.h"
#include "ticker.h"
#include "video_writer.h"

namespace orvanis
{

namespace
{

char const *const phase_names[] = { "intro",     "bounce",     "sphere grid", "one cog",
                                    "cog field", "torus wall", "last cog",    "after the show" };
// Upper end of each phase in show seconds, matching phase_names by index. The end belongs to its
// own phase: 10.0 is still "intro", and 25.6 passes two ends to land in "sphere grid". The huge
// last value leaves the final phase open.
float const phase_ends[] = { 10.0f, 25.5f, 41.0f, 48.5f, 56.0f, 71.0f, 150.0f, 1e30f };
// Must equal the length of both arrays above; it also sizes m_phase_costs, which PhaseOf indexes.
int const phase_count = 8;

int PhaseOf(float t)
{
    int phase = 0;
    while (phase < phase_count - 1 && t > phase_ends[phase])
        ++phase;
    return phase;
}

// Rounds to the nearest frame, so float error in time / step can't shift the result by one: 2.5 s
// at a step of 1/60 gives 150. The floor of 1 is there because DrawTick numbers its first frame 1;
// a time of 0 would otherwise match no frame.
int FrameAt(float time, float step)
{
    return std::max(1, (int)std::lround(time / step));
}

// A monotonic clock with an arbitrary origin, so only differences between two calls mean anything.
double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool FrameGrabber::s_failed = false;

// Lists the frame numbers whose image will be used. An empty list stands for no restriction, and
// DrawTick then skips no swap.
std::vector<int> FrameGrabber::FramesNeeded(CaptureRequest const &request, float step)
{
    std::vector<int> frames;
    if (!request.video_path.empty())
        return frames;
    // Stats, and a comparison with no times given, work on a whole run of frames rather than on
    // single ones. Without a start time that run is the entire show, so the list stays empty.
    if (request.stats || (request.compare && request.times.empty()))
    {
        // The frames before --from only tick the show and take their noise.
        int last = FrameAt(request.until, step);
        for (float t : request.times)
            last = std::max(last, FrameAt(t, step));
        if (request.from > 0.0f)
            for (int f = FrameAt(request.from, step); f <= last; ++f)
                frames.push_back(f);
        return frames;
    }
    for (float t : request.times)
        frames.push_back(FrameAt(t, step));
    return frames;
}

FrameGrabber::FrameGrabber(CaptureRequest const &request, int width, int height, float step)
    : m_request(request), m_width(width), m_height(height), m_step(step),
      m_drawn_frames(FramesNeeded(request, step)), m_pixels((size_t)width * (size_t)height * 3),
      m_phase_costs(phase_count)
{
    m_drawgroup = 13; // after everything else has drawn
    // The run lasts until the latest of the end time, any requested grab and the close request's
    // grace period, so a grab after the end time is still taken.
    m_last_frame = FrameAt(m_request.until, m_step);
    for (float t : m_request.times)
        m_last_frame = std::max(m_last_frame, FrameAt(t, m_step));
    // A close request has a few seconds to end the run before the grabber
    // ends it itself, which would hide a shutdown that never comes.
    if (m_request.close_at >= 0.0f)
        m_last_frame = std::max(m_last_frame, FrameAt(m_request.close_at + 5.0f, m_step));
    if (!m_request.video_path.empty())
    {
        // Video frame n shows show time n * step: frame 0 is the window
        // before the show's first tick, when nothing is drawn yet.
        m_video = std::make_unique<VideoWriter>(m_request.video_path, width, height, step,
                                                (float)(m_last_frame + 1) * step);
        if (m_video->IsOpen())
        {
            // Frame 0 is written here as plain black because DrawTick's first frame is already
            // number 1.
            std::fill(m_pixels.begin(), m_pixels.end(), (unsigned char)0);
            m_video->Write(m_pixels.data());
        }
        else
            s_failed = true;
    }
    if (m_request.stats)
        ruk::DriverTime::Enable(true);
}

FrameGrabber::~FrameGrabber() = default;

void FrameGrabber::DrawTick(float seconds)
{
    Entity::DrawTick(seconds);
    // Ticks that still arrive after the quit request must do nothing, or the statistics would
    // print and the video would close a second time.
    if (m_quit_requested)
        return;

    ++m_frame;
    if (m_request.close_at >= 0.0f && m_frame == FrameAt(m_request.close_at, m_step))
    {
        // What a window manager's close request turns into: the input
        // entity reads it in the next frame and the show shuts down.
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        ruk::Log::Info("close request at %.3f s\n", (double)m_frame * m_step);
    }
    // Show time comes from the frame count, not from the clock, so slow grabs and redraws don't
    // change which moment a frame stands for.
    float time = (float)m_frame * m_step;

    // The demo draws from its first draw tick on; that frame is presented
    // by the swap after this grab.
    if (m_first_drawn == 0 && m_demo && m_demo->SceneImage())
        m_first_drawn = m_frame;
    else if (m_first_drawn > 0 && m_first_present == 0.0)
        m_first_present = ruk::Application::LastPresentSeconds();

    bool const rendered = m_frame >= FrameAt(m_request.from, m_step);
    double now = NowMs();
    // The first rendered frame's time includes the unrendered ones before it.
    if (m_frame > 1 && rendered && m_frame != FrameAt(m_request.from, m_step))
        RecordStats(time, now - m_last_stamp);
    m_last_stamp = now;

    // Compares frame numbers rather than float times; two requested times that round to the same
    // frame give one grab.
    bool wanted = std::any_of(m_request.times.begin(), m_request.times.end(),
                              [&](float t) { return FrameAt(t, m_step) == m_frame; });
    if (wanted || m_video)
        ReadWindow(m_pixels);
    if (!m_drawn_frames.empty() &&
        std::find(m_drawn_frames.begin(), m_drawn_frames.end(), m_frame) == m_drawn_frames.end())
        // The demo drew nothing, and nobody watches the window: its swap
        // would cost more than the rest of the frame.
        ruk::Application::SkipPresent();
    if (wanted)
    {
        WritePngAt(time);
        if (m_request.scene)
            WriteSceneAt(time);
        // The counters are running totals, so the difference from the values saved at the end of
        // the previous tick is this frame's share.
        ruk::GpuEasyMeshData::Counters const &counters = ruk::GpuEasyMeshData::GetCounters();
        ruk::Log::Info("frame %d: %lld mesh draws submitted, %lld culled\n", m_frame,
                       counters.submitted - m_grab_submitted, counters.culled - m_grab_culled);
    }
    if (m_request.compare && (wanted || (m_request.times.empty() && rendered)))
        CompareReorganisations();
    {
        // Saved after the comparison, so that its extra redraws don't count towards the next
        // frame's draws.
        ruk::GpuEasyMeshData::Counters const &counters = ruk::GpuEasyMeshData::GetCounters();
        m_grab_submitted = counters.submitted;
        m_grab_culled = counters.culled;
    }
    if (m_video && m_video->IsOpen() && !m_video->Write(m_pixels.data()))
        s_failed = true;

    if (m_frame >= m_last_frame)
    {
        if (m_request.stats)
            PrintStats();
        if (m_video && !m_video->Close())
            s_failed = true;
        m_quit_requested = true;
        ruk::Ticker::RequestQuit();
    }
}

// Writes what m_pixels holds, so ReadWindow must have filled it in the same tick. The time is
// zero-padded to make names sort in show order: 2.5 becomes frame-002.500.png.
void FrameGrabber::WritePngAt(float time)
{
    char path[4096];
    snprintf(path, sizeof(path), "%s/frame-%07.3f.png", m_request.out_dir.c_str(), time);
    if (ruk::WritePng(path, m_width, m_height, m_pixels.data(), true))
        ruk::Log::Info("wrote %s\n", path);
    else
        s_failed = true;
}

void FrameGrabber::ReadWindow(std::vector<unsigned char> &pixels) const
{
    pixels.resize((size_t)m_width * (size_t)m_height * 3);
    // Rows must be packed without padding to fit the buffer. With GL's default alignment of 4, a
    // width of 1366 would turn 4098-byte rows into 4100 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

// Returns false and leaves pixels untouched when there is no demo or it has no off-screen image
// yet.
bool FrameGrabber::ReadScene(std::vector<unsigned char> &pixels) const
{
    ruk::Framebuffer const *scene = m_demo ? m_demo->SceneImage() : nullptr;
    if (!scene)
        return false;
    ruk::ivec2 const size = scene->GetSize();
    pixels.resize((size_t)size.x * (size_t)size.y * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glGetTexImage reads whichever texture is bound, so the scene's texture is bound first and
    // unbound afterwards.
    ruk::Video::SetTexture(0, scene->GetTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    ruk::Video::SetTexture(0, 0);
    return true;
}

void FrameGrabber::WriteSceneAt(float time)
{
    std::vector<unsigned char> pixels;
    if (!ReadScene(pixels))
    {
        ruk::Log::Error("no off-screen image to write at %.3f\n", time);
        s_failed = true;
        return;
    }
    // ReadScene returned true, so neither m_demo nor its scene image is null here. The size is the
    // image's own, which need not be the window's.
    ruk::ivec2 const size = m_demo->SceneImage()->GetSize();
    char path[4096];
    snprintf(path, sizeof(path), "%s/scene-%07.3f.png", m_request.out_dir.c_str(), time);
    if (ruk::WritePng(path, size.x, size.y, pixels.data(), true))
        ruk::Log::Info("wrote %s\n", path);
    else
        s_failed = true;
}

void Reorganisations::Apply() const
{
    ruk::GpuEasyMeshData::SetCulling(culling);
    Orvanis::SetGlyphCellPass(cell_pass);
    ruk::DefaultShaderData::SetSkipUnlitLights(skip_unlit_lights);
    Orvanis::SetUnblendedOpaque(unblended_opaque);
    Orvanis::SetEarlyFlush(early_flush);
}

// The frame as drawn, then drawn again with each way of making it faster
// turned off, alone and all together: the window and the off-screen image
// must keep every byte.
void FrameGrabber::CompareReorganisations()
{
    struct Variant
    {
        char const *name;
        Reorganisations reorganisations;
    };
    // The flags follow the member order of Reorganisations; each row but the last turns off
    // exactly one.
    static Variant const variants[] = {
        { "without culling", { false, true, true, true, true } },
        { "without the cell pass", { true, false, true, true, true } },
        { "with every light", { true, true, false, true, true } },
        { "blending everything", { true, true, true, false, true } },
        { "without the early flush", { true, true, true, true, false } },
        { "with none of them", { false, false, false, false, false } },
    };
    std::vector<unsigned char> window, scene, other_window, other_scene;
    ReadWindow(window);
    // Leaving here needs no restore, as no switch has been changed yet.
    if (!ReadScene(scene))
        return;
    for (Variant const &v : variants)
    {
        v.reorganisations.Apply();
        // Taken as a copy, since the redraw moves the live totals on.
        ruk::GpuEasyMeshData::Counters const before = ruk::GpuEasyMeshData::GetCounters();
        m_demo->RedrawFrame();
        ruk::GpuEasyMeshData::Counters const after = ruk::GpuEasyMeshData::GetCounters();
        ReadWindow(other_window);
        ReadScene(other_scene);
        bool const same_window = other_window == window, same_scene = other_scene == scene;
        if (same_window && same_scene)
            ruk::Log::Info("frame %d %s: the same bytes; %lld mesh draws submitted, %lld culled\n",
                           m_frame, v.name, after.submitted - before.submitted,
                           after.culled - before.culled);
        else
        {
            // When both images differ, only the window is named.
            ruk::Log::Error("frame %d %s: the %s differs\n", m_frame, v.name,
                            same_window ? "off-screen image" : "window");
            s_failed = true;
        }
    }
    // The switches outlive this call, so the requested set goes back in before the next frame is
    // drawn.
    m_request.reorganisations.Apply();
}

void FrameGrabber::RecordStats(float time, double frame_ms)
{
    if (!m_request.stats)
        return;
    ruk::GpuEasyMeshData::Counters const &counters = ruk::GpuEasyMeshData::GetCounters();
    FrameCost cost;
    cost.wall_ms = frame_ms;
    cost.game_ms = ruk::Ticker::GameTickCpuSeconds() * 1000.0;
    double const driver_seconds = ruk::DriverTime::Seconds();
    cost.driver_ms = (driver_seconds - m_last_driver_seconds) * 1000.0;
    double const draw_ms = (ruk::ThreadCpuSeconds() - ruk::Ticker::DrawStartCpuSeconds()) * 1000.0;
    // Draw time on this thread's CPU less the driver's part: 4.0 ms with 1.5 ms in the driver
    // leaves 2.5. The clamp keeps the result from going negative if the driver's figure is the
    // larger.
    cost.submit_ms = std::max(0.0, draw_ms - cost.driver_ms);
    cost.submitted = counters.submitted - m_last_submitted;
    cost.culled = counters.culled - m_last_culled;
    m_last_driver_seconds = driver_seconds;
    m_last_submitted = counters.submitted;
    m_last_culled = counters.culled;
    m_phase_costs[PhaseOf(time)].push_back(cost);
}

namespace
{

// Needs at least one entry. For an even count it takes the upper of the two middle values: with
// four, the third smallest.
template <typename Get> double Median(std::vector<FrameGrabber::FrameCost> const &costs, Get get)
{
    std::vector<double> values;
    for (FrameGrabber::FrameCost const &cost : costs)
        values.push_back((double)get(cost));
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

void FrameGrabber::PrintStats()
{
    printf("%-15s %6s %9s %7s %6s %6s %9s %8s %9s %9s\n", "phase", "frames", "median ms", "fps",
           "draws", "culled", "engine ms", "game ms", "submit ms", "driver ms");
    for (int p = 0; p < phase_count; ++p)
    {
        std::vector<FrameCost> const &costs = m_phase_costs[p];
        // Phases without a recorded frame get no row, which also keeps empty lists away from
        // Median.
        if (costs.empty())
            continue;
        // Each column takes its own median, so engine ms need not equal the game and submit
        // columns added up. The fps column is derived from the median time: 20 ms gives 50.
        double const median = Median(costs, [](FrameCost const &c) { return c.wall_ms; });
        printf("%-15s %6zu %9.2f %7.1f %6.0f %6.0f %9.3f %8.3f %9.3f %9.2f\n", phase_names[p],
               costs.size(), median, 1000.0 / median,
               Median(costs, [](FrameCost const &c) { return c.submitted; }),
               Median(costs, [](FrameCost const &c) { return c.culled; }),
               Median(costs, [](FrameCost const &c) { return c.game_ms + c.submit_ms; }),
               Median(costs, [](FrameCost const &c) { return c.game_ms; }),
               Median(costs, [](FrameCost const &c) { return c.submit_ms; }),
               Median(costs, [](FrameCost const &c) { return c.driver_ms; }));
    }
    // Zero in either value means that moment was not recorded, and the line is left out.
    if (m_first_present > 0.0 && m_request.start_seconds > 0.0)
        printf("start-up to the first presented frame: %.0f ms\n",
               (m_first_present - m_request.start_seconds) * 1000.0);
    // Linux reports ru_maxrss in KiB, so 204800 prints as 200.0 MiB.
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        printf("peak memory: %.1f MiB\n", (double)usage.ru_maxrss / 1024.0);
    fflush(stdout);
}

} // namespace orvanis
