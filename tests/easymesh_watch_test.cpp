// easymesh-preview --watch: the file followed through saves, errors and
// renames (ScriptFollower, no window needed), and the window's picture
// with a good script and with a broken one.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "easymesh/easymesh.h"
#include "script_follower.h"
#include "support/picture.h"
#include "support/process.h"

namespace
{

using preview::ScriptFollower;

class EasyMeshWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/easymesh_watch_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        if (system(("rm -rf '" + m_dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << m_dir;
    }

    std::string Path(std::string const &name) const { return m_dir + "/" + name; }

    // As an editor that writes in place.
    void Write(std::string const &name, std::string const &text) const
    {
        FILE *f = fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }

    // As an editor that writes a new file and renames it over the old.
    void Replace(std::string const &name, std::string const &text) const
    {
        Write(name + ".tmp", text);
        ASSERT_EQ(rename(Path(name + ".tmp").c_str(), Path(name).c_str()), 0);
    }

    std::string m_dir;
};

TEST_F(EasyMeshWatchTest, KeepsTheLastGoodMeshThroughErrorsAndFollowsEverySave)
{
    Write("shape.em", "sc#e85 [ab 2 1 1.5]");
    ScriptFollower follower(Path("shape.em"));
    ASSERT_TRUE(follower.IsFollowing());
    ASSERT_NE(follower.Mesh(), nullptr);
    EXPECT_EQ(follower.Mesh()->IndexCount() / 3, 12);
    EXPECT_EQ(follower.Error(), "");
    EXPECT_FALSE(follower.Poll()) << "nothing saved yet";

    // Another file in the same directory is none of its business.
    Write("other.em", "asph3 2");
    EXPECT_FALSE(follower.Poll());

    // A syntax error: the box stays, the error names the column.
    Write("shape.em", "sc#e85 [ab 2 1");
    EXPECT_TRUE(follower.Poll());
    ASSERT_NE(follower.Mesh(), nullptr);
    EXPECT_EQ(follower.Mesh()->IndexCount() / 3, 12);
    EXPECT_EQ(follower.Generation(), 1);
    EXPECT_NE(follower.Error().find("column 15"), std::string::npos) << follower.Error();
    EXPECT_NE(follower.Error().find("sc#e85 [ab 2 1\n              ^"), std::string::npos)
        << follower.Error();

    // Saved by rename, and good again: the new mesh, no error.
    Replace("shape.em", "sc#c7f [asph3 4]");
    EXPECT_TRUE(follower.Poll());
    ASSERT_NE(follower.Mesh(), nullptr);
    EXPECT_EQ(follower.Mesh()->IndexCount() / 3, 20 * 9);
    EXPECT_EQ(follower.Generation(), 2);
    EXPECT_EQ(follower.Error(), "");

    // Past the vertex limit: said so, the sphere kept.
    Write("shape.em", "asph 200 4");
    EXPECT_TRUE(follower.Poll());
    EXPECT_EQ(follower.Mesh()->IndexCount() / 3, 20 * 9);
    EXPECT_NE(follower.Error().find("vertex limit"), std::string::npos) << follower.Error();
}

TEST_F(EasyMeshWatchTest, AFileThatIsNotThereYetIsShownOnceItIsWritten)
{
    ScriptFollower follower(Path("later.em"));
    EXPECT_EQ(follower.Mesh(), nullptr);
    EXPECT_NE(follower.Error().find("cannot open"), std::string::npos) << follower.Error();
    Write("later.em", "ab 1 1 1");
    EXPECT_TRUE(follower.Poll());
    ASSERT_NE(follower.Mesh(), nullptr);
    EXPECT_EQ(follower.Error(), "");
}

TEST(EasyMeshWatchOptions, WhatDoesNotGoWithWatchIsRefused)
{
    struct Case
    {
        std::vector<std::string> args;
        char const *message;
    } const cases[] = {
        { { "--watch", "a.em", "ab 1 1 1" }, "give no other script" },
        { { "--watch", "a.em", "-f", "b.em" }, "give no other script" },
        { { "--watch", "a.em", "--export", "a.stl" }, "one at a time" },
        { { "--frames", "3", "ab 1 1 1" }, "--frames and --png go with --watch" },
        { { "--watch", "a.em", "--png", "a.png" }, "--png needs --frames" },
        { { "--watch", "a.em", "--frames", "0" }, "bad frame count" },
    };
    for (Case const &c : cases)
    {
        std::vector<std::string> command{ RUK_EASYMESH_PREVIEW_BINARY };
        command.insert(command.end(), c.args.begin(), c.args.end());
        ruk_test::ProcessOptions options;
        options.unset_env = { "DISPLAY" };
        ruk_test::ProcessResult result = ruk_test::RunProcess(command, options);
        EXPECT_EQ(result.exit_status, 1) << c.message;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

// The window, a few frames on the fixed clock.
class EasyMeshWatchWindowTest : public EasyMeshWatchTest
{
protected:
    void SetUp() override
    {
        char const *display = getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display";
        EasyMeshWatchTest::SetUp();
    }

    ruk_test::RgbPicture RunWindow(std::string const &script)
    {
        Write("shape.em", script);
        ruk_test::ProcessResult result = ruk_test::RunProcess(
            { RUK_EASYMESH_PREVIEW_BINARY, "--watch", Path("shape.em"), "--size", "400x300",
              "--frames", "5", "--png", Path("window.png") });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        m_output = result.output;
        return ruk_test::LoadRgb(Path("window.png"));
    }

    // Pixels of the text's light red anywhere, and of the mesh's orange
    // (#e85, shaded: red well above blue, green between) in the upper
    // half, where no text goes.
    static void Count(ruk_test::RgbPicture const &p, int *text, int *mesh)
    {
        *text = *mesh = 0;
        for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        {
            int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
            *text += r > 200 && g > 100 && g < 170 && b > 100 && b < 160;
            bool upper = i < p.rgb.size() / 2;
            *mesh += upper && r > b + 40 && g > b && g < r;
        }
    }

    std::string m_output;
};

TEST_F(EasyMeshWatchWindowTest, ShowsTheMeshAndNoText)
{
    ruk_test::RgbPicture p = RunWindow("sc#e85 [ab 2 1 1.5]");
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.width, 400);
    int text, mesh;
    Count(p, &text, &mesh);
    EXPECT_GT(mesh, 5000);
    EXPECT_EQ(text, 0);
    EXPECT_NE(m_output.find("vertices: 24, triangles: 12"), std::string::npos) << m_output;
}

TEST_F(EasyMeshWatchWindowTest, ShowsASyntaxErrorInTheWindow)
{
    ruk_test::RgbPicture p = RunWindow("sc#e85 [ab 2 1");
    ASSERT_TRUE(p.loaded);
    int text, mesh;
    Count(p, &text, &mesh);
    EXPECT_GT(text, 200);
    EXPECT_EQ(mesh, 0);
    // The text lies in a band along the bottom, rows counted from the top.
    int lowest_row_without_band = -1;
    for (int y = 0; y < p.height; ++y)
    {
        size_t i = ((size_t)y * (size_t)p.width + 2) * 3;
        if (!(p.rgb[i] < 40 && p.rgb[i + 2] > p.rgb[i] + 4))
            lowest_row_without_band = y;
    }
    EXPECT_GT(lowest_row_without_band, p.height / 2);
    EXPECT_LT(lowest_row_without_band, p.height - 30);
}

} // namespace
