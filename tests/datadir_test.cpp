/*
 * Checks how the list of data directories is worked out from the program path and the two
 * build-time directories, and how a relative name expands to one path per directory. The list is
 * shared by the whole process and each setup replaces it, so the test for the empty list must run
 * before the others.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "datadir.h"
#include "support/log_capture.h"

using ruk::CandidatePaths;
using ruk::SetupDataDirs;
using ruk::String;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

std::vector<std::string> Paths(char const *name)
{
    std::vector<std::string> out;
    for (String const &p : CandidatePaths(name))
        out.push_back(p.C());
    return out;
}

// Given a null buffer, getcwd allocates the string itself, so it is freed here after the copy.
std::string Cwd()
{
    char *cwd = getcwd(nullptr, 0);
    std::string s(cwd);
    free(cwd);
    return s + "/";
}

} // namespace

TEST(DataDirs, EmptyListGivesTheNameAlone)
{
    EXPECT_EQ(Paths("lua/init.lua"), (std::vector<std::string>{ "lua/init.lua" }));
}

TEST(DataDirs, BuiltInTheSourceTreeUsesBuildSideThenDemoDir)
{
    char const *argv[] = { "/d/bin/app" };
    CaptureLog();
    // The directories part after /a/, which leaves build/vs/: two levels, hence two ../ before
    // src/. Further down, /a/build leaves one.
    SetupDataDirs(1, argv, "/a/demo/", "/a/build/vs/", "");
    EXPECT_EQ(GetCapturedLog(), "DEBUG: binary dir: \u201c/d/bin/\u201d\n"
                                "DEBUG: data dir 1/2: \u201c/a/build/vs/../../src/\u201d\n"
                                "DEBUG: data dir 2/2: \u201c/a/demo/\u201d\n");
    EXPECT_EQ(
        Paths("lua/init.lua"),
        (std::vector<std::string>{ "/a/build/vs/../../src/lua/init.lua", "/a/demo/lua/init.lua" }));
    // Missing trailing separators are added.
    SetupDataDirs(1, argv, "/a/demo", "/a/build", "");
    EXPECT_EQ(Paths("x"), (std::vector<std::string>{ "/a/build/../../src/x", "/a/demo/x" }));
}

TEST(DataDirs, UnrelatedDirsUseTheBinaryDirectory)
{
    struct Case
    {
        char const *argv0;
        char const *subdir;
        std::string first, second;
    };
    std::string cwd = Cwd();
    // X/ and Y/ share no start, so the program's directory counts. A subdir without a separator
    // adds no ../; engine/src adds two, and so does a//b, whose doubled separator counts once.
    for (Case const &c :
         { Case{ "/d/bin/app", "", "/d/bin/src/", "/d/bin/" }, Case{ "app", "", cwd + "src/", cwd },
           Case{ "/d/bin/app", "x", "/d/bin/src/", "/d/bin/" },
           Case{ "/d/bin/app", "engine/src", "/d/bin/../../src/", "/d/bin/" },
           Case{ "/d/bin/app", "a//b", "/d/bin/../../src/", "/d/bin/" } })
    {
        char const *argv[] = { c.argv0 };
        CaptureLog();
        SetupDataDirs(1, argv, "X/", "Y/", c.subdir);
        GetCapturedLog();
        EXPECT_EQ(Paths("n"), (std::vector<std::string>{ c.first + "n", c.second + "n" }))
            << c.argv0 << " " << c.subdir;
    }
    CaptureLog();
    SetupDataDirs(0, nullptr, "X/", "Y/", "");
    GetCapturedLog();
    EXPECT_EQ(Paths("n"), (std::vector<std::string>{ cwd + "src/n", cwd + "n" }));
}
