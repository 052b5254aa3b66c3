/*
 * Checks the command language that builds meshes from text: compiling a script must leave the same
 * mesh as calling the matching operations directly. The comparing tests give two meshes the same
 * base geometry, compile a script into one, call the operations on the other and compare the
 * results bit for bit. The remaining tests pin down counts, the text and column of errors, and the
 * limits on mesh size, nesting, list length and work. A failure shows both in the result of
 * Compile and, for operations that could not be done, in a flag that stays with the mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "easymesh/easymesh.h"
#include "support/log_capture.h"

using ruk::EasyMesh;
using ruk::vec3;
using ruk::vec4;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

typedef std::function<void(EasyMesh &)> Build;

// Runs f on a thread of its own: every thread starts the engine's random
// sequence afresh, so jitter made by a script and by code is the same.
void OnFreshThread(std::function<void()> const &f)
{
    std::thread thread(f);
    thread.join();
}

bool Compile(EasyMesh &mesh, char const *script)
{
    bool ok = false;
    // The result is written on the other thread and read after the join, so the two never touch it
    // at the same time.
    OnFreshThread([&] { ok = mesh.Compile(script); });
    return ok;
}

void Apply(EasyMesh &mesh, Build const &build)
{
    OnFreshThread([&] { build(mesh); });
}

// Meshes are alike when every list and the build state match bit for bit.
testing::AssertionResult Alike(EasyMesh &a, EasyMesh &b)
{
    // This must come first: the loops below run up to a's counts and would read past the end of b
    // if it were shorter.
    if (a.VertexCount() != b.VertexCount() || a.IndexCount() != b.IndexCount() ||
        a.Cursors().Count() != b.Cursors().Count())
        return testing::AssertionFailure()
               << "counts differ: " << a.VertexCount() << "/" << a.IndexCount() << "/"
               << a.Cursors().Count() << " vs " << b.VertexCount() << "/" << b.IndexCount() << "/"
               << b.Cursors().Count();
    // Comparing bytes is stricter than comparing floats: 0 and -0 differ here, while identical
    // NaNs are alike.
    for (int i = 0; i < a.VertexCount(); ++i)
        if (memcmp(&a.Vertices()[i], &b.Vertices()[i], sizeof(ruk::MeshVertex)) != 0)
            return testing::AssertionFailure() << "vertex " << i << " differs";
    for (int i = 0; i < a.IndexCount(); ++i)
        if (a.Indices()[i] != b.Indices()[i])
            return testing::AssertionFailure() << "index " << i << " differs";
    for (int i = 0; i < a.Cursors().Count(); ++i)
        if (a.Cursors()[i].vertex_start != b.Cursors()[i].vertex_start ||
            a.Cursors()[i].index_start != b.Cursors()[i].index_start)
            return testing::AssertionFailure() << "cursor " << i << " differs";
    ruk::MeshBuildState const &sa = a.BuildState(), &sb = b.BuildState();
    if (memcmp(&sa.color, &sb.color, sizeof sa.color) != 0 ||
        memcmp(&sa.color2, &sb.color2, sizeof sa.color2) != 0 ||
        sa.ignore_winding_on_scale != sb.ignore_winding_on_scale)
        return testing::AssertionFailure() << "build state differs";
    // Two meshes can hold the same data although an operation was refused on one of them, so the
    // flag is compared as well.
    if (a.HasFailed() != b.HasFailed())
        return testing::AssertionFailure() << "failure flag differs";
    return testing::AssertionSuccess();
}

// Some geometry for the transforms to act on: not symmetric in any axis.
void Base(EasyMesh &mesh)
{
    // Three different side lengths and an offset from the origin let a mixed-up axis show. The
    // triangle is appended after the move, so it stays centred while the box does not.
    mesh.AppendBox(vec3(1.f, 2.f, 3.f));
    mesh.Translate(vec3(.5f, .25f, .125f));
    mesh.AppendTriangle(1.f, 0);
}

// A short colour doubles each digit: #c7f is cc, 77, ff, and cc becomes 204 * (1/255), about 0.8.
// As meshes are compared bit for bit, the expected values multiply by this factor; dividing by 255
// could round to another float.
float const ByteScale = 1.f / 255.f;

struct Equivalence
{
    char const *script;
    Build code;
};

} // namespace

// Each script, compiled after the base geometry, does exactly what the
// calls on the right do: same operations, same arguments, same order.
TEST(EasyMeshCompile, CommandsCallTheirOperations)
{
    // Arguments are separated by blanks or commas, and a number may follow its command directly,
    // as in asph5. Each minus sign flips the number, so --1 is 1. Where an operation takes an
    // integer the value is cut towards zero: 2.9 gives 2 and -1.5 gives -1. The last switch of
    // taper and shear is cut the same way and then tested against zero: 0.5 and -0.9 mean false,
    // -2 and 1e39 mean true, and leaving it out means true. A hex colour without a fourth digit is
    // opaque.
    Equivalence const cases[] = {
        { "sc 1 0 0 1", [](EasyMesh &m) { m.SetColor(vec4(1.f, 0.f, 0.f, 1.f)); } },
        { "sc#c7f",
          [](EasyMesh &m) { m.SetColor(vec4(0xcc * ByteScale, 0x77 * ByteScale, 1.f, 1.f)); } },
        { "scb .1 .2 .3 .4", [](EasyMesh &m) { m.SetBgColor(vec4(.1f, .2f, .3f, .4f)); } },
        { "scb#c7f8", [](EasyMesh &m)
          { m.SetBgColor(vec4(0xcc * ByteScale, 0x77 * ByteScale, 1.f, 0x88 * ByteScale)); } },
        { "ch .25", [](EasyMesh &m) { m.Chamfer(.25f); } },
        { "tx -1", [](EasyMesh &m) { m.Translate(vec3(-1.f, 0.f, 0.f)); } },
        { "tx - 1", [](EasyMesh &m) { m.Translate(vec3(-1.f, 0.f, 0.f)); } },
        { "tx-1", [](EasyMesh &m) { m.Translate(vec3(-1.f, 0.f, 0.f)); } },
        { "tx --1", [](EasyMesh &m) { m.Translate(vec3(1.f, 0.f, 0.f)); } },
        { "tx - -1", [](EasyMesh &m) { m.Translate(vec3(1.f, 0.f, 0.f)); } },
        { "ty 2", [](EasyMesh &m) { m.Translate(vec3(0.f, 2.f, 0.f)); } },
        { "tz 3", [](EasyMesh &m) { m.Translate(vec3(0.f, 0.f, 3.f)); } },
        { "t 1 2 3", [](EasyMesh &m) { m.Translate(vec3(1.f, 2.f, 3.f)); } },
        { "rx 10", [](EasyMesh &m) { m.RotateX(10.f); } },
        { "ry 20", [](EasyMesh &m) { m.RotateY(20.f); } },
        { "rz 30", [](EasyMesh &m) { m.RotateZ(30.f); } },
        { "tax 1 2 3", [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, true); } },
        { "tax 1 2 3 0.5", [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, false); } },
        { "tax 1 2 3 -2", [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, true); } },
        { "tax 1 2 3 -0.9", [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, false); } },
        { "tax 1 2 3 1e39", [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, true); } },
        { "tay .5 .25 1", [](EasyMesh &m) { m.TaperY(.5f, .25f, 1.f, true); } },
        { "taz .5 .25 1 0", [](EasyMesh &m) { m.TaperZ(.5f, .25f, 1.f, false); } },
        { "twx 10 .5", [](EasyMesh &m) { m.TwistX(10.f, .5f); } },
        { "twy 10 .5", [](EasyMesh &m) { m.TwistY(10.f, .5f); } },
        { "twz 10 .5", [](EasyMesh &m) { m.TwistZ(10.f, .5f); } },
        { "shx 1 2 3", [](EasyMesh &m) { m.ShearX(1.f, 2.f, 3.f, true); } },
        { "shy 1 2 3 0", [](EasyMesh &m) { m.ShearY(1.f, 2.f, 3.f, false); } },
        { "shz 1 2 3 7", [](EasyMesh &m) { m.ShearZ(1.f, 2.f, 3.f, true); } },
        { "stx 1 2 3", [](EasyMesh &m) { m.StretchX(1.f, 2.f, 3.f); } },
        { "sty 1 2 3", [](EasyMesh &m) { m.StretchY(1.f, 2.f, 3.f); } },
        { "stz 1 2 3", [](EasyMesh &m) { m.StretchZ(1.f, 2.f, 3.f); } },
        { "bdxy 10 .5", [](EasyMesh &m) { m.BendXY(10.f, .5f); } },
        { "bdxz 10 .5", [](EasyMesh &m) { m.BendXZ(10.f, .5f); } },
        { "bdyx 10 .5", [](EasyMesh &m) { m.BendYX(10.f, .5f); } },
        { "bdyz 10 .5", [](EasyMesh &m) { m.BendYZ(10.f, .5f); } },
        { "bdzx 10 .5", [](EasyMesh &m) { m.BendZX(10.f, .5f); } },
        { "bdzy 10 .5", [](EasyMesh &m) { m.BendZY(10.f, .5f); } },
        { "sx 2", [](EasyMesh &m) { m.Scale(vec3(2.f, 1.f, 1.f)); } },
        { "sy 3", [](EasyMesh &m) { m.Scale(vec3(1.f, 3.f, 1.f)); } },
        { "sz 4", [](EasyMesh &m) { m.Scale(vec3(1.f, 1.f, 4.f)); } },
        { "s 1 2 3", [](EasyMesh &m) { m.Scale(vec3(1.f, 2.f, 3.f)); } },
        { "tsw s -1 1 1",
          [](EasyMesh &m)
          {
              // Commands need no separator but a blank, and tsw has no arguments, so the s after
              // it starts the next command.
              m.ToggleScaleWinding();
              m.Scale(vec3(-1.f, 1.f, 1.f));
          } },
        { "mx", [](EasyMesh &m) { m.MirrorX(); } },
        { "my", [](EasyMesh &m) { m.MirrorY(); } },
        { "mz", [](EasyMesh &m) { m.MirrorZ(); } },
        { "rj .1", [](EasyMesh &m) { m.RadialJitter(.1f); } },
        { "splt 1", [](EasyMesh &m) { m.SplitTriangles(1); } },
        { "smth 2 1 1", [](EasyMesh &m) { m.SmoothMesh(2, 1, 1); } },
        { "[ab 1 1 1 [t .5 .5 .5 ab 1 1 1] csgu] csgs csgsl csga csgx",
          [](EasyMesh &m)
          {
              // A bracket stands for MeshOpen or MeshClose at its very place among the commands:
              // the union runs after the inner group has closed but before the outer one does.
              m.MeshOpen();
              m.AppendBox(vec3(1.f));
              m.MeshOpen();
              m.Translate(vec3(.5f));
              m.AppendBox(vec3(1.f));
              m.MeshClose();
              m.CsgUnion();
              m.MeshClose();
              m.CsgSubstract();
              m.CsgSubstractLoss();
              m.CsgAnd();
              m.CsgXor();
          } },
        { "ac 8 2 1 .5 0 1", [](EasyMesh &m) { m.AppendCylinder(8, 2.f, 1.f, .5f, 0, 1, 0); } },
        { "ac 8 2 1 .5 1 0 1", [](EasyMesh &m) { m.AppendCylinder(8, 2.f, 1.f, .5f, 1, 0, 1); } },
        { "ab 1,2,3", [](EasyMesh &m) { m.AppendBox(vec3(1.f, 2.f, 3.f), 0.f, false); } },
        { "ascb 1 2 3 .2", [](EasyMesh &m) { m.AppendSmoothChamfBox(vec3(1.f, 2.f, 3.f), .2f); } },
        { "afcb 1 2 3 .2", [](EasyMesh &m) { m.AppendFlatChamfBox(vec3(1.f, 2.f, 3.f), .2f); } },
        { "asph5 4", [](EasyMesh &m) { m.AppendCapsule(5, 0.f, 4.f); } },
        { "asph 2.9 1", [](EasyMesh &m) { m.AppendSphere(2, 1.f); } },
        { "acap 3 1 2", [](EasyMesh &m) { m.AppendCapsule(3, 1.f, 2.f); } },
        { "ato 7.9 2 5", [](EasyMesh &m) { m.AppendTorus(7, 2.f, 5.f); } },
        { "as 5 1 .5 0 1", [](EasyMesh &m) { m.AppendStar(5, 1.f, .5f, 0, 1); } },
        { "aes 5 1 .5 .2", [](EasyMesh &m) { m.AppendExpandedStar(5, 1.f, .5f, .2f); } },
        { "ad 6 1 1", [](EasyMesh &m) { m.AppendDisc(6, 1.f, 1); } },
        { "at 1 0", [](EasyMesh &m) { m.AppendTriangle(1.f, 0); } },
        { "aq 1 -1.5", [](EasyMesh &m) { m.AppendQuad(1.f, -1); } },
        { "acg 12 10 5 5 20 20 5 5 0.1 0",
          [](EasyMesh &m) { m.AppendCog(12, 10.f, 5.f, 5.f, 20.f, 20.f, 5.f, 5.f, .1f, 0); } },
        { "mx my [mz]",
          [](EasyMesh &m)
          {
              m.MirrorX();
              m.MirrorY();
              m.MeshOpen();
              m.MirrorZ();
              m.MeshClose();
          } },
    };
    for (Equivalence const &c : cases)
    {
        EasyMesh compiled, built;
        // Base and the operations run on separate fresh threads for both meshes. That way the
        // random numbers drawn by rj start from the same point on either side.
        Apply(compiled, Base);
        Apply(built, Base);
        bool ok = Compile(compiled, c.script);
        Apply(built, c.code);
        EXPECT_TRUE(Alike(compiled, built)) << c.script;
        // Compile fails exactly when an operation could not do its work.
        EXPECT_EQ(ok, !built.HasFailed()) << c.script;
    }
}

// The optional fourth argument of taper and shear changes the result, so
// the table above tells the two forms apart.
TEST(EasyMeshCompile, TheAbsoluteSwitchMatters)
{
    EasyMesh compiled, built;
    Apply(compiled, Base);
    Apply(built, Base);
    // The 0.5 is cut to 0 and so means false, while the call below passes true.
    Compile(compiled, "tax 1 2 3 0.5");
    Apply(built, [](EasyMesh &m) { m.TaperX(1.f, 2.f, 3.f, true); });
    EXPECT_FALSE(Alike(compiled, built));
}

TEST(EasyMeshCompile, DemoScripts)
{
    struct Script
    {
        char const *text;
        // By the formulas below: 20 * 25 = 500 triangles and 1500 vertices for the sphere, 4 * 400
        // = 1600 and 2 * 400 = 800 for the torus, 36 * 12 = 432 and 24 * 12 = 288 for the cog.
        int vertices;
        int triangles;
        vec4 color;
    };
    // Sphere: 20 n^2 triangles of 3 own vertices each (n = 5). Torus: 4 n^2
    // vertices and 2 n^2 triangles (n = 20). Cog: 36 vertices and 24
    // triangles per tooth (12 teeth).
    Script const scripts[] = {
        { "sc#c7f [asph5 4]", 1500, 500, vec4(0xcc * ByteScale, 0x77 * ByteScale, 1.f, 1.f) },
        { "sc#fc7 [ato20 2 5]", 1600, 800, vec4(1.f, 0xcc * ByteScale, 0x77 * ByteScale, 1.f) },
        { "sc#7ac scb#7ac [acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]", 432, 288,
          vec4(0x77 * ByteScale, 0xaa * ByteScale, 0xcc * ByteScale, 1.f) },
    };
    for (Script const &s : scripts)
    {
        EasyMesh mesh;
        CaptureLog();
        EXPECT_TRUE(mesh.Compile(s.text)) << s.text;
        EXPECT_EQ(GetCapturedLog(), "") << s.text;
        EXPECT_EQ(mesh.VertexCount(), s.vertices) << s.text;
        EXPECT_EQ(mesh.IndexCount(), 3 * s.triangles) << s.text;
        // Every bracket has been closed, which leaves the one cursor a mesh has outside all
        // groups.
        EXPECT_EQ(mesh.Cursors().Count(), 1) << s.text;
        EXPECT_EQ(memcmp(&mesh.Vertices()[0].color, &s.color, sizeof s.color), 0) << s.text;
    }
    // The sphere's colour is about (0.8, 0.467, 1, 1).
    EasyMesh sphere;
    sphere.Compile("sc#c7f");
    // 0x77 is 119, and 119 / 255 is about 0.467.
    EXPECT_NEAR(sphere.BuildState().color.y, 0.467f, 0.001f);
}

TEST(EasyMeshCompile, SyntaxErrors)
{
    struct Error
    {
        char const *script;
        // Counted from 1, and taken just after the previous token, so blanks before the offending
        // token belong to it. In "ab 1 2 3 4" the third number is at column 8 and the error at 9,
        // although the 4 itself is at 10. At the end of a script the column is one past the last
        // character.
        int column;
        // The message lists what could have followed. After sc that is a number, a colour or a
        // sign, but once the first number is read a colour is no longer possible. Capitals and
        // line breaks are not part of the language and give T_ERROR.
        char const *message;
    };
    Error const errors[] = {
        { "", 1, "syntax error, unexpected T_END" },
        { "[", 2, "syntax error, unexpected T_END" },
        { "[]", 2, "syntax error, unexpected ']'" },
        { "q", 1, "syntax error, unexpected T_ERROR" },
        { "5", 1, "syntax error, unexpected NUMBER" },
        { "#fff", 1, "syntax error, unexpected COLOR" },
        { "- mx", 1, "syntax error, unexpected '-'" },
        { "sc", 3, "syntax error, unexpected T_END, expecting NUMBER or COLOR or '-'" },
        { "scb q", 4, "syntax error, unexpected T_ERROR, expecting NUMBER or COLOR or '-'" },
        { "sc 1 0 0", 9, "syntax error, unexpected T_END, expecting NUMBER or '-'" },
        { "sc 1 #c7f", 5, "syntax error, unexpected COLOR, expecting NUMBER or '-'" },
        { "tx", 3, "syntax error, unexpected T_END, expecting NUMBER or '-'" },
        { "tx -", 5, "syntax error, unexpected T_END, expecting NUMBER or '-'" },
        { "ab 1 2 3 4", 9, "syntax error, unexpected NUMBER, expecting T_END" },
        { "mx ]", 3, "syntax error, unexpected ']', expecting T_END" },
        { "[mx]]", 5, "syntax error, unexpected ']', expecting T_END" },
        { "mx\r\nmy", 3, "syntax error, unexpected T_ERROR, expecting T_END" },
        { "at 1 0 SC", 7, "syntax error, unexpected T_ERROR, expecting T_END" },
        { "sc#c7f [asph5 4", 16, "syntax error, unexpected T_END, expecting ']'" },
        { "[[mx] my", 9, "syntax error, unexpected T_END, expecting ']'" },
        { "[ab 1 2 3 4]", 10, "syntax error, unexpected NUMBER, expecting ']'" },
    };
    for (Error const &e : errors)
    {
        EasyMesh mesh;
        CaptureLog();
        EXPECT_FALSE(mesh.Compile(e.script)) << e.script;
        // The whole log is compared, so a second error or a missing source line would fail the
        // test too.
        EXPECT_EQ(GetCapturedLog(), "ERROR: EasyMesh syntax error line 1 column " +
                                        std::to_string(e.column) + ": " + e.message +
                                        "\nDEBUG: Mesh source: " + e.script + "\n")
            << e.script;
    }
}

// What was reduced before the error stays applied, brackets included;
// nothing after it runs.
TEST(EasyMeshCompile, AnErrorKeepsWhatCameBeforeIt)
{
    // An opening bracket takes effect as soon as it is read, so a script that breaks off inside a
    // group leaves that group open; the cursor count in Alike shows it. In the second script the
    // first box already has its three sizes when the stray 4 arrives, so it is built, while the
    // box after the 4 is not.
    Equivalence const cases[] = {
        { "[]", [](EasyMesh &m) { m.MeshOpen(); } },
        { "ab 1 2 3 4 ab 1 1 1", [](EasyMesh &m) { m.AppendBox(vec3(1.f, 2.f, 3.f)); } },
        { "sc#c7f [asph5 4",
          [](EasyMesh &m)
          {
              m.SetColor(vec4(0xcc * ByteScale, 0x77 * ByteScale, 1.f, 1.f));
              m.MeshOpen();
              m.AppendSphere(5, 4.f);
          } },
        { "mx q my", [](EasyMesh &m) { m.MirrorX(); } },
    };
    for (Equivalence const &c : cases)
    {
        EasyMesh compiled, built;
        Apply(compiled, Base);
        Apply(built, Base);
        CaptureLog();
        EXPECT_FALSE(Compile(compiled, c.script)) << c.script;
        GetCapturedLog();
        Apply(built, c.code);
        EXPECT_TRUE(Alike(compiled, built)) << c.script;
    }
}

// A primitive too big for 16-bit indices adds nothing and fails the
// compilation, even though the script itself is well formed; counts far
// beyond any integer are clamped on the way in.
TEST(EasyMeshCompile, TheVertexLimitFailsTheCompilation)
{
    // The torus would need 4 * 200 * 200 = 160000 vertices, while 16-bit indices reach 65536. For
    // the sphere, 60 n^2 vertices with n = 1e9 would be 6e19, more than even a 64-bit integer
    // holds.
    char const *const scripts[] = { "ato 200 2 5", "asph 1e9 1",
                                    "acg 1e30 10 5 5 20 20 5 5 0.1 0" };
    for (char const *script : scripts)
    {
        EasyMesh mesh;
        CaptureLog();
        EXPECT_FALSE(mesh.Compile(script)) << script;
        std::string log = GetCapturedLog();
        EXPECT_NE(log.find("ERROR: EasyMesh: "), std::string::npos) << log;
        // A syntax error is followed by the source of the script; a refused operation is not,
        // which tells the two kinds of failure apart.
        EXPECT_EQ(log.find("Mesh source"), std::string::npos) << log;
        // The primitive is refused as a whole: no part of it may stay behind.
        EXPECT_EQ(mesh.VertexCount(), 0) << script;
        EXPECT_TRUE(mesh.HasFailed()) << script;
    }
    // The mesh stays failed for later scripts.
    EasyMesh mesh;
    CaptureLog();
    // This script sets the flag. The box in the next one is well within the limits and compiles to
    // false just because the flag is still set.
    EXPECT_FALSE(mesh.Compile("ato 200 2 5"));
    EXPECT_FALSE(mesh.Compile("ab 1 1 1"));
    GetCapturedLog();
}

// Scripts of any length: a token or a run of signs costs in proportion to
// its length (the figures are in easymesh_compile_bench), and whatever
// would grow without bound (bracket depth, expressions waiting for their
// list to end, work on the mesh) has a limit that fails the compilation
// like a syntax error, at the construct that reached it.
TEST(EasyMeshCompile, LongScriptsStayWithinTheirLimits)
{
    // A million digits, and a million signs, in one number.
    std::string number = "tx 2" + std::string(1 << 20, '0') + "e-1048576";
    // 1 << 20 is 1048576, so the digits stand for 2 * 10^1048576 and the exponent brings that back
    // to exactly 2. Neither half fits a float by itself.
    EasyMesh mesh;
    // The first corner of a triangle has x = 0, so its x is the sum of all the moves made by the
    // scripts below.
    mesh.AppendTriangle(1.f, 0);
    EXPECT_TRUE(mesh.Compile(number.c_str()));
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].position.x, 2.f);
    std::string odd = "tx " + std::string((1 << 20) + 1, '-') + "1";
    EXPECT_TRUE(mesh.Compile(odd.c_str()));
    // An odd number of signs leaves -1, so the corner goes from 2 to 1. The even run after it
    // moves the corner back to 2.
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].position.x, 1.f);
    std::string even = "tx " + std::string(1 << 20, '-') + "1";
    EXPECT_TRUE(mesh.Compile(even.c_str()));
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].position.x, 2.f);

    struct Limit
    {
        std::string script;
        std::string error;
    };
    // Exactly at the limit of 256. One more pair around it fails at the 257th opening bracket,
    // hence column 257.
    std::string deepest = std::string(256, '[') + "mx" + std::string(256, ']');
    // 100000 groups of four characters fill columns 1 to 400000. The bracket of one more group is
    // at 400001 and the error is reported right after it, at 400002.
    std::string listed, worked = "asph 24 1";
    for (int i = 0; i < 100000; ++i)
        listed += "[mx]";
    // Every command counts its range, a colour as much as a rotation (and
    // a colour costs the test no time).
    for (int i = 0; i < 3000; ++i)
        worked += " sc#c7f";
    // The sphere has 34560 vertices and 11520 triangles, 46080 together, and each colour command
    // counts them again. Sphere and 1084 colours come to 1085 * 46080 = 49996800, just under the
    // limit, so the 1085th colour goes past it. Its column is 9 + 1084 * 7 + 1 = 7598, counting
    // the blank before it.
    Limit const limits[] = {
        { "[" + deepest + "]",
          "EasyMesh syntax error line 1 column 257: brackets nested more than 256 deep" },
        { listed + "[mx]", "EasyMesh syntax error line 1 column 400002: more than 100000 groups "
                           "and command runs side by side" },
        { worked, "EasyMesh: the command at column 7598 goes past the script's work limit of "
                  "50000000 vertices and triangles" },
    };
    for (Limit const &limit : limits)
    {
        EasyMesh failed;
        CaptureLog();
        EXPECT_FALSE(failed.Compile(limit.script.c_str()));
        std::string log = GetCapturedLog();
        // Only the first line is compared, which leaves out a repeated source that would be some
        // 400000 characters long for the second script.
        EXPECT_EQ(log.substr(0, log.find('\n')), "ERROR: " + limit.error);
    }
    // Just within: the deepest nesting and the longest list compile.
    EasyMesh within;
    // Both scripts go into one mesh, so the limits on depth and list length must start anew with
    // each compilation.
    EXPECT_TRUE(within.Compile(deepest.c_str()));
    EXPECT_TRUE(within.Compile(listed.c_str()));
}
