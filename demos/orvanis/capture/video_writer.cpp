/*
 * Builds an ffmpeg command line, starts it through a shell with popen and feeds it raw RGB frames
 * on its standard input. CanEncode is the check to make beforehand; after construction Write is
 * called once per frame and Close waits for the encoder and reports its result. The open pipe is
 * the state they share: it is null when ffmpeg could not be started, after a failed write and
 * after Close.
 */
#include "video_writer.h"

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datadir.h"
#include "ruk/base/log.h"

namespace orvanis
{

namespace
{

// The show plays its music this many seconds in (the timeline's cue).
float const music_start = 9.5f;

// Directories usually carry the execute bit too, hence the test for a regular file.
bool IsExecutable(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Searches PATH as a shell does, where an empty entry means the current directory. The loop runs
// while start <= size so that a trailing empty entry counts: "/bin:" gives "/bin" and then "".
bool OnPath(char const *program)
{
    char const *path = getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (IsExecutable((dir.empty() ? "." : dir) + "/" + program))
            return true;
        start = end + 1;
    }
    return false;
}

// Quoted for the shell that popen starts.
std::string Quoted(std::string const &text)
{
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The first readable candidate wins; an empty result makes the video silent.
std::string MusicFile()
{
    for (ruk::String const &candidate : ruk::CandidatePaths("data/quenfra-melis.ogg"))
        if (access(candidate.C(), R_OK) == 0)
            return candidate.C();
    return "";
}

} // namespace

bool VideoWriter::CanEncode()
{
    if (OnPath("ffmpeg"))
        return true;
    ruk::Log::Error(
        "cannot write a video: ffmpeg is not installed (Debian: apt-get install ffmpeg)\n");
    return false;
}

VideoWriter::VideoWriter(std::string const &path, int width, int height, float step, float seconds)
    : m_path(path), m_frame_bytes((size_t)width * (size_t)height * 3)
{
    // A pipe whose reader has gone must fail the write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    std::string const music = MusicFile();
    char head[512];
    // %g keeps six digits, so a float step of 1/30 comes out as exactly 30.
    snprintf(head, sizeof(head),
             "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -s %dx%d -framerate %g -i -",
             width, height, 1.0 / (double)step);
    std::string command = head;
    char offset[64];
    // -itsoffset acts on the input that follows it, so it must stand before the music's -i.
    snprintf(offset, sizeof(offset), " -itsoffset %g -i ", (double)music_start);
    if (!music.empty())
        command += offset + Quoted(music) + " -map 0:v -map 1:a -c:a aac -b:a 160k";
    // vflip turns the bottom-up rows over, and -t cuts music that outlasts the show.
    char tail[256];
    // The text art changes in every cell at every frame; a slower preset
    // and a moderate quality keep the whole show's file shareable.
    snprintf(tail, sizeof(tail),
             " -vf vflip -c:v libx264 -preset medium -crf 28 -pix_fmt yuv420p -movflags +faststart "
             "-t %g ",
             (double)seconds);
    command += tail + Quoted(path);
    m_pipe = popen(command.c_str(), "w");
    if (!m_pipe)
        ruk::Log::Error("cannot start ffmpeg for %s\n", path.c_str());
}

VideoWriter::~VideoWriter()
{
    Close();
}

bool VideoWriter::Write(unsigned char const *rgb)
{
    if (!m_pipe)
        return false;
    if (fwrite(rgb, 1, m_frame_bytes, m_pipe) == m_frame_bytes)
        return true;
    // Dropping the pipe here makes later calls return false without logging again.
    ruk::Log::Error("ffmpeg stopped taking frames for %s\n", m_path.c_str());
    pclose(m_pipe);
    m_pipe = nullptr;
    return false;
}

bool VideoWriter::Close()
{
    if (!m_pipe)
        return true;
    // pclose ends ffmpeg's input and waits for it to exit.
    int const status = pclose(m_pipe);
    m_pipe = nullptr;
    if (status == 0)
        return true;
    ruk::Log::Error("ffmpeg failed to write %s\n", m_path.c_str());
    return false;
}

} // namespace orvanis
