#include "compile_report.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "easymesh/easymesh.h"

namespace preview
{

namespace
{

// While the engine's log goes to the capture file, an assertion's abort
// would take its message with it: the handler hands the file to the real
// standard error first. Only async-signal-safe calls here.
int g_saved_stderr = -1;
int g_capture_fd = -1;

void FlushCaptureOnAbort(int)
{
    if (g_saved_stderr < 0 || g_capture_fd < 0)
        return;
    dup2(g_saved_stderr, STDERR_FILENO);
    if (lseek(g_capture_fd, 0, SEEK_SET) == 0)
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(g_capture_fd, buffer, sizeof buffer)) > 0)
            if (write(STDERR_FILENO, buffer, (size_t)n) < 0)
                break;
    }
    // Returning lets abort() go on and end the process as usual.
}

// The engine writes every log line straight to file descriptor 2.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file = tmpfile();
        if (!m_file)
            return;
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_saved < 0 || dup2(fileno(m_file), STDERR_FILENO) < 0)
        {
            if (m_saved >= 0)
                close(m_saved);
            m_saved = -1;
            fclose(m_file);
            m_file = nullptr;
            return;
        }
        g_saved_stderr = m_saved;
        g_capture_fd = fileno(m_file);
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = FlushCaptureOnAbort;
        sigemptyset(&action.sa_mask);
        sigaction(SIGABRT, &action, &m_old_action);
    }

    // Puts standard error back and returns what was written meanwhile.
    std::string Finish()
    {
        std::string text;
        if (!m_file)
            return text;
        fflush(stderr);
        sigaction(SIGABRT, &m_old_action, nullptr);
        g_saved_stderr = g_capture_fd = -1;
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, n);
        fclose(m_file);
        m_file = nullptr;
        return text;
    }

    ~StderrCapture() { Finish(); }

private:
    FILE *m_file = nullptr;
    int m_saved = -1;
    struct sigaction m_old_action;
};

char const SyntaxErrorPrefix[] = "EasyMesh syntax error line ";

// Shows a byte as one terminal column.
char Shown(unsigned char c)
{
    if (c == '\t')
        return '\t';
    if (c < 0x20 || c >= 0x7f)
        return '?';
    return (char)c;
}

} // namespace

CompileReport CompileScript(ruk::EasyMesh &mesh, std::string const &script)
{
    CompileReport report;
    StderrCapture capture;
    report.ok = mesh.Compile(script.c_str());
    report.log = capture.Finish();
    fwrite(report.log.data(), 1, report.log.size(), stderr);
    fflush(stderr);

    size_t at = report.log.find(SyntaxErrorPrefix);
    if (at != std::string::npos)
    {
        report.syntax_error = true;
        int line = 0, column = 0;
        if (sscanf(report.log.c_str() + at + sizeof SyntaxErrorPrefix - 1, "%d column %d", &line,
                   &column) == 2)
            report.column = column;
    }
    report.vertex_limit = mesh.Failure() == ruk::MeshFailure::Limit;
    report.gave_up = mesh.Failure() == ruk::MeshFailure::BooleanGaveUp;
    return report;
}

std::string CaretDisplay(std::string const &script, std::string const &name, int column)
{
    size_t offset = column > 0 ? (size_t)column - 1 : 0;
    if (offset > script.size())
        offset = script.size();
    size_t start = offset == 0 ? 0 : script.rfind('\n', offset - 1);
    start = start == std::string::npos || offset == 0 ? 0 : start + 1;
    size_t end = script.find('\n', start);
    if (end == std::string::npos)
        end = script.size();

    // One line unless the script has a line break other than a final one.
    size_t first_break = script.find('\n');
    bool several_lines = first_break != std::string::npos && first_break + 1 < script.size();

    std::string out;
    if (several_lines)
    {
        int line = 1;
        for (size_t i = 0; i < start; ++i)
            line += script[i] == '\n';
        out += "line " + std::to_string(line) + ", column " + std::to_string(offset - start + 1) +
               " of " + (name.empty() ? std::string("the script") : name) + ":\n";
    }
    for (size_t i = start; i < end; ++i)
        out += Shown((unsigned char)script[i]);
    out += '\n';
    for (size_t i = start; i < offset; ++i)
        out += script[i] == '\t' ? '\t' : ' ';
    out += "^\n";
    return out;
}

} // namespace preview
