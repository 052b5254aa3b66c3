// The preview tool run as its users run it: a script in, counts, pictures
// and messages out.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/picture.h"
#include "support/process.h"

namespace
{

using ruk_test::ProcessOptions;
using ruk_test::ProcessResult;
using ruk_test::RunProcess;

std::string const Tool = RUK_EASYMESH_PREVIEW_BINARY;

// Background of the pictures (the tool's default, #292b33).
uint8_t const Background[3] = { 0x29, 0x2b, 0x33 };

class EasyMeshPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/easymesh_preview_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        std::string command = "rm -rf '" + m_dir + "'";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << m_dir;
    }

    std::string Path(std::string const &name) const { return m_dir + "/" + name; }

    void WriteFile(std::string const &name, std::string const &text) const
    {
        FILE *f = fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }

    static ProcessResult Run(std::vector<std::string> const &args, ProcessOptions options = {})
    {
        std::vector<std::string> command{ Tool };
        command.insert(command.end(), args.begin(), args.end());
        return RunProcess(command, options);
    }

    // Runs that must not need a window get no display at all.
    static ProcessOptions NoDisplay()
    {
        ProcessOptions options;
        options.unset_env = { "DISPLAY" };
        return options;
    }

    static bool HaveDisplay()
    {
        char const *display = getenv("DISPLAY");
        return display && *display;
    }

    std::string m_dir;
};

// What a picture shows, in figures a test can judge.
struct Picture
{
    bool loaded = false;
    int width = 0, height = 0;
    int drawn = 0;       // pixels that are not the background
    double mean[3] = {}; // mean colour of the drawn pixels
    std::vector<uint8_t> rgb;
};

Picture LoadPicture(std::string const &path)
{
    ruk_test::RgbPicture read = ruk_test::LoadRgb(path);
    Picture p;
    p.loaded = read.loaded;
    p.width = read.width;
    p.height = read.height;
    p.rgb = read.rgb;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    {
        uint8_t const *px = &p.rgb[i];
        if (px[0] != Background[0] || px[1] != Background[1] || px[2] != Background[2])
        {
            ++p.drawn;
            for (int c = 0; c < 3; ++c)
                p.mean[c] += px[c];
        }
    }
    for (int c = 0; c < 3; ++c)
        p.mean[c] = p.drawn ? p.mean[c] / p.drawn : 0;
    return p;
}

// The demo's three meshes: their counts, and a picture of the asked size
// in which the mesh covers a good part of the frame in its own hue (the
// order of its colour's channels survives the white and bluish lights).
TEST_F(EasyMeshPreviewTest, RendersTheDemoMeshes)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display: run under tools/test.sh or xvfb-run";

    struct Case
    {
        char const *script;
        int vertices, triangles;
        int high, mid, low; // channels of the mesh colour, brightest first
    };
    Case const cases[] = {
        { "sc#c7f [asph5 4]", 1500, 500, 2, 0, 1 },
        { "sc#fc7 [ato20 2 5]", 1600, 800, 0, 1, 2 },
        { "sc#7ac scb#7ac [acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]", 432, 288, 2, 1, 0 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.script);
        std::string png = Path("mesh.png");
        remove(png.c_str());
        ProcessResult r = Run({ "-o", png, "-s", "200x120", c.script });
        ASSERT_EQ(r.exit_status, 0) << r.output;
        EXPECT_NE(r.output.find("vertices: " + std::to_string(c.vertices) +
                                "\ntriangles: " + std::to_string(c.triangles) + "\n"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("wrote " + png + " (200x120)"), std::string::npos) << r.output;

        Picture p = LoadPicture(png);
        ASSERT_TRUE(p.loaded) << IMG_GetError();
        EXPECT_EQ(p.width, 200);
        EXPECT_EQ(p.height, 120);
        // Framed: the mesh fills much of the frame and leaves a border.
        EXPECT_GT(p.drawn, 200 * 120 / 5);
        EXPECT_LT(p.drawn, 200 * 120 * 9 / 10);
        EXPECT_GT(p.mean[c.high], p.mean[c.mid]);
        EXPECT_GT(p.mean[c.mid], p.mean[c.low]);
    }
}

TEST_F(EasyMeshPreviewTest, TurntableWritesOnePictureAFrame)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display: run under tools/test.sh or xvfb-run";

    WriteFile("box.mesh", "sc#f00\n[ab 1 2 3]\n");
    ProcessResult r =
        Run({ "-f", Path("box.mesh"), "-o", Path("turn.png"), "-s", "64", "-t", "3" });
    ASSERT_EQ(r.exit_status, 0) << r.output;
    Picture frames[3];
    for (int k = 0; k < 3; ++k)
    {
        std::string name = Path("turn-00" + std::to_string(k) + ".png");
        EXPECT_NE(r.output.find("wrote " + name + " (64x64)"), std::string::npos) << r.output;
        frames[k] = LoadPicture(name);
        ASSERT_TRUE(frames[k].loaded) << name;
        EXPECT_GT(frames[k].drawn, 64 * 64 / 10) << name;
    }
    // A box turned by 120 degrees shows other faces.
    EXPECT_NE(frames[0].rgb, frames[1].rgb);
    EXPECT_NE(frames[1].rgb, frames[2].rgb);
}

// The reference's scripts must go on compiling as the language changes,
// and every one of them has its picture on the page.
TEST_F(EasyMeshPreviewTest, ReferenceScriptsCompileAndArePictured)
{
    std::string const docs = std::string(RUK_SOURCE_DIR) + "../docs/";
    std::ifstream page_file(docs + "easymesh.md");
    ASSERT_TRUE(page_file) << docs << "easymesh.md";
    std::stringstream page;
    page << page_file.rdbuf();

    DIR *dir = opendir((docs + "easymesh").c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (dirent *entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".mesh") == 0)
            names.push_back(name.substr(0, name.size() - 5));
    }
    closedir(dir);
    EXPECT_GE(names.size(), 30u);

    for (std::string const &name : names)
    {
        SCOPED_TRACE(name);
        std::string base = docs + "easymesh/" + name;
        ProcessResult r = Run({ "--no-render", "-f", base + ".mesh" }, NoDisplay());
        EXPECT_EQ(r.exit_status, 0) << r.output;
        EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
        EXPECT_EQ(access((base + ".png").c_str(), F_OK), 0) << "no picture";
        EXPECT_NE(page.str().find("(easymesh/" + name + ".png)"), std::string::npos)
            << "not on the page";
    }
}

// A syntax error: the engine's error line, then the script with a caret
// under the reported column, and no picture. Compiling needs no display.
TEST_F(EasyMeshPreviewTest, SyntaxErrorShowsTheColumn)
{
    struct Case
    {
        char const *script;
        char const *error; // the engine's line
        char const *shown; // the script line as shown
        int caret;         // spaces before the caret
        char const *where; // header of a multi-line script, or ""
    };
    Case const cases[] = {
        { "sc 1 0 0",
          "ERROR: EasyMesh syntax error line 1 column 9: syntax error, unexpected T_END, "
          "expecting NUMBER or '-'",
          "sc 1 0 0", 8, "" },
        { "ab 1 2 3 4",
          "ERROR: EasyMesh syntax error line 1 column 9: syntax error, unexpected NUMBER, "
          "expecting T_END",
          "ab 1 2 3 4", 8, "" },
        { "sc#c7f [asph5 4",
          "ERROR: EasyMesh syntax error line 1 column 16: syntax error, unexpected T_END, "
          "expecting ']'",
          "sc#c7f [asph5 4", 15, "" },
        { "q", "ERROR: EasyMesh syntax error line 1 column 1: syntax error, unexpected T_ERROR",
          "q", 0, "" },
        // Lines of a file: the engine counts every byte, line breaks too,
        // as one column of line 1; the tool shows the line it falls in.
        { "sc#fff\n[ab 1 2 3]\n[ad 1 2 q]\n",
          "ERROR: EasyMesh syntax error line 1 column 26: syntax error, unexpected T_ERROR, "
          "expecting NUMBER or '-'",
          "[ad 1 2 q]", 7, "line 3, column 8 of " },
        // A carriage return is an error of its own; it is shown as '?'.
        { "ab 1 2 3\r\n",
          "ERROR: EasyMesh syntax error line 1 column 9: syntax error, unexpected T_ERROR, "
          "expecting T_END",
          "ab 1 2 3?", 8, "" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.script);
        std::string png = Path("never.png");
        std::string script = c.script;
        ProcessResult r;
        std::string where = c.where;
        if (script.find('\n') != std::string::npos)
        {
            WriteFile("bad.mesh", script);
            r = Run({ "-o", png, "-f", Path("bad.mesh") }, NoDisplay());
            if (!where.empty())
                where += Path("bad.mesh") + ":\n";
        }
        else
            r = Run({ "-o", png, script }, NoDisplay());
        EXPECT_EQ(r.exit_status, 2) << r.output;
        std::string expected = std::string(c.error) + "\n";
        size_t at = r.output.find(expected);
        ASSERT_NE(at, std::string::npos) << r.output;
        std::string display = where + c.shown + "\n" + std::string((size_t)c.caret, ' ') + "^\n";
        EXPECT_NE(r.output.find(display, at + expected.size()), std::string::npos)
            << "expected after the error line:\n"
            << display << "got:\n"
            << r.output;
        EXPECT_EQ(r.output.find("vertices:"), std::string::npos) << r.output;
        EXPECT_NE(access(png.c_str(), F_OK), 0) << "a picture was written";
    }
}

TEST_F(EasyMeshPreviewTest, FailedMeshesAreReported)
{
    struct
    {
        char const *script, *engine_line, *tool_line;
    } const cases[] = {
        // 20 x 60 x 60 triangles of three vertices each: far past 65,536.
        { "sc#fff [asph60 2]",
          "ERROR: EasyMesh: a sphere needs 216000 vertices in one mesh, more than the limit of "
          "65536",
          "easymesh-preview: the mesh passes the vertex limit" },
        // A sphere carved by a star that crosses itself: the pieces never end.
        { "[asph 11 0.09688 [t -1.984 -0.5938 -1.688 rx 0 ry 0 as 6 0.9563 3.347 0 1] csgs [t "
          "-1.547 -0.75 0.5938 rx 125.2 ry 90 acap 9 3.472 2.128] csgsl [t -2 -2 -2 ab 0.05 0.05 "
          "0.05] csgu]",
          "ERROR: EasyMesh: constructive solid geometry gave up after ",
          "easymesh-preview: a boolean operation gave up: its operands cut each other into too "
          "many pieces; nothing rendered" },
    };
    for (auto const &c : cases)
    {
        std::string png = Path("never.png");
        ProcessResult r = Run({ "-o", png, c.script }, NoDisplay());
        EXPECT_EQ(r.exit_status, 3) << r.output;
        EXPECT_NE(r.output.find(c.engine_line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.tool_line), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("vertices:"), std::string::npos) << r.output;
        EXPECT_NE(access(png.c_str(), F_OK), 0) << "a picture was written";
    }
}

// Counts only: no window and no display needed; script words are joined,
// and a negative number is a script word, not an option.
TEST_F(EasyMeshPreviewTest, CountsWithoutRendering)
{
    ProcessResult r =
        Run({ "--no-render", "sc#fff", "[ab", "1", "1", "1]", "tx", "-1" }, NoDisplay());
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find("vertices: 24\ntriangles: 12\n"), std::string::npos) << r.output;
}

TEST_F(EasyMeshPreviewTest, BadCommandLines)
{
    struct Case
    {
        std::vector<std::string> args;
        char const *message;
    };
    Case const cases[] = {
        { {}, "no script given" },
        { { "--size", "0", "ab 1 1 1" }, "bad size \"0\"" },
        { { "--size", "20x", "ab 1 1 1" }, "bad size \"20x\"" },
        { { "--turntable", "0", "ab 1 1 1" }, "bad frame count \"0\"" },
        { { "--mode", "5", "ab 1 1 1" }, "bad mode \"5\"" },
        { { "--background", "#12345", "ab 1 1 1" }, "bad colour \"#12345\"" },
        { { "--frobnicate", "ab 1 1 1" }, "unknown option --frobnicate" },
        { { "-o" }, "option -o needs a value" },
        { { "-f", "/nonexistent/shape.mesh" }, "cannot open /nonexistent/shape.mesh" },
        { { "-f", "x.mesh", "ab 1 1 1" }, "give the script either as words or with --file" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.message);
        ProcessResult r = Run(c.args, NoDisplay());
        EXPECT_EQ(r.exit_status, 1) << r.output;
        EXPECT_NE(r.output.find(std::string("easymesh-preview: ") + c.message), std::string::npos)
            << r.output;
    }
}

TEST_F(EasyMeshPreviewTest, RenderingWithoutDisplaySaysSo)
{
    ProcessResult r = Run({ "-o", Path("x.png"), "ab 1 1 1" }, NoDisplay());
    EXPECT_EQ(r.exit_status, 1) << r.output;
    EXPECT_NE(r.output.find("vertices: 24"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
}

} // namespace
