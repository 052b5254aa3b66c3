#include <gtest/gtest.h>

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

} // namespace

// The real program with its own data directories.
TEST(Orvanis, RunsItsStartupScript)
{
    ProcessOptions options;
    options.set_env = { "SDL_AUDIODRIVER=dummy" };
    auto result = RunProcess({ RUK_ORVANIS_BINARY }, options);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find("DEBUG: loading Lua file " + DemoDir() + "lua/init.lua\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("INFO: Lua 5.2 start-up script; libraries: "), std::string::npos) << result.output;
}
