#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity.h"

namespace orvanis
{

class Orvanis;
class VideoWriter;

// The ways the show is made faster, each of which must leave every byte as
// it is; all on by default, turned off for comparisons.
struct Reorganisations
{
    bool culling = true;           // false: draw meshes out of view too
    bool cell_pass = true;         // false: the glyph pass works per pixel only
    bool skip_unlit_lights = true; // false: lit programs take every light slot
    bool unblended_opaque = true;  // false: blend what has alpha 1 too
    bool early_flush = true;       // false: the background waits for the meshes

    // Sets the switches of the engine and the demo.
    void Apply() const;
};

// What the capture tool should write, in show time.
struct CaptureRequest
{
    std::vector<float> times;  // a PNG of the frame at each time
    std::string out_dir = "."; // where the PNGs go
    std::string video_path;    // when set, every frame goes to ffmpeg
    float until = 0.0f;        // last frame to produce (0: the last PNG time)
    float from = 0.0f;         // --stats and --compare: the first frame to render
    float close_at = -1.0f;    // when >= 0, ask the window to close at that time
    bool stats = false;        // print per-phase frame times
    bool meshes = true;        // false: leave the meshes out of every frame
    bool scroll = true;        // false: leave the scroll text out of every frame
    Reorganisations reorganisations;
    bool compare = false;       // redraw every rendered frame with each of the above off
    bool scene = false;         // also write the off-screen image as DIR/scene-SSS.sss.png
    double start_seconds = 0.0; // steady clock at the start of main (for --stats)
};

// The last entity drawn in every frame (draw group 13): reads the finished
// frame back from the window, writes what was asked for, and ends the run
// after the last frame.
class FrameGrabber : public ruk::Entity
{
public:
    FrameGrabber(CaptureRequest const &request, int width, int height, float step);

    // The frames (counted from 1) the request needs rendered; empty: all.
    static std::vector<int> FramesNeeded(CaptureRequest const &request, float step);
    ~FrameGrabber() override;

    void DrawTick(float seconds) override;

    // Where --scene images come from; the demo outlives the last grab.
    void SetDemo(Orvanis *demo) { m_demo = demo; }

    // Whether any grabber failed to write what was asked (read after the run).
    static bool Failed() { return s_failed; }

    // What one frame cost (milliseconds) and drew.
    struct FrameCost
    {
        double wall_ms;   // from the previous frame's grab to this one
        double game_ms;   // the game tick, on the game thread
        double submit_ms; // the draw ticks on the main thread, without the draw calls
        double driver_ms; // inside the driver's draw and clear calls
        long long submitted, culled;
    };

private:
    void WritePngAt(float time);
    void WriteSceneAt(float time);
    bool ReadScene(std::vector<unsigned char> &pixels) const;
    void ReadWindow(std::vector<unsigned char> &pixels) const;
    void CompareReorganisations();
    void RecordStats(float time, double frame_ms);
    void PrintStats();

    CaptureRequest m_request;
    int m_width, m_height;
    float m_step;
    int m_frame = 0;
    int m_last_frame;
    bool m_quit_requested = false;
    std::vector<int> m_drawn_frames; // the frames the demo draws (empty: every one)
    static bool s_failed;
    std::vector<unsigned char> m_pixels;
    std::unique_ptr<VideoWriter> m_video;
    Orvanis *m_demo = nullptr;
    // The grab after the demo's first drawn frame, and when that frame
    // was presented (0 until known).
    int m_first_drawn = 0;
    double m_first_present = 0.0;
    double m_last_stamp = 0.0;
    long long m_last_submitted = 0, m_last_culled = 0;
    long long m_grab_submitted = 0, m_grab_culled = 0;
    double m_last_driver_seconds = 0.0;
    std::vector<std::vector<FrameCost>> m_phase_costs;
};

} // namespace orvanis
