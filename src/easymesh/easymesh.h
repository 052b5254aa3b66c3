#pragma once

// EasyMesh: procedural meshes built from commands, either called from C++
// or written in the mesh language and compiled, then converted once for the
// GPU and drawn.
//
// Threads: a mesh belongs to one thread at a time; different meshes may be
// built and compiled on different threads at once. Random commands (jitter)
// draw from the calling thread's own sequence (platform/rand.h), so the
// same script gives the same mesh on any thread that starts afresh.
// ConvertForGpu and Render make OpenGL calls: main thread only. The mesh
// may be destroyed on any thread; its GPU buffers are then deleted at the
// main thread's next frame (gpu/deferred_release.h).
//
//   EasyMesh mesh;
//   if (!mesh.Compile("sc#f80 ab 2 2 2 [sc#08f asph 8 1.2] csgs"))
//       ...;                    // the reason is logged; the mesh stays valid
//   mesh.ConvertForGpu();       // main thread, once the mesh is complete
//   mesh.Render(mat4(1.0f));    // each frame, in a draw tick

#include <cstdint>

#include "ruk/base/array.h"
#include "ruk/base/math.h"

namespace ruk
{

class GpuEasyMeshData;
class SharedPositionTable;

// One vertex of a mesh: twenty-two 32-bit words, laid out as the GPU side
// reads them (position first, then normal, colour and both texture pairs).
struct MeshVertex
{
    vec3 position;
    vec3 normal;
    vec4 color;
    vec4 texcoord; // x,y: first pair; z,w: second pair
    int32_t reserved_ints[4];
    vec4 reserved_floats;
};

static_assert(sizeof(MeshVertex) == 22 * 4, "MeshVertex must be 22 words");

// The vertex and index counts of the mesh when a sub-mesh was opened: the
// current range of every command starts there.
struct MeshCursor
{
    int32_t vertex_start;
    int32_t index_start;
};

// Colours and the scale-winding switch that later commands read.
struct MeshBuildState
{
    vec4 color = vec4(0.f, 0.f, 0.f, 1.f);
    vec4 color2 = vec4(0.f, 0.f, 0.f, 1.f);
    bool ignore_winding_on_scale = false;
};

enum class DeformKind : int
{
    Taper = 0,
    Twist = 1,
    Bend = 2,
    Stretch = 3,
    Shear = 4,
};

enum class CsgOperation : int
{
    Union = 0,
    Substract = 1,
    SubstractLoss = 2,
    And = 3,
    Xor = 4,
};

// Why a mesh failed (EasyMesh::Failure).
enum class MeshFailure : int
{
    None,
    Limit,        // an operation would pass the vertex or index limit
    BooleanGaveUp // the operands cut each other into too many pieces
};

// A procedural mesh: a flat list of triangles (16-bit indices, three per
// triangle) over a list of fat vertices, built by commands that act on the
// current range (from the top cursor to the end of both lists).
//
// 16-bit indices address at most MaxVertices vertices. Every operation that
// adds vertices checks its whole need first; one that would pass the limit
// adds nothing, logs an error and marks the mesh failed. A failed mesh
// refuses every later addition of vertices or triangles, so its indices
// always name the vertices they were made for.
class EasyMesh
{
public:
#ifdef RUK_FUZZ_SMALL_MESHES
    // Fuzzing builds take the same paths with meshes small enough to be
    // built millions of times.
    static constexpr int MaxVertices = 4096;
#else
    static constexpr int MaxVertices = 65536;
#endif

    EasyMesh();
    ~EasyMesh();
    EasyMesh(EasyMesh const &) = delete;
    EasyMesh &operator=(EasyMesh const &) = delete;

    // The mesh language: parses command and applies it to this mesh. False
    // on a syntax error or when the mesh failed (vertex limit).
    bool Compile(char const *command);

    // GPU side: builds the buffers and shader bindings from the lists as
    // they are now; Render draws them with the given model matrix.
    void ConvertForGpu();
    void Render(mat4 const &model);
    GpuEasyMeshData *GpuData() const
    {
        return m_gpu_data;
    }

    // Model access.
    Array<uint16_t> &Indices()
    {
        return m_indices;
    }
    Array<uint16_t> const &Indices() const
    {
        return m_indices;
    }
    Array<MeshVertex> &Vertices()
    {
        return m_vert;
    }
    Array<MeshVertex> const &Vertices() const
    {
        return m_vert;
    }
    Array<MeshCursor> &Cursors()
    {
        return m_cursors;
    }
    Array<MeshCursor> const &Cursors() const
    {
        return m_cursors;
    }
    MeshCursor &Cursor()
    {
        return m_cursors.Last();
    }
    MeshCursor const &Cursor() const
    {
        return m_cursors.Last();
    }
    int VertexCount() const
    {
        return m_vert.Count();
    }
    int IndexCount() const
    {
        return m_indices.Count();
    }
    MeshBuildState &BuildState();

    // The vertex limit. MakeRoom checks that `vertices` more vertices fit;
    // if they do it reserves room for them and for `indices` more indices
    // and returns true. Otherwise it logs an error naming `what` and the
    // limit, marks the mesh failed and returns false. A failed mesh always
    // returns false (without logging again).
    bool MakeRoom(int64_t vertices, int64_t indices, char const *what);
    bool HasFailed() const
    {
        return m_failure != MeshFailure::None;
    }
    // Why the mesh failed: the vertex or index limit, or a boolean that ran
    // out of its budget.
    MeshFailure Failure() const
    {
        return m_failure;
    }

    // Sub-meshes.
    void MeshOpen();
    void MeshClose();

    // Build state.
    void SetColor(vec4 const &color);
    void SetBgColor(vec4 const &color);
    void ToggleScaleWinding();

    // Builder core. Indices are relative to base; stored values are
    // (base + i) truncated to 16 bits.
    void PushVertex(vec3 const &position);
    void PushVertexCopy(int i);
    void PushMidpointVertex(int i, int j);
    void PushTriangle(int i1, int i2, int i3, int base);
    void PushTriangleCopies(int i1, int i2, int i3, int base);
    void PushQuad(int i1, int i2, int i3, int i4, int base);
    void PushQuadCopies(int i1, int i2, int i3, int i4, int base);
    void ComputeFlatNormals(int first, int count);
    void SetLastVertexNormal(vec3 const &normal);
    void SetLastVertexColor(vec4 const &color);
    void SetLastVertexTexCoord(vec2 const &texcoord);
    void SetLastVertexTexCoord2(vec2 const &texcoord);
    static vec2 BuildTexCoord(int layout, int corner, int face);
    static vec2 BuildTexCoord2(int layout, int corner, int face);

    // Transforms and deformations of the current range.
    void Translate(vec3 const &v);
    void Rotate(float angle, vec3 const &axis);
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    void Scale(vec3 const &s);
    void Mirror(vec3 const &s);
    void MirrorX();
    void MirrorY();
    void MirrorZ();
    void RadialJitter(float r);
    void Chamfer(float f);
    void Deform(DeformKind kind, int axis0, int axis1, float amount1, float amount2, float offset,
                bool absolute);
    void TaperX(float a, float b, float off, bool absolute = true);
    void TaperY(float a, float b, float off, bool absolute = true);
    void TaperZ(float a, float b, float off, bool absolute = true);
    void TwistX(float t, float off);
    void TwistY(float t, float off);
    void TwistZ(float t, float off);
    void ShearX(float a, float b, float off, bool absolute = true);
    void ShearY(float a, float b, float off, bool absolute = true);
    void ShearZ(float a, float b, float off, bool absolute = true);
    void StretchX(float a, float b, float off);
    void StretchY(float a, float b, float off);
    void StretchZ(float a, float b, float off);
    void BendXY(float t, float off);
    void BendXZ(float t, float off);
    void BendYX(float t, float off);
    void BendYZ(float t, float off);
    void BendZX(float t, float off);
    void BendZY(float t, float off);

    // Solid primitives.
    void AppendCapsule(int ndivisions, float height, float diameter);
    void AppendSphere(int ndivisions, float diameter);
    void AppendTorus(int ndivisions, float diameter1, float diameter2);
    void AppendCog(int nbsides, float height, float d10, float d20, float d1, float d2, float d12,
                   float d22, float sidemul, int offset);
    void AppendCylinder(int nsides, float height, float d1, float d2, int dualside, int smooth,
                        int close);

    // Boxes and flat primitives.
    void AppendBox(vec3 const &size, float chamf = 0.f, bool smooth = false);
    void AppendSmoothChamfBox(vec3 const &size, float chamf);
    void AppendFlatChamfBox(vec3 const &size, float chamf);
    void AppendDisc(int nsides, float d, int fade);
    void AppendStar(int nbranches, float d1, float d2, int fade, int fade2);
    void AppendExpandedStar(int nbranches, float d1, float d2, float extrad);
    void AppendTriangle(float size, int fade);
    void AppendQuad(float size, int fade);

    // Refinement.
    void SplitTriangles(int passes, SharedPositionTable *table = nullptr);
    void SmoothMesh(int main_passes, int split_per_pass, int smooth_per_pass);

    // Constructive solid geometry between the two innermost sub-meshes.
    // Each operation has a budget of work (BspTree::WorkLimit); within
    // Compile all operations of the script share one such budget, so that
    // no script spends more than one operation could.
    void Csg(CsgOperation op);
    void CsgUnion()
    {
        Csg(CsgOperation::Union);
    }
    void CsgSubstract()
    {
        Csg(CsgOperation::Substract);
    }
    void CsgSubstractLoss()
    {
        Csg(CsgOperation::SubstractLoss);
    }
    void CsgAnd()
    {
        Csg(CsgOperation::And);
    }
    void CsgXor()
    {
        Csg(CsgOperation::Xor);
    }

private:
    // Frees the GPU data (lives with the GPU side, which knows its type).
    void ReleaseGpuData();

    Array<uint16_t> m_indices;
    Array<MeshVertex> m_vert;
    Array<MeshCursor> m_cursors;
    GpuEasyMeshData *m_gpu_data = nullptr;
    MeshBuildState *m_state = nullptr;
    MeshFailure m_failure = MeshFailure::None;
    // Within Compile: the boolean work the script has spent, and may.
    int64_t m_csg_spent = 0;
    int64_t m_csg_allowed = -1; // -1: no script, each operation on its own
};

// The per-vertex operations are inline: primitives call them once or more
// for every vertex they make.

inline MeshBuildState &EasyMesh::BuildState()
{
    if (!m_state)
        m_state = new MeshBuildState;
    return *m_state;
}

inline void EasyMesh::PushVertex(vec3 const &position)
{
    // The room check proper only runs when the list is full (or the mesh
    // failed); the reserved room never exceeds the limit.
    if (HasFailed() || m_vert.Count() >= m_vert.Reserved() || m_vert.Count() >= MaxVertices)
        if (!MakeRoom(1, 0, "a vertex"))
            return;
    MeshVertex v;
    v.position = position;
    v.normal = vec3(0.f, 1.f, 0.f);
    v.color = BuildState().color;
    v.texcoord = vec4(0.f);
    v.reserved_ints[0] = v.reserved_ints[1] = v.reserved_ints[2] = v.reserved_ints[3] = 0;
    v.reserved_floats = vec4(0.f);
    m_vert.Push(v);
}

inline void EasyMesh::PushTriangle(int i1, int i2, int i3, int base)
{
    if (HasFailed())
        return;
    m_indices.Push((uint16_t)(base + i1));
    m_indices.Push((uint16_t)(base + i2));
    m_indices.Push((uint16_t)(base + i3));
}

// A refused PushVertex leaves an older vertex last: the setters must not
// rewrite it.
inline void EasyMesh::SetLastVertexNormal(vec3 const &normal)
{
    MeshVertex &v = m_vert.Last();
    if (!HasFailed())
        v.normal = normal;
}

inline void EasyMesh::SetLastVertexColor(vec4 const &color)
{
    MeshVertex &v = m_vert.Last();
    if (!HasFailed())
        v.color = color;
}

inline void EasyMesh::SetLastVertexTexCoord(vec2 const &texcoord)
{
    MeshVertex &v = m_vert.Last();
    if (!HasFailed())
    {
        v.texcoord.x = texcoord.x;
        v.texcoord.y = texcoord.y;
    }
}

inline void EasyMesh::SetLastVertexTexCoord2(vec2 const &texcoord)
{
    MeshVertex &v = m_vert.Last();
    if (!HasFailed())
    {
        v.texcoord.z = texcoord.x;
        v.texcoord.w = texcoord.y;
    }
}

} // namespace ruk
