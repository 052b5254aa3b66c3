#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/process.h"

using ruk_test::ProcessOptions;
using ruk_test::RunProcess;

namespace
{

std::string DemoDir()
{
    std::string src = RUK_SOURCE_DIR;
    return src.substr(0, src.size() - 4) + "demos/orvanis/";
}

bool Has(std::string const &text, std::string const &piece)
{
    return text.find(piece) != std::string::npos;
}

} // namespace

// The real program with its own data directories, closed from outside by
// a window close request while it runs.
TEST(Orvanis, ClosingTheWindowEndsTheProgram)
{
    ProcessOptions options;
    options.set_env = { "SDL_AUDIODRIVER=dummy" };
    options.timeout_seconds = 120;
    auto result =
        RunProcess({ RUK_CLOSE_WINDOW_BINARY, "--delay", "1", RUK_ORVANIS_BINARY }, options);
    std::string const &log = result.output;

    EXPECT_EQ(result.exit_status, 0) << log;
    EXPECT_TRUE(Has(log, "close_window: close request sent to window ")) << log;
    EXPECT_TRUE(Has(log, " frames required to quit\n")) << log;
    // Nothing failed or was left over on the way out.
    EXPECT_FALSE(Has(log, "ERROR: ")) << log;

    // Shutdown takes a few frames; this only catches a program that hangs.
    // (The sanitizer build's leak check at exit, on a machine busy with the
    // rest of the suite, has taken six seconds.)
    size_t after = log.find("close_window: program exited ");
    ASSERT_NE(after, std::string::npos) << log;
    double seconds = atof(log.c_str() + after + strlen("close_window: program exited "));
    EXPECT_LT(seconds, 20.0) << log;

    EXPECT_TRUE(Has(log, "DEBUG: loading Lua file " + DemoDir() + "lua/init.lua\n")) << log;
    EXPECT_TRUE(Has(log, "INFO: Lua 5.2 start-up script; libraries: ")) << log;
}
