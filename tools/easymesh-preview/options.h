#pragma once

// The preview tool's command line: what it asks for (Options), read and
// checked as a whole, with the script read from its words or its file.
// Threads: any; it keeps no state.
//
//   Options options;
//   std::string error;
//   if (!ParseOptions(argc, argv, &options, &error))
//       ...;                        // error says why, in one line
//   else if (options.help)
//       fputs(UsageText(), stdout);

#include <string>
#include <vector>

#include "ruk/base/vector.h"

namespace preview
{

// What the command line asked for.
struct Options
{
    std::string script;      // the mesh script itself
    std::string script_name; // where it came from: a file name, or empty
    std::string output = "easymesh.png";
    int width = 256, height = 256;
    int frames = 1;      // pictures of a turntable; 1 is a still
    float yaw = 30.f;    // camera azimuth about +Y, degrees
    float pitch = 25.f;  // camera elevation above the XZ plane, degrees
    int supersample = 2; // rendered at this many times the size, then averaged down
    int mode = 0;        // the mesh program (Video's RenderMode); 0 is the lit default
    ruk::vec4 background = ruk::vec4(41 / 255.f, 43 / 255.f, 51 / 255.f, 1.f); // #292b33
    bool render = true;     // false: counts only, no window
    bool two_sided = false; // draw back faces too (for open meshes)
    bool help = false;

    // Model files to write (mesh_export.h).
    std::vector<std::string> exports;
    // --watch: a script file shown in a window and followed; for tests, the
    // window can close itself after watch_frames frames and write the last
    // one to watch_png.
    std::string watch;
    int watch_frames = 0;
    std::string watch_png;
};

// Reads argv into options. False with *error set on a bad command line.
// Words that are not options are joined with single spaces into the
// script, so an unquoted script works too; "--" ends the options, and a
// word like "-1" or "-.5" counts as script, not as an option.
bool ParseOptions(int argc, char const *const *argv, Options *options, std::string *error);

// Reads the script file ("-": standard input). False with *error set when
// it cannot be read or holds a NUL byte (the language reads up to the
// first NUL, so the rest would be silently dropped).
bool ReadScriptFile(std::string const &path, std::string *script, std::string *error);

// The name of picture `frame` of `frames`: the output itself for a still,
// otherwise the output with "-000", "-001", ... before its extension.
std::string FrameFileName(std::string const &output, int frame, int frames);

char const *UsageText();

} // namespace preview
