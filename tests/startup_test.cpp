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
    // Without X, SDL falls back to a terminal driver that has no OpenGL.
    ProcessOptions options;
    options.unset_env = { "DISPLAY", "SDL_VIDEODRIVER" };
    auto result = RunProcess({ RUK_ORVANIS_BINARY }, options);
    EXPECT_EQ(result.exit_status, 1) << result.output;
    bool reported =
        result.output.find("ERROR: cannot create rendering window: ") != std::string::npos ||
        result.output.find("ERROR: cannot initialise SDL: ") != std::string::npos;
    EXPECT_TRUE(reported) << result.output;
}
