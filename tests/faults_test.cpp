#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "gpu/shader.h"
#include "platform/rand.h"
#include "support/gl_context.h"
#include "support/picture.h"
#include "support/process.h"

// The real program on its faults: broken or missing data files and start-up
// script, no audio device, a driver without GLSL 1.30, and a window close
// request in every phase of the show. Each run must end the documented way,
// and the next one must find everything as it was.

using ruk_test::ProcessOptions;
using ruk_test::ProcessResult;
using ruk_test::RunProcess;
using ruk_test::RunProcesses;

namespace
{

// The relocated program of each lane and the tree it reads: the lanes let
// that many faults run at once.
int const lanes = RUK_FAULT_LANES;

std::string FaultTree(int lane)
{
    return RUK_FAULT_TREE + std::to_string(lane) + "/";
}

std::string FaultTreeBinary(int lane)
{
    return RUK_FAULT_TREE_BINARY + std::to_string(lane);
}

std::string DemoDir()
{
    std::string src = RUK_SOURCE_DIR;
    return src.substr(0, src.size() - 4) + "demos/orvanis/";
}

bool Has(std::string const &text, std::string const &piece)
{
    return text.find(piece) != std::string::npos;
}

std::string ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(std::string const &path, std::string const &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int Shell(std::string const &command)
{
    return system(command.c_str());
}

char const *const data_files[] = { "data/glyphs.png", "data/scrolltext.png",
                                   "data/quenfra-melis.ogg", "lua/init.lua" };

// The tree the relocated program reads: the demo's own files, intact.
void ResetFaultTree(int lane)
{
    std::string const fault_tree = FaultTree(lane);
    ASSERT_EQ(Shell("rm -rf '" + fault_tree + "'"), 0);
    ASSERT_EQ(Shell("mkdir -p '" + fault_tree + "demo/data' '" + fault_tree + "demo/lua' '" +
                    fault_tree + "build/demo' '" + fault_tree + "src'"),
              0);
    for (char const *name : data_files)
        WriteFile(fault_tree + "demo/" + name, ReadFile(DemoDir() + name));
}

std::string RandomBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (char &c : bytes)
        c = char(ruk::rand() & 0xff);
    return bytes;
}

ProcessOptions ClosedOptions(std::vector<std::string> env = {})
{
    ProcessOptions options;
    options.set_env = env;
    options.set_env.push_back("SDL_AUDIODRIVER=dummy");
    options.timeout_seconds = 180;
    return options;
}

// The command that runs program under close_window: the close request (or
// the signal, when one is given) goes out delay seconds after the window
// appears.
std::vector<std::string> ClosedCommand(std::string const &program, double delay,
                                       int signal_number = 0)
{
    char seconds[32];
    snprintf(seconds, sizeof(seconds), "%g", delay);
    if (signal_number)
        return { RUK_CLOSE_WINDOW_BINARY,       "--delay", seconds, "--signal",
                 std::to_string(signal_number), program };
    return { RUK_CLOSE_WINDOW_BINARY, "--delay", seconds, program };
}

ProcessResult RunClosed(std::string const &program, double delay, std::vector<std::string> env = {},
                        int signal_number = 0)
{
    return RunProcess(ClosedCommand(program, delay, signal_number), ClosedOptions(env));
}

// The show ran until the close request (or the signal) and then shut down
// cleanly.
void ExpectClosedCleanly(ProcessResult const &result, int signal_number = 0)
{
    std::string const &log = result.output;
    EXPECT_EQ(result.exit_status, 0) << log;
    if (signal_number)
        EXPECT_TRUE(Has(log, "close_window: signal " + std::to_string(signal_number) + " sent"))
            << log;
    else
        EXPECT_TRUE(Has(log, "close_window: close request sent to window ")) << log;
    EXPECT_TRUE(Has(log, " frames required to quit\n")) << log;
    EXPECT_TRUE(Has(log, "close_window: program exited ")) << log;
    EXPECT_FALSE(Has(log, "entities stuck")) << log;
    EXPECT_FALSE(Has(log, "assertion at ")) << log;
}

// ERROR lines other than the expected ones.
std::vector<std::string> OtherErrors(std::string const &log, std::string const &expected)
{
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR: ", 0) == 0 && (expected.empty() || line.rfind(expected, 0) != 0))
            errors.push_back(line);
    return errors;
}

std::string Joined(std::vector<std::string> const &lines)
{
    std::string text;
    for (std::string const &line : lines)
        text += line + "\n";
    return text;
}

enum class Damage
{
    Missing,
    Truncated,
    CutInItsHeader,
    RandomBytes,
    LuaSyntaxError,
    LuaRunTimeError,
    // Hostile start-up scripts.
    LuaEndless,
    LuaNativeCode,
    LuaBinaryChunk,
    LuaGrowing,
    LuaFinalizer,
    HugePicture,   // a PNG header declaring 8193 x 8193 pixels, and no more
    HourOfSilence, // a valid Ogg Vorbis stream an hour long
};

struct FileFault
{
    char const *file;
    Damage damage;
    // The one error line the fault must give: its start and a part of the
    // rest (empty: no error line at all).
    char const *error;
    char const *detail;
    // How long the show runs before the close request: past the music's
    // start at 9.5 s when the fault is in the music.
    double seconds;
    // Sent instead of the close request, when not 0.
    int signal_number = 0;
};

void Break(FileFault const &fault, int lane)
{
    std::string path = FaultTree(lane) + "demo/" + fault.file;
    std::string intact = ReadFile(path);
    switch (fault.damage)
    {
    case Damage::Missing:
        remove(path.c_str());
        break;
    case Damage::Truncated:
        WriteFile(path, intact.substr(0, intact.size() / 8));
        break;
    case Damage::CutInItsHeader:
        WriteFile(path, intact.substr(0, 100));
        break;
    case Damage::RandomBytes:
        WriteFile(path, RandomBytes(intact.size()));
        break;
    case Damage::LuaSyntaxError:
        WriteFile(path, "ruk.log('before')\nlocal x = = 1\n");
        break;
    case Damage::LuaRunTimeError:
        WriteFile(path, "ruk.log('before the error')\nlocal t = nil\nt.field = 1\n");
        break;
    case Damage::LuaEndless:
        WriteFile(path, "while true do pcall(function() while true do end end) end\n");
        break;
    case Damage::LuaNativeCode:
        WriteFile(path, "(os or package.loadlib('liblua5.2.so.0', 'luaopen_os')()).exit(7)\n");
        break;
    case Damage::LuaBinaryChunk:
        // One instruction's constant index changed.
        WriteFile(path, "local d = string.dump(function(a) return a + 1 end)\n"
                        "assert(load(d:sub(1, 40) .. '\\255' .. d:sub(42)))()\n");
        break;
    case Damage::LuaFinalizer:
        WriteFile(path,
                  "local keep = setmetatable({}, { __gc = function() while true do end end })\n");
        break;
    case Damage::LuaGrowing:
        WriteFile(path, "local t = {}\nfor i = 1, 1e9 do t[i] = i end\n");
        break;
    case Damage::HugePicture:
        WriteFile(path, intact.substr(0, 16) + std::string("\0\0\x20\x01\0\0\x20\x01", 8) +
                            intact.substr(24, 100));
        break;
    case Damage::HourOfSilence:
        WriteFile(path, ReadFile(std::string(RUK_TEST_DATA_DIR) + "hour.ogg"));
        break;
    }
}

} // namespace

// Every data file missing, truncated, replaced by noise or far too large, and the start-up
// script missing or failing: one error line, then the show runs as usual
// (with the placeholder picture or a silent sample) until it is closed.
TEST(Faults, BrokenDataFilesGiveOneErrorAndTheShowRuns)
{
    char const *const image_error = "ERROR: could not load image ";
    char const *const sample_error = "ERROR: could not load sample data/quenfra-melis.ogg: ";
    FileFault const faults[] = {
        { "data/glyphs.png", Damage::Missing, image_error, "data/glyphs.png", 2 },
        { "data/glyphs.png", Damage::Truncated, image_error, "data/glyphs.png", 2 },
        { "data/glyphs.png", Damage::RandomBytes, image_error, "data/glyphs.png", 2 },
        { "data/scrolltext.png", Damage::Missing, image_error, "data/scrolltext.png", 2 },
        { "data/scrolltext.png", Damage::Truncated, image_error, "data/scrolltext.png", 2 },
        { "data/scrolltext.png", Damage::RandomBytes, image_error, "data/scrolltext.png", 2 },
        { "data/glyphs.png", Damage::HugePicture, "ERROR: image data/glyphs.png is 8193 × 8193, ",
          "larger than 8192 × 8192", 2 },
        { "data/quenfra-melis.ogg", Damage::Missing, sample_error, "", 11 },
        { "data/quenfra-melis.ogg", Damage::CutInItsHeader, sample_error, "", 11 },
        { "data/quenfra-melis.ogg", Damage::RandomBytes, sample_error, "", 11 },
        { "data/quenfra-melis.ogg", Damage::HourOfSilence, sample_error, "longer than 20 minutes",
          11 },
        // Cut after its headers, the music decodes as far as it goes and
        // plays that much.
        { "data/quenfra-melis.ogg", Damage::Truncated, "", "", 11 },
        { "lua/init.lua", Damage::Missing, "ERROR: could not find Lua file lua/init.lua", "", 2 },
        // Lua shortens long chunk names at the front.
        { "lua/init.lua", Damage::LuaSyntaxError,
          "ERROR: ", "init.lua:2: unexpected symbol near '='", 2 },
        { "lua/init.lua", Damage::LuaRunTimeError,
          "ERROR: ", "init.lua:3: attempt to index local 't'", 2 },
        // Stopped after its five seconds; the show then starts.
        { "lua/init.lua", Damage::LuaEndless,
          "ERROR: ", "init.lua:1: Lua script stopped: still running after 5 s", 7 },
        // Closed while it runs: it stops at once, and so does the program.
        { "lua/init.lua", Damage::LuaEndless, "", "", 1 },
        { "lua/init.lua", Damage::LuaEndless, "", "", 1, SIGTERM },
        { "lua/init.lua", Damage::LuaEndless, "", "", 1, SIGINT },
        { "lua/init.lua", Damage::LuaEndless, "", "", 1, SIGHUP },
        { "lua/init.lua", Damage::LuaNativeCode,
          "ERROR: ", "init.lua:1: attempt to call field 'loadlib' (a nil value)", 2 },
        { "lua/init.lua", Damage::LuaBinaryChunk,
          "ERROR: ", "init.lua:2: attempt to load a binary chunk (mode is 't')", 2 },
        { "lua/init.lua", Damage::LuaGrowing, "ERROR: ", "init.lua: not enough memory", 3 },
        // Refused: Lua would run it with hooks off, at exit.
        { "lua/init.lua", Damage::LuaFinalizer,
          "ERROR: ", "init.lua:1: finalizers (__gc) are not available to scripts", 2 },
    };
    // Each lane takes the next fault as soon as its last run has ended.
    size_t const count = sizeof(faults) / sizeof(faults[0]);
    std::vector<ProcessResult> results(count);
    std::atomic<size_t> next{ 0 };
    std::vector<std::thread> workers;
    for (int lane = 0; lane < lanes; ++lane)
        workers.emplace_back(
            [&, lane]
            {
                for (size_t i = next++; i < count; i = next++)
                {
                    ResetFaultTree(lane);
                    Break(faults[i], lane);
                    results[i] = RunProcess(ClosedCommand(FaultTreeBinary(lane), faults[i].seconds,
                                                          faults[i].signal_number),
                                            ClosedOptions());
                }
            });
    for (std::thread &worker : workers)
        worker.join();

    for (size_t i = 0; i < count; ++i)
    {
        FileFault const &fault = faults[i];
        ProcessResult const &result = results[i];
        SCOPED_TRACE(std::string(fault.file) + ", damage " + std::to_string((int)fault.damage) +
                     ", signal " + std::to_string(fault.signal_number));
        ExpectClosedCleanly(result, fault.signal_number);
        std::vector<std::string> errors = OtherErrors(result.output, "");
        if (!*fault.error)
        {
            EXPECT_EQ(Joined(errors), "") << result.output;
        }
        else
        {
            ASSERT_EQ(errors.size(), 1u) << result.output;
            EXPECT_EQ(errors[0].rfind(fault.error, 0), 0u) << result.output;
            EXPECT_TRUE(Has(errors[0], fault.detail)) << result.output;
        }
        if (fault.damage == Damage::LuaEndless && fault.seconds < 5)
        {
            EXPECT_TRUE(
                Has(result.output, "init.lua:1: Lua script stopped: the program is closing\n"))
                << result.output;
        }
        if (fault.damage == Damage::LuaRunTimeError)
        {
            EXPECT_TRUE(Has(result.output, "INFO: before the error\n")) << result.output;
        }
    }

    // The program writes none of its files: with the trees intact again, a
    // run gives no error at all, and the demo's own files are unchanged.
    std::vector<std::vector<std::string>> commands;
    for (int lane = 0; lane < lanes; ++lane)
    {
        ResetFaultTree(lane);
        commands.push_back(ClosedCommand(FaultTreeBinary(lane), 1));
    }
    std::vector<ProcessResult> clean = RunProcesses(commands, ClosedOptions());
    for (int lane = 0; lane < lanes; ++lane)
    {
        SCOPED_TRACE("lane " + std::to_string(lane));
        ExpectClosedCleanly(clean[lane]);
        EXPECT_EQ(Joined(OtherErrors(clean[lane].output, "")), "") << clean[lane].output;
        for (char const *name : data_files)
            EXPECT_EQ(ReadFile(FaultTree(lane) + "demo/" + name), ReadFile(DemoDir() + name))
                << name;
    }
}

// SDL's audio forced to a driver that does not exist: the window opens, the
// show runs past the music's start in silence, and closes as usual.
TEST(Faults, NoAudioDeviceRunsSilently)
{
    ProcessOptions options;
    options.set_env = { "SDL_AUDIODRIVER=no-such-audio-driver" };
    options.timeout_seconds = 180;
    ProcessResult result =
        RunProcess({ RUK_CLOSE_WINDOW_BINARY, "--delay", "11", RUK_ORVANIS_BINARY }, options);
    ExpectClosedCleanly(result);
    std::string const expected = "ERROR: could not load sample data/quenfra-melis.ogg: ";
    EXPECT_TRUE(Has(result.output, "\n" + expected)) << result.output;
    EXPECT_EQ(Joined(OtherErrors(result.output, expected)), "") << result.output;
}

// Mesa made to offer GLSL 1.20 at most: the probe must see it, and the real
// program must compile and link every program (the 1.30 ones rewritten).
TEST(Faults, Glsl120DriverRewritesThe130Programs)
{
    // Before this process opens its window, so that its context is as
    // limited as the program's.
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 1);
    std::string reason;
    if (!ruk_test::OpenGLWindow(64, 64, &reason))
    {
        GTEST_SKIP() << reason;
    }
    ASSERT_EQ(ruk::Shader::GetVersion(), 120);

    ProcessResult result =
        RunClosed(RUK_ORVANIS_BINARY, 3,
                  { "MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120" });
    ExpectClosedCleanly(result);
    EXPECT_FALSE(Has(result.output, "failed to compile")) << result.output;
    EXPECT_FALSE(Has(result.output, "failed to link")) << result.output;
    EXPECT_EQ(Joined(OtherErrors(result.output, "")), "") << result.output;
}

namespace
{

using Frame = ruk_test::RgbPicture;

// One frame of the show from the capture tool, in a fresh directory.
Frame CaptureAt(float seconds, std::vector<std::string> env)
{
    char dir[] = "/tmp/orvanis-faults-XXXXXX";
    EXPECT_TRUE(mkdtemp(dir));
    ProcessOptions options;
    options.set_env = env;
    options.timeout_seconds = 240;
    char at[32];
    snprintf(at, sizeof(at), "%g", seconds);
    ProcessResult result = RunProcess({ RUK_CAPTURE_BINARY, "--out", dir, "--at", at }, options);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_FALSE(Has(result.output, "failed to compile")) << result.output;
    char name[64];
    snprintf(name, sizeof(name), "/frame-%07.3f.png", std::round(seconds * 30.0f) / 30.0f);
    Frame frame = ruk_test::LoadRgb(dir + std::string(name));
    Shell(std::string("rm -rf ") + dir);
    return frame;
}

} // namespace

// The frames drawn through the rewritten programs are the frames of a full
// driver: a moment with the sphere grid and one with the torus wall.
TEST(Faults, Glsl120DriverDrawsTheSameFrames)
{
    std::vector<std::string> const limited = { "MESA_GL_VERSION_OVERRIDE=2.1",
                                               "MESA_GLSL_VERSION_OVERRIDE=120" };
    for (float t : { 30.0f, 63.0f })
    {
        SCOPED_TRACE("t = " + std::to_string(t));
        Frame full = CaptureAt(t, {});
        Frame old = CaptureAt(t, limited);
        ASSERT_EQ(full.width, 1280);
        ASSERT_EQ(old.width, 1280);
        ASSERT_EQ(full.rgb.size(), old.rgb.size());
        size_t differing = 0, lit = 0;
        for (size_t i = 0; i < full.rgb.size(); i += 3)
        {
            int d = std::abs(full.rgb[i] - old.rgb[i]) +
                    std::abs(full.rgb[i + 1] - old.rgb[i + 1]) +
                    std::abs(full.rgb[i + 2] - old.rgb[i + 2]);
            differing += d > 6;
            lit += full.rgb[i] + full.rgb[i + 1] + full.rgb[i + 2] > 0;
        }
        EXPECT_GT(lit, full.rgb.size() / 3 / 10); // a real frame, not a blank one
        EXPECT_LT(differing, full.rgb.size() / 3 / 1000) << differing << " pixels differ";
    }
}

// A window close request in the first second and in the intro and bounce
// phases of the real program, on its real clock.
TEST(Faults, CloseRequestEarlyInTheShowEndsTheProgram)
{
    // The four runs at once: each waits mostly for its own clock.
    double const delays[] = { 0.0, 0.5, 4.0, 14.0 };
    std::vector<std::vector<std::string>> commands;
    for (double delay : delays)
        commands.push_back(ClosedCommand(RUK_ORVANIS_BINARY, delay));
    std::vector<ProcessResult> results = RunProcesses(commands, ClosedOptions());
    for (size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE("close after " + std::to_string(delays[i]) + " s");
        ExpectClosedCleanly(results[i]);
        EXPECT_EQ(Joined(OtherErrors(results[i].output, "")), "") << results[i].output;
    }
}

// A closed terminal, Ctrl-C and kill end the show as the close request does.
TEST(Faults, HangUpInterruptAndTerminateEndTheShow)
{
    int const signals[] = { SIGHUP, SIGINT, SIGTERM };
    std::vector<std::vector<std::string>> commands;
    for (int signal_number : signals)
        commands.push_back(ClosedCommand(RUK_ORVANIS_BINARY, 1, signal_number));
    std::vector<ProcessResult> results = RunProcesses(commands, ClosedOptions());
    for (size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE("signal " + std::to_string(signals[i]));
        ExpectClosedCleanly(results[i], signals[i]);
        EXPECT_EQ(Joined(OtherErrors(results[i].output, "")), "") << results[i].output;
    }
}

// The close request in every later phase, through the capture tool: the
// same engine and demo on a fixed clock, so each request lands in the phase
// it names. The request takes the same path as a window manager's (the SDL
// quit event read by the input entity).
TEST(Faults, CloseRequestInEveryPhaseEndsTheShow)
{
    struct Phase
    {
        char const *name;
        float seconds;
    };
    Phase const phases[] = {
        { "first frame", 0.0f },  { "intro", 5.0f },      { "bounce", 18.0f },
        { "sphere grid", 33.0f }, { "one cog", 45.0f },   { "cog field", 52.0f },
        { "torus wall", 63.0f },  { "last cog", 110.0f }, { "after the show", 152.0f },
    };
    // All at once: each run waits for nothing but its own frames.
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> dirs;
    for (Phase const &phase : phases)
    {
        char at[32];
        snprintf(at, sizeof(at), "%g", phase.seconds);
        char dir[] = "/tmp/orvanis-faults-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        dirs.push_back(dir);
        // Rendering only the frame at the request keeps the run short.
        commands.push_back({ RUK_CAPTURE_BINARY, "--out", dir, "--close-at", at, "--at", at });
    }
    ProcessOptions options;
    options.timeout_seconds = 240;
    std::vector<ProcessResult> results = RunProcesses(commands, options);
    for (std::string const &dir : dirs)
        Shell("rm -rf " + dir);
    for (size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE(phases[i].name);
        std::string const &log = results[i].output;
        EXPECT_EQ(results[i].exit_status, 0) << log;
        EXPECT_TRUE(Has(log, "INFO: close request at ")) << log;
        EXPECT_TRUE(Has(log, " frames required to quit\n")) << log;
        EXPECT_EQ(Joined(OtherErrors(log, "")), "") << log;
    }
}
