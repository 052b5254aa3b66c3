#include <gtest/gtest.h>

#include "support/process.h"

using ruk_test::ProcessOptions;
using ruk_test::RunProcess;

// The real program, started the way a user would, on its fatal paths.

TEST(Startup, NoVideoDriverExitsWithStatusOne)
{
    ProcessOptions options;
    options.set_env = { "SDL_VIDEODRIVER=no-such-driver" };
    auto result = RunProcess({ RUK_ORVANIS_BINARY }, options);
    EXPECT_EQ(result.exit_status, 1) << result.output;
    EXPECT_NE(result.output.find("ERROR: cannot initialise SDL: "), std::string::npos)
        << result.output;
}

TEST(Startup, NoDisplayExitsWithStatusOne)
{
    // Without X there is no OpenGL window: the show and the capture tool say
    // so in their own words and leave the terminal alone, whether it is
    // one curses knows or there is none (no TERM, as under a service).
    struct Case
    {
        std::vector<std::string> argv, set_env, unset_env;
    };
    std::vector<std::string> const show = { RUK_ORVANIS_BINARY };
    std::vector<std::string> const capture = { RUK_CAPTURE_BINARY, "--at", "1", "--out",
                                               testing::TempDir() };
    Case const cases[] = {
        { show, { "TERM=xterm" }, { "DISPLAY", "SDL_VIDEODRIVER" } },
        { show, {}, { "DISPLAY", "SDL_VIDEODRIVER", "TERM" } },
        { capture, {}, { "DISPLAY", "SDL_VIDEODRIVER", "TERM" } },
    };
    for (Case const &c : cases)
    {
        ProcessOptions options;
        options.set_env = c.set_env;
        options.unset_env = c.unset_env;
        auto result = RunProcess(c.argv, options);
        SCOPED_TRACE(c.argv[0] + (c.set_env.empty() ? ", no TERM" : ", TERM=xterm"));
        EXPECT_EQ(result.exit_status, 1) << result.output;
        EXPECT_NE(result.output.find("ERROR: cannot initialise SDL: "), std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
    }
}
