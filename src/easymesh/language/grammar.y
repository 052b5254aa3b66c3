// The EasyMesh command language. bison turns this into the LALR(1) tables
// of EasyMeshGrammar at build time; EasyMeshParser (parser.h) is the class
// the rest of the engine uses. Every action runs when its rule is reduced,
// so the mesh sees the commands in source order.

%require "3.8"
%language "c++"
%skeleton "lalr1.cc"

%define api.namespace {ruk}
%define api.parser.class {EasyMeshGrammar}
%define api.value.type {ruk::EasyMeshValue}
%define api.location.type {ruk::EasyMeshLocation}
%define parse.error verbose
%locations

%parse-param {EasyMeshCompileContext &mc}

%code requires {
// No exceptions anywhere in the engine, generated code included.
#define YY_EXCEPTIONS 0

#include "easymesh/language/scanner.h"

namespace ruk
{
struct EasyMeshCompileContext;
}
}

%code {
#include <algorithm>
#include <string>

#include "easymesh/language/compile_context.h"
#include "easymesh/easymesh.h"

// The parser reads its tokens straight from the compilation's scanner.
#undef yylex
#define yylex(value, location) mc.m_scanner->NextToken(*(value), *(location))

// A script past one of the compilation's limits fails like a syntax error,
// at the construct that reached it.
#define LIMIT(ok, location, message) \
    do \
    { \
        if (!(ok)) \
        { \
            error(location, message); \
            YYABORT; \
        } \
    } while (0)

namespace
{

// Counts and switches are truncated toward zero. Values outside the 32-bit
// range saturate and NaN gives 0, so no script can reach an undefined
// conversion.
int Int(float x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483648.f)
        return INT32_MAX;
    if (x <= -2147483648.f)
        return INT32_MIN;
    return (int)x;
}

bool Flag(float x)
{
    return Int(x) != 0;
}

// How many times smoothing goes through the range: its rounds, as many as
// it will do, and its splitting passes.
int64_t SmoothWeight(int main_passes, int split_per_pass, int smooth_per_pass)
{
    int64_t passes = std::max(main_passes, 0);
    int64_t rounds = std::min<int64_t>(passes * std::max(smooth_per_pass, 1), 512);
    int64_t splits = std::min<int64_t>(passes * std::max(split_per_pass, 0), 64);
    return 1 + rounds + splits;
}

ruk::vec4 ColorFromWord(uint32_t word)
{
    float const scale = 1.f / 255.f;
    return ruk::vec4((float)(word >> 24) * scale, (float)((word >> 16) & 0xff) * scale,
                     (float)((word >> 8) & 0xff) * scale, (float)(word & 0xff) * scale);
}

} // namespace
}

// The token numbers are the scanner's codes, and their order here is the
// order in which error messages list expected tokens.
%token T_END 0
%token T_COLOR T_BGCOLOR
%token T_TRANSLATEX T_ROTATEX T_TAPERX T_TWISTX T_SHEARX T_STRETCHX
%token T_BENDXY T_BENDXZ T_SCALEX T_MIRRORX
%token T_TRANSLATEY T_ROTATEY T_TAPERY T_TWISTY T_SHEARY T_STRETCHY
%token T_BENDYX T_BENDYZ T_SCALEY T_MIRRORY
%token T_TRANSLATEZ T_ROTATEZ T_TAPERZ T_TWISTZ T_SHEARZ T_STRETCHZ
%token T_BENDZX T_BENDZY T_SCALEZ T_MIRRORZ
%token T_TRANSLATE T_SCALE T_TOGGLESCALEWINDING T_RADIALJITTER
%token T_SPLITTRIANGLE T_SMOOTHMESH
%token T_CSGUNION T_CSGSUBSTRACT T_CSGSUBSTRACTLOSS T_CSGAND T_CSGXOR
%token T_CHAMFER
%token T_CYLINDER T_BOX T_SMOOTHCHAMFBOX T_FLATCHAMFBOX T_SPHERE T_CAPSULE
%token T_STAR T_EXPANDEDSTAR T_DISC T_TRIANGLE T_QUAD T_COG T_TORUS
%token T_ERROR
%token NUMBER COLOR
%token '[' ']' '-'

// A run of commands is one command list or several expressions; shifting
// (extending the current list) is the intended reading of every keyword.
%expect 57

%start mesh_description

%%

mesh_description:
    mesh_expression_list T_END
    ;

// The parser's stack holds every expression of a list until the list ends
// (the error messages depend on this right recursion), every open bracket,
// and one entry for a run of signs however long. The first two have limits,
// so no script can make the stack grow past a few megabytes.
mesh_expression_list:
    mesh_expression                         { mc.Unlisted(); }
  | mesh_expression mesh_expression_list    { mc.Unlisted(); }
    ;

mesh_expression:
    mesh_command_list                           { LIMIT(mc.Listed(), @$, mc.ListLimitMessage()); }
  | mesh_open mesh_expression_list mesh_close   { LIMIT(mc.Listed(), @$, mc.ListLimitMessage()); }
    ;

mesh_open:
    '['     {
                LIMIT(mc.Open(), @1, mc.DepthLimitMessage());
                mc.m_mesh.MeshOpen();
            }
    ;

mesh_close:
    ']'     { mc.Close(); mc.m_mesh.MeshClose(); }
    ;

mesh_command_list:
    mesh_command
  | mesh_command_list mesh_command
    ;

mesh_command:
    color_command       { if (!mc.Charge(1, @1.begin.column)) YYABORT; }
  | transform_command   { if (!mc.Charge(1, @1.begin.column)) YYABORT; }
  | smooth_command      { if (!mc.Charge((int64_t)$1.number, @1.begin.column)) YYABORT; }
  | primitive_command   { if (!mc.Charge(1, @1.begin.column)) YYABORT; }
    ;

color_command:
    T_COLOR args4       { mc.m_mesh.SetColor(vec4($2.args[0], $2.args[1], $2.args[2], $2.args[3])); }
  | T_COLOR COLOR       { mc.m_mesh.SetColor(ColorFromWord($2.color)); }
  | T_BGCOLOR args4     { mc.m_mesh.SetBgColor(vec4($2.args[0], $2.args[1], $2.args[2], $2.args[3])); }
  | T_BGCOLOR COLOR     { mc.m_mesh.SetBgColor(ColorFromWord($2.color)); }
    ;

transform_command:
    T_CHAMFER args1         { mc.m_mesh.Chamfer($2.args[0]); }
  | T_TRANSLATEX args1      { mc.m_mesh.Translate(vec3($2.args[0], 0.f, 0.f)); }
  | T_TRANSLATEY args1      { mc.m_mesh.Translate(vec3(0.f, $2.args[0], 0.f)); }
  | T_TRANSLATEZ args1      { mc.m_mesh.Translate(vec3(0.f, 0.f, $2.args[0])); }
  | T_TRANSLATE args3       { mc.m_mesh.Translate(vec3($2.args[0], $2.args[1], $2.args[2])); }
  | T_ROTATEX args1         { mc.m_mesh.RotateX($2.args[0]); }
  | T_ROTATEY args1         { mc.m_mesh.RotateY($2.args[0]); }
  | T_ROTATEZ args1         { mc.m_mesh.RotateZ($2.args[0]); }
  | T_TAPERX args3          { mc.m_mesh.TaperX($2.args[0], $2.args[1], $2.args[2], true); }
  | T_TAPERX args4          { mc.m_mesh.TaperX($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_TAPERY args3          { mc.m_mesh.TaperY($2.args[0], $2.args[1], $2.args[2], true); }
  | T_TAPERY args4          { mc.m_mesh.TaperY($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_TAPERZ args3          { mc.m_mesh.TaperZ($2.args[0], $2.args[1], $2.args[2], true); }
  | T_TAPERZ args4          { mc.m_mesh.TaperZ($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_TWISTX args2          { mc.m_mesh.TwistX($2.args[0], $2.args[1]); }
  | T_TWISTY args2          { mc.m_mesh.TwistY($2.args[0], $2.args[1]); }
  | T_TWISTZ args2          { mc.m_mesh.TwistZ($2.args[0], $2.args[1]); }
  | T_SHEARX args3          { mc.m_mesh.ShearX($2.args[0], $2.args[1], $2.args[2], true); }
  | T_SHEARX args4          { mc.m_mesh.ShearX($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_SHEARY args3          { mc.m_mesh.ShearY($2.args[0], $2.args[1], $2.args[2], true); }
  | T_SHEARY args4          { mc.m_mesh.ShearY($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_SHEARZ args3          { mc.m_mesh.ShearZ($2.args[0], $2.args[1], $2.args[2], true); }
  | T_SHEARZ args4          { mc.m_mesh.ShearZ($2.args[0], $2.args[1], $2.args[2], Flag($2.args[3])); }
  | T_STRETCHX args3        { mc.m_mesh.StretchX($2.args[0], $2.args[1], $2.args[2]); }
  | T_STRETCHY args3        { mc.m_mesh.StretchY($2.args[0], $2.args[1], $2.args[2]); }
  | T_STRETCHZ args3        { mc.m_mesh.StretchZ($2.args[0], $2.args[1], $2.args[2]); }
  | T_BENDXY args2          { mc.m_mesh.BendXY($2.args[0], $2.args[1]); }
  | T_BENDXZ args2          { mc.m_mesh.BendXZ($2.args[0], $2.args[1]); }
  | T_BENDYX args2          { mc.m_mesh.BendYX($2.args[0], $2.args[1]); }
  | T_BENDYZ args2          { mc.m_mesh.BendYZ($2.args[0], $2.args[1]); }
  | T_BENDZX args2          { mc.m_mesh.BendZX($2.args[0], $2.args[1]); }
  | T_BENDZY args2          { mc.m_mesh.BendZY($2.args[0], $2.args[1]); }
  | T_SCALEX args1          { mc.m_mesh.Scale(vec3($2.args[0], 1.f, 1.f)); }
  | T_SCALEY args1          { mc.m_mesh.Scale(vec3(1.f, $2.args[0], 1.f)); }
  | T_SCALEZ args1          { mc.m_mesh.Scale(vec3(1.f, 1.f, $2.args[0])); }
  | T_SCALE args3           { mc.m_mesh.Scale(vec3($2.args[0], $2.args[1], $2.args[2])); }
  | T_MIRRORX               { mc.m_mesh.MirrorX(); }
  | T_MIRRORY               { mc.m_mesh.MirrorY(); }
  | T_MIRRORZ               { mc.m_mesh.MirrorZ(); }
  | T_RADIALJITTER args1    { mc.m_mesh.RadialJitter($2.args[0]); }
  | T_SPLITTRIANGLE args1   { mc.m_mesh.SplitTriangles(Int($2.args[0])); }
  | T_TOGGLESCALEWINDING    { mc.m_mesh.ToggleScaleWinding(); }
  | T_CSGUNION              { mc.m_mesh.CsgUnion(); }
  | T_CSGSUBSTRACT          { mc.m_mesh.CsgSubstract(); }
  | T_CSGSUBSTRACTLOSS      { mc.m_mesh.CsgSubstractLoss(); }
  | T_CSGAND                { mc.m_mesh.CsgAnd(); }
  | T_CSGXOR                { mc.m_mesh.CsgXor(); }
    ;

// Its value is how many times it goes through the range (see Charge).
smooth_command:
    T_SMOOTHMESH args3      {
                                mc.m_mesh.SmoothMesh(Int($2.args[0]), Int($2.args[1]), Int($2.args[2]));
                                $$.number = (float)SmoothWeight(Int($2.args[0]), Int($2.args[1]), Int($2.args[2]));
                            }
    ;

primitive_command:
    T_CYLINDER args6        { mc.m_mesh.AppendCylinder(Int($2.args[0]), $2.args[1], $2.args[2], $2.args[3],
                                                       Int($2.args[4]), Int($2.args[5]), 0); }
  | T_CYLINDER args7        { mc.m_mesh.AppendCylinder(Int($2.args[0]), $2.args[1], $2.args[2], $2.args[3],
                                                       Int($2.args[4]), Int($2.args[5]), Int($2.args[6])); }
  | T_BOX args3             { mc.m_mesh.AppendBox(vec3($2.args[0], $2.args[1], $2.args[2]), 0.f, false); }
  | T_SMOOTHCHAMFBOX args4  { mc.m_mesh.AppendSmoothChamfBox(vec3($2.args[0], $2.args[1], $2.args[2]), $2.args[3]); }
  | T_FLATCHAMFBOX args4    { mc.m_mesh.AppendFlatChamfBox(vec3($2.args[0], $2.args[1], $2.args[2]), $2.args[3]); }
  | T_SPHERE args2          { mc.m_mesh.AppendSphere(Int($2.args[0]), $2.args[1]); }
  | T_CAPSULE args3         { mc.m_mesh.AppendCapsule(Int($2.args[0]), $2.args[1], $2.args[2]); }
  | T_TORUS args3           { mc.m_mesh.AppendTorus(Int($2.args[0]), $2.args[1], $2.args[2]); }
  | T_STAR args5            { mc.m_mesh.AppendStar(Int($2.args[0]), $2.args[1], $2.args[2], Int($2.args[3]), Int($2.args[4])); }
  | T_EXPANDEDSTAR args4    { mc.m_mesh.AppendExpandedStar(Int($2.args[0]), $2.args[1], $2.args[2], $2.args[3]); }
  | T_DISC args3            { mc.m_mesh.AppendDisc(Int($2.args[0]), $2.args[1], Int($2.args[2])); }
  | T_TRIANGLE args2        { mc.m_mesh.AppendTriangle($2.args[0], Int($2.args[1])); }
  | T_QUAD args2            { mc.m_mesh.AppendQuad($2.args[0], Int($2.args[1])); }
  | T_COG args10            { mc.m_mesh.AppendCog(Int($2.args[0]), $2.args[1], $2.args[2], $2.args[3], $2.args[4],
                                                  $2.args[5], $2.args[6], $2.args[7], $2.args[8], Int($2.args[9])); }
    ;

args1:  number          { $$.args[0] = $1.number; } ;
args2:  args1 number    { $$.args[1] = $2.number; } ;
args3:  args2 number    { $$.args[2] = $2.number; } ;
args4:  args3 number    { $$.args[3] = $2.number; } ;
args5:  args4 number    { $$.args[4] = $2.number; } ;
args6:  args5 number    { $$.args[5] = $2.number; } ;
args7:  args6 number    { $$.args[6] = $2.number; } ;
args8:  args7 number    { $$.args[7] = $2.number; } ;
args9:  args8 number    { $$.args[8] = $2.number; } ;
args10: args9 number    { $$.args[9] = $2.number; } ;

number:
    NUMBER              { $$.number = $1.number; }
  | signs NUMBER        { $$.number = $1.number < 0.f ? -$2.number : $2.number; }
    ;

// Each '-' negates what follows; the value is -1 for an odd run, 1 for an
// even one.
signs:
    '-'                 { $$.number = -1.f; }
  | signs '-'           { $$.number = -$1.number; }
    ;

%%

// EasyMeshParser overrides this to report through the engine log; the bare
// automaton is never run on its own.
void ruk::EasyMeshGrammar::error(location_type const &, std::string const &)
{
}
