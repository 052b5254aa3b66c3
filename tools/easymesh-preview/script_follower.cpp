/*
 * Keeps the last mesh that compiled from one script file, along with the error text of the latest
 * reading. The constructor sets up an inotify watch and does the first Load; after that Poll
 * drains the queued events and calls Load at most once per call. Load alone changes the mesh, the
 * generation and the error, and a failed reading touches only the error.
 */
#include "script_follower.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "compile_report.h"
#include "easymesh/easymesh.h"
#include "options.h"

namespace preview
{

namespace
{

// The engine's error lines, without their level prefix.
std::string EngineErrors(std::string const &log)
{
    // Keeps only the lines that start with the seven characters "ERROR: " and drops the rest of
    // the log. A last line without a newline still counts.
    std::string out;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (line.compare(0, 7, "ERROR: ") == 0)
            out += line.substr(7) + "\n";
        start = end + 1;
    }
    return out;
}

} // namespace

ScriptFollower::ScriptFollower(std::string path) : m_path(std::move(path))
{
    // "a/b.em" gives the directory "a/" and the name "b.em"; "b.em" alone gives "." and "b.em".
    // Events carry the bare name, so m_name must have no directory part.
    size_t slash = m_path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : m_path.substr(0, slash + 1);
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);

    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0 &&
        inotify_add_watch(m_inotify, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0)
    {
        close(m_inotify);
        m_inotify = -1;
    }
    // The watch is set before the first reading, so a save that lands in between is still queued
    // for Poll.
    Load();
}

ScriptFollower::~ScriptFollower()
{
    if (m_inotify >= 0)
        close(m_inotify);
}

bool ScriptFollower::Poll()
{
    if (m_inotify < 0)
        return false;
    bool saved = false;
    // Room for one event with the longest file name; read fails if the next event doesn't fit.
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;)
    {
        ssize_t n = read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            break; // EAGAIN: nothing more for now
        for (char *p = buffer; p < buffer + n;)
        {
            inotify_event const *event = reinterpret_cast<inotify_event const *>(p);
            // A file just created is read when it is closed after writing.
            if (event->len && m_name == event->name && !(event->mask & IN_CREATE))
                saved = true;
            // Events vary in size: len counts the name and its padding.
            p += sizeof(inotify_event) + event->len;
        }
    }
    if (saved)
        Load();
    return saved;
}

void ScriptFollower::Load()
{
    std::string script, error;
    if (!ReadScriptFile(m_path, &script, &error))
    {
        m_error = error + "\n";
        return;
    }
    // Compiled into a separate mesh, so a failure leaves m_mesh as it was.
    auto mesh = std::make_unique<ruk::EasyMesh>();
    CompileReport report = CompileScript(*mesh, script);
    if (report.ok)
    {
        m_mesh = std::move(mesh);
        ++m_generation;
        m_error.clear();
        return;
    }
    if (report.syntax_error)
        m_error = EngineErrors(report.log) + CaretDisplay(script, m_path, report.column);
    else if (report.vertex_limit)
        m_error = "the mesh passes the vertex limit: one mesh holds at most " +
                  std::to_string(ruk::EasyMesh::MaxVertices) + " vertices\n";
    else if (report.gave_up)
        m_error = "a boolean operation gave up: its operands cut each other into too many "
                  "pieces\n";
    else
        m_error = EngineErrors(report.log) + "the script did not compile\n";
}

} // namespace preview
