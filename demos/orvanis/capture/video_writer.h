#pragma once

// VideoWriter: the capture tool's video output. Frames of the window go
// through a pipe to ffmpeg, which encodes them as H.264 (yuv420p) in MP4
// and lays the music under them, as AAC, where the show starts it. Used
// from the main thread only (it is fed from a draw tick).
//
//     if (!orvanis::VideoWriter::CanEncode()) { ...report, give up... }
//     orvanis::VideoWriter video("show.mp4", 1280, 720, 1.0f / 30.0f, 155.0f);
//     video.Write(rgb_bottom_up_rows);   // once per frame, from show time 0
//     bool ok = video.Close();

#include <cstdio>
#include <string>

namespace orvanis
{

class VideoWriter
{
public:
    // Whether ffmpeg can be started: one error line saying how to get it
    // when not.
    static bool CanEncode();

    // The video's frame n will be shown at n * step seconds and its music
    // starts at the time the show plays it; `seconds` is its length.
    VideoWriter(std::string const &path, int width, int height, float step, float seconds);
    ~VideoWriter();

    bool IsOpen() const { return m_pipe != nullptr; }
    // One frame of width x height RGB pixels, rows from the bottom up (as
    // glReadPixels gives them); false once ffmpeg takes no more.
    bool Write(unsigned char const *rgb);
    // Waits for ffmpeg to finish the file; false when it failed.
    bool Close();

private:
    std::string m_path;
    size_t m_frame_bytes;
    FILE *m_pipe = nullptr;
};

} // namespace orvanis
