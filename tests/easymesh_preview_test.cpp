// The preview tool run as its users run it: a script in, counts, pictures
// and messages out.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/process.h"

namespace
{

using ruk_test::ProcessOptions;
using ruk_test::ProcessResult;
using ruk_test::RunProcess;

std::string const Tool = RUK_EASYMESH_PREVIEW_BINARY;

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

    static ProcessResult Run(std::vector<std::string> args, ProcessOptions options = {})
    {
        args.insert(args.begin(), Tool);
        return RunProcess(args, options);
    }

    // Runs that must not need a window get no display at all.
    static ProcessOptions NoDisplay()
    {
        ProcessOptions options;
        options.unset_env = { "DISPLAY" };
        return options;
    }

    std::string m_dir;
};

// A syntax error: the engine's error line, then the script with a caret
// under the reported column, and no picture. Compiling needs no display.
TEST_F(EasyMeshPreviewTest, SyntaxErrorShowsTheColumn)
{
    struct Case
    {
        char const *script;
        char const *error;  // the engine's line
        char const *shown;  // the script line as shown
        int caret;          // spaces before the caret
        char const *where;  // header of a multi-line script, or ""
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
            << "expected after the error line:\n" << display << "got:\n" << r.output;
        EXPECT_EQ(r.output.find("vertices:"), std::string::npos) << r.output;
        EXPECT_NE(access(png.c_str(), F_OK), 0) << "a picture was written";
    }
}

TEST_F(EasyMeshPreviewTest, VertexLimitIsReported)
{
    // 20 x 60 x 60 triangles of three vertices each: far past 65,536.
    std::string png = Path("never.png");
    ProcessResult r = Run({ "-o", png, "sc#fff [asph60 2]" }, NoDisplay());
    EXPECT_EQ(r.exit_status, 3) << r.output;
    EXPECT_NE(r.output.find("ERROR: EasyMesh: a sphere needs 216000 vertices in one mesh, more "
                            "than the limit of 65536"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("easymesh-preview: the mesh passes the vertex limit"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("vertices:"), std::string::npos) << r.output;
    EXPECT_NE(access(png.c_str(), F_OK), 0) << "a picture was written";
}

// Counts only: no window and no display needed; script words are joined,
// and a negative number is a script word, not an option.
TEST_F(EasyMeshPreviewTest, CountsWithoutRendering)
{
    ProcessResult r = Run({ "--no-render", "sc#fff", "[ab", "1", "1", "1]", "tx", "-1" },
                          NoDisplay());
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
