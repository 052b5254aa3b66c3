#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mesh_export.h"

namespace preview
{

namespace
{

// The largest picture side; the GPU may allow less, which the renderer
// checks once it has a context.
constexpr int MaxSide = 8192;
constexpr int MaxFrames = 3600;
constexpr int MaxSupersample = 4;
constexpr int RenderModes = 5;

bool ParseInt(char const *text, int low, int high, int *value)
{
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high)
        return false;
    *value = (int)v;
    return true;
}

bool ParseFloat(char const *text, float *value)
{
    char *end = nullptr;
    errno = 0;
    double v = strtod(text, &end);
    if (errno || end == text || *end || !std::isfinite(v))
        return false;
    *value = (float)v;
    return true;
}

// "WxH", or "N" for a square.
bool ParseSize(char const *text, int *width, int *height)
{
    char const *x = strchr(text, 'x');
    if (!x)
        x = strchr(text, 'X');
    if (!x)
    {
        if (!ParseInt(text, 1, MaxSide, width))
            return false;
        *height = *width;
        return true;
    }
    std::string w(text, x);
    return ParseInt(w.c_str(), 1, MaxSide, width) && ParseInt(x + 1, 1, MaxSide, height);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The opaque colour literals of the mesh language, #rgb and #rrggbb: the
// pictures have no alpha channel.
bool ParseColour(char const *text, ruk::vec4 *colour)
{
    if (*text != '#')
        return false;
    ++text;
    size_t n = strlen(text);
    if (n != 3 && n != 6)
        return false;
    int channels[4] = { 255, 255, 255, 255 };
    size_t per = n == 3 ? 1 : 2;
    for (size_t c = 0; c < n / per; ++c)
    {
        int v = 0;
        for (size_t k = 0; k < per; ++k)
        {
            int d = HexDigit(text[c * per + k]);
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        channels[c] = per == 1 ? v * 0x11 : v;
    }
    *colour = ruk::vec4(channels[0] / 255.f, channels[1] / 255.f, channels[2] / 255.f,
                        channels[3] / 255.f);
    return true;
}

// A word that reads as a negative number belongs to the script.
bool LooksNumeric(char const *word)
{
    return word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

} // namespace

char const *UsageText()
{
    return "usage: easymesh-preview [options] SCRIPT...\n"
           "       easymesh-preview [options] -f FILE\n"
           "\n"
           "Compiles an EasyMesh script, prints its vertex and triangle counts and\n"
           "renders it lit into a PNG picture.\n"
           "\n"
           "  SCRIPT...            the script; several words are joined with spaces\n"
           "  -f, --file FILE      read the script from FILE (\"-\": standard input)\n"
           "  -o, --output PNG     the picture to write (default easymesh.png)\n"
           "  -s, --size WxH       picture size in pixels, or N for N x N (default 256x256)\n"
           "  -t, --turntable N    N pictures, the mesh turned by 360/N degrees about the\n"
           "                       vertical axis each time: PNG becomes NAME-000.png ...\n"
           "      --yaw DEG        camera angle around the vertical axis (default 30)\n"
           "      --pitch DEG      camera angle above the horizon (default 25)\n"
           "      --background C   #rgb or #rrggbb (default #292b33)\n"
           "      --supersample N  render at N times the size and average (1-4, default 2)\n"
           "      --mode N         mesh program: 0 lit (default), 1 unlit colour, 2 lit white,\n"
           "                       3 colour from the normals, 4 colour from the texture\n"
           "                       coordinates\n"
           "      --two-sided      draw back faces too (open meshes, inside views)\n"
           "  -e, --export FILE    write the mesh as a model: .obj, .stl (binary), .ply\n"
           "                       or .glb (glTF 2.0); may be repeated. No picture is\n"
           "                       rendered unless -o is given too\n"
           "  -w, --watch FILE     show FILE's mesh in a window, turned by dragging the\n"
           "                       mouse, and redraw it whenever FILE is saved; an error\n"
           "                       is shown in the window over the last good mesh\n"
           "                       (window 800x600 unless --size is given)\n"
           "      --frames N       with --watch: close after N frames (for tests)\n"
           "      --png PNG        with --frames: write the last frame there\n"
           "  -n, --no-render      compile and print the counts only (needs no display)\n"
           "  -h, --help           this text\n"
           "\n"
           "Exit status: 0 done, 1 bad command line or failure to read, render or write,\n"
           "2 syntax error in the script, 3 the mesh passes the vertex limit.\n"
           "With --watch the window stays open through every error; closing it ends\n"
           "the program with status 0.\n";
}

bool ParseOptions(int argc, char const *const *argv, Options *options, std::string *error)
{
    Options &o = *options;
    std::string file;
    std::string words;
    bool output_given = false;
    bool size_given = false;
    bool have_words = false;
    bool only_words = false;

    auto fail = [error](std::string const &why)
    {
        *error = why;
        return false;
    };

    for (int i = 1; i < argc; ++i)
    {
        char const *arg = argv[i];
        if (only_words || arg[0] != '-' || arg[1] == '\0' || LooksNumeric(arg))
        {
            if (have_words)
                words += ' ';
            words += arg;
            have_words = true;
            continue;
        }
        std::string name = arg;
        if (name == "--")
        {
            only_words = true;
            continue;
        }
        if (name == "-h" || name == "--help")
        {
            o.help = true;
            continue;
        }
        if (name == "-n" || name == "--no-render")
        {
            o.render = false;
            continue;
        }
        if (name == "--two-sided")
        {
            o.two_sided = true;
            continue;
        }

        // Everything else takes a value: "--name value" or "--name=value".
        std::string value;
        size_t eq = name.find('=');
        if (name.compare(0, 2, "--") == 0 && eq != std::string::npos)
        {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        else
        {
            static char const *const valued[] = {
                "-f",     "--file",      "-o",       "--output", "-s",           "--size",
                "-t",     "--turntable", "--yaw",    "--pitch",  "--background", "--supersample",
                "--mode", "-e",          "--export", "-w",       "--watch",      "--frames",
                "--png"
            };
            bool known = false;
            for (char const *v : valued)
                known = known || name == v;
            if (!known)
                return fail("unknown option " + name);
            if (i + 1 >= argc)
                return fail("option " + name + " needs a value");
            value = argv[++i];
        }

        char const *v = value.c_str();
        if (name == "-f" || name == "--file")
            file = value;
        else if (name == "-o" || name == "--output")
        {
            if (value.empty())
                return fail("the output file name is empty");
            o.output = value;
            output_given = true;
        }
        else if (name == "-e" || name == "--export")
        {
            if (!ExportFormatFor(value))
                return fail("cannot export to \"" + value + "\": the name must end in " +
                            ExportExtensions());
            o.exports.push_back(value);
        }
        else if (name == "-w" || name == "--watch")
        {
            if (value.empty())
                return fail("the file to watch is empty");
            o.watch = value;
        }
        else if (name == "--frames")
        {
            if (!ParseInt(v, 1, 1000000, &o.watch_frames))
                return fail("bad frame count \"" + value + "\"");
        }
        else if (name == "--png")
        {
            if (value.empty())
                return fail("the picture's file name is empty");
            o.watch_png = value;
        }
        else if (name == "-s" || name == "--size")
        {
            if (!ParseSize(v, &o.width, &o.height))
                return fail("bad size \"" + value + "\": expected WxH or N, from 1 to " +
                            std::to_string(MaxSide));
            size_given = true;
        }
        else if (name == "-t" || name == "--turntable")
        {
            if (!ParseInt(v, 1, MaxFrames, &o.frames))
                return fail("bad frame count \"" + value + "\": expected 1 to " +
                            std::to_string(MaxFrames));
        }
        else if (name == "--yaw")
        {
            if (!ParseFloat(v, &o.yaw))
                return fail("bad angle \"" + value + "\"");
        }
        else if (name == "--pitch")
        {
            if (!ParseFloat(v, &o.pitch) || o.pitch < -89.f || o.pitch > 89.f)
                return fail("bad pitch \"" + value + "\": expected -89 to 89 degrees");
        }
        else if (name == "--background")
        {
            if (!ParseColour(v, &o.background))
                return fail("bad colour \"" + value + "\": expected #rgb or #rrggbb");
        }
        else if (name == "--supersample")
        {
            if (!ParseInt(v, 1, MaxSupersample, &o.supersample))
                return fail("bad supersample factor \"" + value + "\": expected 1 to " +
                            std::to_string(MaxSupersample));
        }
        else if (name == "--mode")
        {
            if (!ParseInt(v, 0, RenderModes - 1, &o.mode))
                return fail("bad mode \"" + value + "\": expected 0 to " +
                            std::to_string(RenderModes - 1));
        }
        else
            return fail("unknown option " + name);
    }

    if (o.help)
        return true;
    if (!o.exports.empty() && !output_given)
        o.render = false;
    if ((o.watch_frames || !o.watch_png.empty()) && o.watch.empty())
        return fail("--frames and --png go with --watch");
    if (!o.watch_png.empty() && !o.watch_frames)
        return fail("--png needs --frames");
    if (!o.watch.empty())
    {
        if (!size_given)
            o.width = 800, o.height = 600;
        if (!file.empty() || have_words)
            return fail("--watch reads its script from the file it watches; give no other "
                        "script");
        if (!o.exports.empty())
            return fail("--export writes one compiled script and ends; --watch follows a "
                        "file: use them one at a time");
        o.script_name = o.watch;
        return true;
    }
    if (!file.empty() && have_words)
        return fail("give the script either as words or with --file, not both");
    if (file.empty() && !have_words)
        return fail("no script given");
    if (!file.empty())
    {
        o.script_name = file == "-" ? "<stdin>" : file;
        return ReadScriptFile(file, &o.script, error);
    }
    o.script = words;
    return true;
}

bool ReadScriptFile(std::string const &path, std::string *script, std::string *error)
{
    FILE *f = path == "-" ? stdin : fopen(path.c_str(), "rb");
    if (!f)
    {
        *error = "cannot open " + path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    bool failed = ferror(f) != 0;
    if (f != stdin)
        fclose(f);
    if (failed)
    {
        *error = "cannot read " + path;
        return false;
    }
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
    {
        *error = path + " holds a NUL byte at offset " + std::to_string(nul) + "; a script is text";
        return false;
    }
    *script = text;
    return true;
}

std::string FrameFileName(std::string const &output, int frame, int frames)
{
    if (frames <= 1)
        return output;
    int digits = 3;
    for (int n = frames - 1; n >= 1000; n /= 10)
        ++digits;
    char number[32];
    snprintf(number, sizeof number, "-%0*d", digits, frame);
    size_t slash = output.rfind('/');
    size_t dot = output.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1))
        return output + number;
    return output.substr(0, dot) + number + output.substr(dot);
}

} // namespace preview
