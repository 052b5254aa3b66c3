/*
 * Reads the command line in one pass, then checks it as a whole. ParseOptions sorts each argument
 * into script word, flag or valued option; two tables map the option names to what they change,
 * and a Reading collects the facts that Options itself cannot hold, such as whether a size was
 * given. Finish runs last, because which script source is allowed depends on options that may come
 * in any order. Failures put one message in *error and return false up the chain.
 */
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
// --mode accepts 0 to RenderModes - 1, so this has to grow together with the modes listed in
// UsageText.
constexpr int RenderModes = 5;

// Accepts the text only if all of it is a number within the range, and leaves *value alone
// otherwise.
bool ParseInt(char const *text, int low, int high, int *value)
{
    char *end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an older error
    // would look like a failure here.
    errno = 0;
    long v = strtol(text, &end, 10);
    // end == text catches a text without digits, *end catches trailing characters as in "12px".
    // The range is tested on the long, before the cast could cut it down to an int.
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
    // strtod also reads "inf" and "nan", which must not reach the camera's angles.
    if (errno || end == text || *end || !std::isfinite(v))
        return false;
    *value = (float)v;
    return true;
}

// "WxH", or "N" for a square.
bool ParseSize(char const *text, int *width, int *height)
{
    // Splits at the first x: "640x480" reads as 640 and 480, while "640x480x2" fails because
    // "480x2" is not a number.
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
    // The fourth channel is never overwritten, which keeps the colour opaque.
    int channels[4] = { 255, 255, 255, 255 };
    size_t per = n == 3 ? 1 : 2;
    // n / per is 3 for both forms: 3 / 1 or 6 / 2.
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
        // A single digit is doubled, as in CSS: "#f80" gives 0xff, 0x88 and 0x00, the same as
        // "#ff8800".
        channels[c] = per == 1 ? v * 0x11 : v;
    }
    *colour = ruk::vec4(channels[0] / 255.f, channels[1] / 255.f, channels[2] / 255.f,
                        channels[3] / 255.f);
    return true;
}

// A word of the script rather than an option: one that does not start
// with '-', a lone "-", or one that reads as a negative number.
bool IsScriptWord(char const *arg)
{
    // Values such as the -30 in "--yaw -30" do not come through here, because ReadValuedOption has
    // already taken them.
    return arg[0] != '-' || arg[1] == '\0' || (arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.';
}

// The command line as it is read: the options, and what the final checks
// need to know of how they were given.
struct Reading
{
    explicit Reading(Options &o) : options(o) {}

    void AddWord(char const *word)
    {
        // Tests have_words rather than words.empty(), so that an empty first word still gets its
        // separating space.
        if (have_words)
            words += ' ';
        words += word;
        have_words = true;
    }

    // The caller's own struct, changed as the options are read: after a failed parse it holds
    // whatever was set up to that point.
    Options &options;
    std::string file;        // --file, empty when not given
    std::string words;       // the script given as words, joined by spaces
    bool have_words = false; // an empty word is a script word too
    bool output_given = false;
    bool size_given = false;
};

// Always returns false, so that a check can set the message and leave in one return statement.
bool Fail(std::string *error, std::string const &why)
{
    *error = why;
    return false;
}

// The error for a value that does not read as `what`, with what was
// expected when there is more to say.
bool Bad(std::string *error, char const *what, std::string const &value,
         std::string const &expected = std::string())
{
    std::string why = std::string("bad ") + what + " \"" + value + "\"";
    if (!expected.empty())
        why += ": expected " + expected;
    return Fail(error, why);
}

// An integer from low to high.
bool TakeInt(std::string const &value, int low, int high, int *out, char const *what,
             std::string *error)
{
    // Bad runs only when ParseInt fails, and its false then becomes the result.
    return ParseInt(value.c_str(), low, high, out) ||
           Bad(error, what, value, std::to_string(low) + " to " + std::to_string(high));
}

// Whether arg is the option's short name (which it may lack) or long name.
bool Names(std::string const &arg, char const *short_name, char const *long_name)
{
    return (short_name && arg == short_name) || arg == long_name;
}

// The options without a value.
struct Flag
{
    char const *short_name; // null when there is none
    char const *long_name;
    // A pointer to member, so one loop can set whichever bool the entry names. The value beside it
    // lets --no-render clear a field that starts out true.
    bool Options::*field;
    bool value;
};

Flag const Flags[] = {
    { "-h", "--help", &Options::help, true },
    { "-n", "--no-render", &Options::render, false },
    { nullptr, "--two-sided", &Options::two_sided, true },
};

// Sets the flag named `arg`; false when it names none.
bool SetFlag(std::string const &arg, Options &o)
{
    // Flags match by their exact name and take no value: "--help=1" matches none here and ends as
    // an unknown option in ReadValuedOption.
    for (Flag const &flag : Flags)
        if (Names(arg, flag.short_name, flag.long_name))
        {
            o.*flag.field = flag.value;
            return true;
        }
    return false;
}

// The options with a value, and what each does with it; false with *error
// set when the value is bad.
struct ValuedOption
{
    char const *short_name; // null when there is none
    char const *long_name;
    // A plain function pointer, which only lambdas without captures convert to; whatever an entry
    // needs has to come through Reading.
    bool (*apply)(std::string const &value, Reading &r, std::string *error);
};

// A repeated option replaces its earlier value, except --export, which adds to the list. A new
// option needs an entry here and a line in UsageText.
ValuedOption const ValuedOptions[] = {
    { "-f", "--file",
      [](std::string const &value, Reading &r, std::string *)
      {
          // An empty name is not refused here; the later checks treat it as if --file had not been
          // given.
          r.file = value;
          return true;
      } },
    { "-o", "--output",
      [](std::string const &value, Reading &r, std::string *error)
      {
          if (value.empty())
              return Fail(error, "the output file name is empty");
          r.options.output = value;
          r.output_given = true;
          return true;
      } },
    { "-e", "--export",
      [](std::string const &value, Reading &r, std::string *error)
      {
          if (!ExportFormatFor(value))
              return Fail(error, "cannot export to \"" + value + "\": the name must end in " +
                                     ExportExtensions());
          r.options.exports.push_back(value);
          return true;
      } },
    { "-w", "--watch",
      [](std::string const &value, Reading &r, std::string *error)
      {
          // An empty name has to be refused here, since the later checks read an empty watch as
          // "not watching".
          if (value.empty())
              return Fail(error, "the file to watch is empty");
          r.options.watch = value;
          return true;
      } },
    { nullptr, "--frames",
      [](std::string const &value, Reading &r, std::string *error)
      {
          // Starts at 1 because 0 in watch_frames means that no frame count was given.
          return ParseInt(value.c_str(), 1, 1000000, &r.options.watch_frames) ||
                 Bad(error, "frame count", value);
      } },
    { nullptr, "--png",
      [](std::string const &value, Reading &r, std::string *error)
      {
          if (value.empty())
              return Fail(error, "the picture's file name is empty");
          r.options.watch_png = value;
          return true;
      } },
    { "-s", "--size",
      [](std::string const &value, Reading &r, std::string *error)
      {
          if (!ParseSize(value.c_str(), &r.options.width, &r.options.height))
              return Bad(error, "size", value, "WxH or N, from 1 to " + std::to_string(MaxSide));
          // Lets TakeWatchedScript tell an explicit 256x256 from the default of the same size.
          r.size_given = true;
          return true;
      } },
    { "-t", "--turntable",
      [](std::string const &value, Reading &r, std::string *error)
      { return TakeInt(value, 1, MaxFrames, &r.options.frames, "frame count", error); } },
    { nullptr, "--yaw",
      [](std::string const &value, Reading &r, std::string *error)
      { return ParseFloat(value.c_str(), &r.options.yaw) || Bad(error, "angle", value); } },
    { nullptr, "--pitch",
      [](std::string const &value, Reading &r, std::string *error)
      {
          float &pitch = r.options.pitch;
          // FramingView passes +Y to lookat as the up vector; at 90 degrees the camera's direction
          // would be parallel to it and the view undefined. ParseFloat stores the angle before the
          // range is tested, so a refused pitch is left in the options of the failed parse.
          return (ParseFloat(value.c_str(), &pitch) && pitch >= -89.f && pitch <= 89.f) ||
                 Bad(error, "pitch", value, "-89 to 89 degrees");
      } },
    { nullptr, "--background",
      [](std::string const &value, Reading &r, std::string *error)
      {
          return ParseColour(value.c_str(), &r.options.background) ||
                 Bad(error, "colour", value, "#rgb or #rrggbb");
      } },
    { nullptr, "--supersample",
      [](std::string const &value, Reading &r, std::string *error)
      {
          return TakeInt(value, 1, MaxSupersample, &r.options.supersample, "supersample factor",
                         error);
      } },
    { nullptr, "--mode",
      [](std::string const &value, Reading &r, std::string *error)
      { return TakeInt(value, 0, RenderModes - 1, &r.options.mode, "mode", error); } },
};

ValuedOption const *FindValuedOption(std::string const &name)
{
    for (ValuedOption const &option : ValuedOptions)
        if (Names(name, option.short_name, option.long_name))
            return &option;
    return nullptr;
}

// The option at argv[i] with its value: "--name=value", or the next word
// (which i then moves past).
bool ReadValuedOption(int argc, char const *const *argv, int &i, Reading &r, std::string *error)
{
    std::string name = argv[i], value;
    size_t const eq = name.find('=');
    // Only long names take "=": "--size=64x64" splits into "--size" and "64x64", while "-s=64" is
    // looked up whole and not found. The first "=" splits, so a value may contain others.
    bool const inline_value = name.compare(0, 2, "--") == 0 && eq != std::string::npos;
    if (inline_value)
    {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
    }
    // Looked up before a value is fetched, so that a misspelt last option is reported as unknown
    // rather than as lacking a value.
    ValuedOption const *option = FindValuedOption(name);
    if (!option)
        return Fail(error, "unknown option " + name);
    if (!inline_value)
    {
        if (i + 1 >= argc)
            return Fail(error, "option " + name + " needs a value");
        // The next word is taken whatever it looks like, which is what lets "--pitch -20" and
        // "--file -" work; it also means that "-o -n" names the picture "-n". Advancing i keeps
        // ParseOptions from reading the value again as an argument.
        value = argv[++i];
    }
    return option->apply(value, r, error);
}

// --frames and --png are for tests of the watch window.
bool CheckWatchTestOptions(Options const &o, std::string *error)
{
    // Zero frames and an empty name stand for "not given"; the options themselves refuse both as
    // values.
    if ((o.watch_frames || !o.watch_png.empty()) && o.watch.empty())
        return Fail(error, "--frames and --png go with --watch");
    if (!o.watch_png.empty() && !o.watch_frames)
        return Fail(error, "--png needs --frames");
    return true;
}

// A watched file is the script: it is read, and read again, by the window.
bool TakeWatchedScript(Reading &r, std::string *error)
{
    Options &o = r.options;
    // The window's own default size, applied only now because --size may come before or after
    // --watch.
    if (!r.size_given)
        o.width = 800, o.height = 600;
    if (!r.file.empty() || r.have_words)
        return Fail(error, "--watch reads its script from the file it watches; give no other "
                           "script");
    if (!o.exports.empty())
        return Fail(error, "--export writes one compiled script and ends; --watch follows a "
                           "file: use them one at a time");
    // Only the name is set: the script text stays empty, as nothing is read from the file here.
    o.script_name = o.watch;
    return true;
}

// The script from its words or from its file, exactly one of them.
bool TakeScript(Reading &r, std::string *error)
{
    Options &o = r.options;
    // This test and the next leave exactly one source, so the code below needs to look at r.file
    // only.
    if (!r.file.empty() && r.have_words)
        return Fail(error, "give the script either as words or with --file, not both");
    if (r.file.empty() && !r.have_words)
        return Fail(error, "no script given");
    if (!r.file.empty())
    {
        // Words leave script_name as it was, empty by default; standard input gets a name that can
        // be shown in messages.
        o.script_name = r.file == "-" ? "<stdin>" : r.file;
        return ReadScriptFile(r.file, &o.script, error);
    }
    o.script = r.words;
    return true;
}

// The checks of the options as a whole, once all are read, and the script.
bool Finish(Reading &r, std::string *error)
{
    Options &o = r.options;
    // Help is shown whatever else the line holds.
    if (o.help)
        return true;
    // Exporting writes model files; a picture only when one is named.
    if (!o.exports.empty() && !r.output_given)
        o.render = false;
    // Contradictory options are refused before TakeScript opens a file or waits on standard input.
    if (!CheckWatchTestOptions(o, error))
        return false;
    if (!o.watch.empty())
        return TakeWatchedScript(r, error);
    return TakeScript(r, error);
}

} // namespace

char const *UsageText()
{
    // The defaults and limits in this text are written out by hand; a change to Options or to the
    // constants above has to be repeated here.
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

// Starts at argv[1], as argv[0] is the program's name. Each argument is tried as a script word,
// then as "--", then as a flag and last as a valued option, which is where unknown names are
// reported.
bool ParseOptions(int argc, char const *const *argv, Options *options, std::string *error)
{
    Reading r(*options);
    // Set by the first "--", after which every argument is script, a second "--" included.
    bool only_words = false;
    for (int i = 1; i < argc; ++i)
    {
        char const *arg = argv[i];
        if (only_words || IsScriptWord(arg))
            r.AddWord(arg);
        else if (strcmp(arg, "--") == 0)
            only_words = true;
        else if (!SetFlag(arg, *options) && !ReadValuedOption(argc, argv, i, r, error))
            return false;
    }
    return Finish(r, error);
}

bool ReadScriptFile(std::string const &path, std::string *script, std::string *error)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends, so that the
    // offset reported below is the one in the file.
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
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. It has to
    // be asked before fclose, after which f is no longer valid.
    bool failed = ferror(f) != 0;
    // Standard input was not opened here, so it is left open.
    if (f != stdin)
        fclose(f);
    if (failed)
    {
        *error = "cannot read " + path;
        return false;
    }
    // *script is assigned only after this last check, so a failure leaves the caller's text
    // unchanged.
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
    // At least three digits, and more when the last frame number needs them, so the names sort in
    // frame order. 1000 frames end at 999 and keep three digits; 1001 frames end at 1000 and get
    // four.
    int digits = 3;
    for (int n = frames - 1; n >= 1000; n /= 10)
        ++digits;
    char number[32];
    // The * takes the width from digits. An int has at most ten digits here, so the dash, the
    // number and the terminator fit well within 32 bytes.
    snprintf(number, sizeof number, "-%0*d", digits, frame);
    size_t slash = output.rfind('/');
    size_t dot = output.rfind('.');
    // The number goes at the very end when the name has no extension: no dot at all, a dot only in
    // a directory as in "out.d/pic", or a name that starts with its only dot, such as ".png" or
    // "a/.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1))
        return output + number;
    // Frame 7 of 24 of "a/pic.png" becomes "a/pic-007.png".
    return output.substr(0, dot) + number + output.substr(dot);
}

} // namespace preview
