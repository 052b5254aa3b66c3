/*
 * Packs a mesh's vertices and indices into GPU buffers and draws them with the shader data of the
 * current render mode. AddGpuData makes one interleaved vertex buffer per distinct usage set, so
 * modes that read the same inputs share it, and builds the index buffer and the bounds on its
 * first call. It also records per mode which buffer and attributes a draw needs. Render looks that
 * record up, drops the mesh when its bounding sphere lies outside the view volume, and otherwise
 * binds, draws and counts.
 */
#include "render/meshdata.h"

#include <GL/glew.h>
#include <cmath>
#include <cstring>
#include <limits>

#include "easymesh/easymesh.h"
#include "gpu/drivertime.h"
#include "gpu/video.h"
#include "render/default_shader_data.h"
#include "render/framestate.h"
#include "render/renderer_state.h"
#include "ruk/base/assert.h"
#include "scene.h"

namespace ruk
{

namespace
{

constexpr uint16_t PositionBit = UsageBit(VertexUsage::Position);
constexpr uint16_t NormalBit = UsageBit(VertexUsage::Normal);
constexpr uint16_t ColorBit = UsageBit(VertexUsage::Color);
constexpr uint16_t TexCoordBit = UsageBit(VertexUsage::TexCoord);
constexpr uint16_t TexCoordExtBit = UsageBit(VertexUsage::TexCoordExt);
constexpr uint16_t SupportedBits =
    PositionBit | NormalBit | ColorBit | TexCoordBit | TexCoordExtBit;

// The unsupported-usage stops name the place where mesh vertex setup has
// always reported them, so that logs stay comparable.
char const *const report_file = "easymesh/easymesh";

[[noreturn]] void NotImplemented(int line, char const *what, uint16_t usage_set)
{
    detail::AssertFailed(report_file, line, "",
                         "%s setup is not implemented for %s, feel free to do so.", what,
                         VertexUsage::SetText(usage_set).C());
}

// A colour channel as a normalised byte. Out-of-range channels saturate
// rather than wrap (1.2 must not come out darker than 1.0).
uint8_t ColorByte(float channel)
{
    float v = channel * 255.f;
    // Written as a negated comparison because each comparison with NaN is false, so NaN ends here
    // and not in the cast below.
    if (!(v > 0.f)) // also NaN
        return 0;
    if (v >= 255.f)
        return 255;
    // The cast truncates: 0.5 becomes 127.5 and then 127.
    return (uint8_t)(int)v;
}

// The supported interleaved layouts, one stream each.
enum class Layout
{
    None,
    PosNormColTex4, // 44 bytes
    PosNormColTex2, // 36
    PosNormCol,     // 28
    PosTex4,        // 28
    PosTex2,        // 20
};

// The set must match a layout exactly. A set of supported bits without a layout, such as position
// alone, gives None, and such data ends up without a vertex buffer.
Layout LayoutFor(uint16_t usage_set)
{
    switch (usage_set)
    {
    case PositionBit | NormalBit | ColorBit | TexCoordBit | TexCoordExtBit:
        return Layout::PosNormColTex4;
    case PositionBit | NormalBit | ColorBit | TexCoordBit:
        return Layout::PosNormColTex2;
    case PositionBit | NormalBit | ColorBit:
        return Layout::PosNormCol;
    case PositionBit | TexCoordBit | TexCoordExtBit:
        return Layout::PosTex4;
    case PositionBit | TexCoordBit:
        return Layout::PosTex2;
    default:
        return Layout::None;
    }
}

// The order of the usages here must be the order in which FillVertices writes them, and the types
// must add up to VertexSize; a new layout has to be added in all three. The caller owns the
// result.
VertexDeclaration *NewDeclaration(Layout layout)
{
    using U = VertexUsage;
    switch (layout)
    {
    case Layout::PosNormColTex4:
        return new VertexDeclaration(
            VertexStream<vec3, vec3, u8vec4, vec4>(U::Position, U::Normal, U::Color, U::TexCoord));
    case Layout::PosNormColTex2:
        return new VertexDeclaration(
            VertexStream<vec3, vec3, u8vec4, vec2>(U::Position, U::Normal, U::Color, U::TexCoord));
    case Layout::PosNormCol:
        return new VertexDeclaration(
            VertexStream<vec3, vec3, u8vec4>(U::Position, U::Normal, U::Color));
    case Layout::PosTex4:
        return new VertexDeclaration(VertexStream<vec3, vec4>(U::Position, U::TexCoord));
    case Layout::PosTex2:
        return new VertexDeclaration(VertexStream<vec3, vec2>(U::Position, U::TexCoord));
    case Layout::None:
        break;
    }
    return nullptr;
}

// Bytes per vertex: 12 for the position, 12 for the normal, 4 for the colour and 16 or 8 for the
// texture coordinates, so the largest layout takes 12 + 12 + 4 + 16 = 44.
int VertexSize(Layout layout)
{
    switch (layout)
    {
    case Layout::PosNormColTex4:
        return 44;
    case Layout::PosNormColTex2:
        return 36;
    case Layout::PosNormCol:
        return 28;
    case Layout::PosTex4:
        return 28;
    case Layout::PosTex2:
        return 20;
    case Layout::None:
        break;
    }
    return 0;
}

// Copies the bytes of value and returns the place just after them, so that calls chain without
// padding between the fields.
template <typename T> uint8_t *Put(uint8_t *out, T const &value)
{
    memcpy(out, &value, sizeof(T));
    return out + sizeof(T);
}

// out must have room for VertexSize(layout) bytes per vertex; nothing is checked here.
void FillVertices(Layout layout, Array<MeshVertex> const &vertices, uint8_t *out)
{
    bool const normal_colour = layout == Layout::PosNormColTex4 ||
                               layout == Layout::PosNormColTex2 || layout == Layout::PosNormCol;
    bool const tex4 = layout == Layout::PosNormColTex4 || layout == Layout::PosTex4;
    bool const tex2 = layout == Layout::PosNormColTex2 || layout == Layout::PosTex2;

    for (MeshVertex const &v : vertices)
    {
        out = Put(out, v.position);
        if (normal_colour)
        {
            out = Put(out, v.normal);
            out = Put(out, u8vec4(ColorByte(v.color.x), ColorByte(v.color.y), ColorByte(v.color.z),
                                  ColorByte(v.color.w)));
        }
        if (tex4)
            out = Put(out, v.texcoord);
        else if (tex2)
            out = Put(out, v.texcoord.xy());
    }
}

// A bound of the factor by which the linear part of model can lengthen a
// vector: the square root of the largest eigenvalue of its Gram matrix,
// bounded by Gershgorin's row sums. For the usual rotation, translation and
// (even non-uniform) scale this is exactly the largest axis scale; a shear
// gets a larger, still safe, bound.
float LargestScale(mat4 const &model)
{
    vec3 const c[3] = { model[0].xyz(), model[1].xyz(), model[2].xyz() };
    float largest = 0.f;
    for (int i = 0; i < 3; ++i)
    {
        // A scale by 2, 3 and 1 has row sums 4, 9 and 1, which gives 3. With the columns (1,0,0),
        // (1,1,0) and (0,0,1), a shear, the sums are 2, 3 and 1, and the bound is about 1.73 where
        // the true stretch is about 1.62.
        float row = dot(c[i], c[i]);
        for (int j = 0; j < 3; ++j)
            if (j != i)
                row += std::fabs(dot(c[i], c[j]));
        largest = std::fmax(largest, row);
    }
    return std::sqrt(largest);
}

} // namespace

void GpuEasyMeshData::SetCulling(bool on)
{
    RendererState::Get().mesh_culling = on;
}

bool GpuEasyMeshData::IsCulling()
{
    return RendererState::Get().mesh_culling;
}

GpuEasyMeshData::Counters const &GpuEasyMeshData::GetCounters()
{
    return RendererState::Get().mesh_counters;
}

GpuEasyMeshData::GpuEasyMeshData()
{
}

GpuEasyMeshData::~GpuEasyMeshData()
{
    // Slots of modes that were never added hold null, as do the declaration and buffer of a usage
    // set without a layout; delete accepts both.
    for (GpuShaderData *data : m_gdatas)
        delete data;
    m_gdatas.Clear();
    for (VertexData &vdata : m_vdatas)
    {
        delete vdata.declaration;
        delete vdata.buffer;
    }
    m_vdatas.Clear();
    delete m_ibo;
}

GpuShaderData *GpuEasyMeshData::GetShaderData(int mode) const
{
    return mode >= 0 && mode < m_gdatas.Count() ? m_gdatas[mode] : nullptr;
}

// Takes ownership of data: the destructor deletes it, or a later call that brings other data for
// the same mode. Calls on one object must pass the same unchanged mesh, since buffers that exist
// already are reused and not refilled.
void GpuEasyMeshData::AddGpuData(GpuShaderData *data, EasyMesh const &mesh)
{
    ASSERT(data);
    uint16_t const flags = data->GetUsageSet();
    if (flags & ~SupportedBits)
        NotImplemented(199, "Vertex Usage", uint16_t(flags & ~SupportedBits));

    if (flags & PositionBit)
        data->AddAttribute(data->GetInVertexName(), VertexUsage::Position, 0);
    if (flags & NormalBit)
        data->AddAttribute(data->GetInNormalName(), VertexUsage::Normal, 0);
    if (flags & ColorBit)
        data->AddAttribute(data->GetInColorName(), VertexUsage::Color, 0);
    // Both texture coordinate bits lead to a single attribute, because the four-component layouts
    // store all components as one vec4.
    if (flags & (TexCoordBit | TexCoordExtBit))
        data->AddAttribute(data->GetInTexCoordName(), VertexUsage::TexCoord, 0);

    SetupVertexData(flags, mesh);

    if (!m_ibo)
    {
        Array<uint16_t> const &indices = mesh.Indices();
        int const count = indices.Count();
        m_ibo = new IndexBuffer(2 * count);
        // When Lock gives null the copy is skipped, and the buffer is still unlocked and kept.
        if (void *out = m_ibo->Lock())
            memcpy(out, indices.Data(), sizeof(uint16_t) * (size_t)count);
        m_ibo->Unlock();
        m_indexcount = count;
        SetupBounds(mesh);
    }

    // The first call makes an empty slot for each mode; after that the count matches and the slots
    // stay as they are.
    if (m_gdatas.Count() != DefaultShaderData::ModeCount)
        for (int i = 0; i < DefaultShaderData::ModeCount; ++i)
            m_gdatas.Push(nullptr);

    int const mode = data->GetRenderMode();
    ASSERT(mode >= 0 && mode < m_gdatas.Count(), "render mode %d has no slot in the mesh", mode);
    // Adding the same object again must not delete it, as the slot is about to keep it.
    if (m_gdatas[mode] != data)
        delete m_gdatas[mode];
    m_gdatas[mode] = data;
    SetupModeDraw(*data);
}

// Resolves the attribute names once, when data is added, so that Render needs no lookup by name.
void GpuEasyMeshData::SetupModeDraw(GpuShaderData const &data)
{
    while (m_modedraws.Count() < m_gdatas.Count())
        m_modedraws.Push(ModeDraw());
    ModeDraw draw;
    VertexData const *vdata = FindVertexData(data.GetUsageSet());
    if (vdata && vdata->declaration)
    {
        // Kept as an index because a later Push may move the elements of m_vdatas, which would
        // leave a pointer dangling.
        draw.vdata = int(vdata - &m_vdatas[0]);
        uint16_t const flags = vdata->usage_set;
        int n = 0;
        // Attributes are packed from the front in the order of the declaration's fields: position
        // and texture coordinates alone take entries 0 and 1, and the other two keep their
        // defaults.
        auto add = [&](char const *name)
        {
            if (ShaderAttrib const *a = data.GetAttribute(name))
                draw.attribs[n++] = *a;
        };
        if (flags & PositionBit)
            add(data.GetInVertexName());
        if (flags & NormalBit)
            add(data.GetInNormalName());
        if (flags & ColorBit)
            add(data.GetInColorName());
        if (flags & (TexCoordBit | TexCoordExtBit))
            add(data.GetInTexCoordName());
    }
    m_modedraws[data.GetRenderMode()] = draw;
}

// The centre of the box around the vertices, and the farthest vertex from
// it: not the smallest sphere, but close for the shapes meshes have.
void GpuEasyMeshData::SetupBounds(EasyMesh const &mesh)
{
    Array<MeshVertex> const &vertices = mesh.Vertices();
    m_opaque = true;
    // Judged by the byte the GPU gets: an alpha of 1 or more counts as opaque, while 0.999 becomes
    // 254 and does not. A mesh without vertices stays opaque.
    for (MeshVertex const &v : vertices)
        m_opaque = m_opaque && ColorByte(v.color.w) == 255;
    m_center = vec3(0.f);
    m_radius = 0.f;
    if (vertices.Count() == 0)
        return;
    vec3 low = vertices[0].position, high = low;
    for (MeshVertex const &v : vertices)
    {
        vec3 const p = v.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            // An infinite radius makes MayBeVisible answer true for every model matrix, so a mesh
            // with such a vertex is never culled.
            m_radius = std::numeric_limits<float>::infinity();
            return;
        }
        low = vec3(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
        high = vec3(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
    }
    m_center = (low + high) * 0.5f;
    float largest = 0.f;
    // Squared distances are compared, so one square root at the end is enough. Two vertices at x =
    // -1 and x = 3 give the centre 1 and the radius 2.
    for (MeshVertex const &v : vertices)
        largest = std::fmax(largest, sqlength(v.position - m_center));
    m_radius = std::sqrt(largest);
}

// Errs towards true: false means the whole sphere lies beyond one plane, while true may still be
// wrong, for example for a sphere near a corner of the view volume.
bool GpuEasyMeshData::MayBeVisible(mat4 const &model) const
{
    // A projective model matrix does not move spheres to spheres.
    if (model[0].w != 0.f || model[1].w != 0.f || model[2].w != 0.f || model[3].w != 1.f)
        return true;
    vec3 const centre = (model * vec4(m_center, 1.f)).xyz();
    // Room for the rounding of the planes and of the vertex program.
    float const radius = m_radius * LargestScale(model) * 1.01f + 1e-3f;
    // Infinity or NaN, from the bounds or from the matrix, would make the plane tests meaningless,
    // so the mesh is drawn.
    if (!std::isfinite(radius) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(centre.z))
        return true;
    for (vec4 const &plane : CurrentMeshFrameState().planes)
        if (dot(plane.xyz(), centre) + plane.w < -radius)
            return false;
    return true;
}

GpuEasyMeshData::VertexData const *GpuEasyMeshData::FindVertexData(uint16_t usage_set) const
{
    for (VertexData const &vdata : m_vdatas)
        if (vdata.usage_set == usage_set)
            return &vdata;
    return nullptr;
}

// Returns the entry for usage_set, building it the first time. The reference holds only until the
// next entry is pushed.
GpuEasyMeshData::VertexData const &GpuEasyMeshData::SetupVertexData(uint16_t usage_set,
                                                                    EasyMesh const &mesh)
{
    if (VertexData const *found = FindVertexData(usage_set))
        return *found;

    if (usage_set & ~SupportedBits)
        NotImplemented(262, "Vertex Declaration", usage_set);

    VertexData vdata = { usage_set, nullptr, nullptr };
    Layout const layout = LayoutFor(usage_set);
    if (layout != Layout::None)
    {
        Array<MeshVertex> const &vertices = mesh.Vertices();
        vdata.declaration = NewDeclaration(layout);
        m_vertexcount = vertices.Count();
        vdata.buffer = new VertexBuffer(m_vertexcount * VertexSize(layout));
        if (uint8_t *out = static_cast<uint8_t *>(vdata.buffer->Lock()))
            FillVertices(layout, vertices, out);
        vdata.buffer->Unlock();
    }
    // A set without a layout is recorded too, with null pointers, so it is found next time and its
    // modes are left without a declaration.
    m_vdatas.Push(vdata);
    return m_vdatas.Last();
}

void GpuEasyMeshData::Render(mat4 const &model)
{
    int const mode = RenderMode;
    ASSERT(mode >= 0 && mode < m_gdatas.Count(), "render mode %d has no slot in the mesh", mode);
    GpuShaderData *data = m_gdatas[mode];
    if (!data)
        return;
    ModeDraw const &draw = m_modedraws[mode];
    // This mode's usage set has no vertex layout, so there is nothing to draw from.
    if (draw.vdata < 0)
        return;
    // Shader data of its own may draw without the scene's camera; only
    // what has one can be culled.
    Scene *scene = Scene::GetDefault();
    RendererState &render = RendererState::Get();
    // The scene and camera tests must come before MayBeVisible, which reaches
    // CurrentMeshFrameState and its asserts. A culled mesh leaves here before anything is bound.
    if (render.mesh_culling && scene && scene->CameraCount() > 0 && !MayBeVisible(model))
    {
        ++render.mesh_counters.culled;
        return;
    }
    VertexData const &vdata = m_vdatas[draw.vdata];

    data->GetDrawShader()->Bind();
    data->SetupShaderDatas(model);

    uint16_t const flags = vdata.usage_set;
    if (flags & ~SupportedBits)
        NotImplemented(389, "Vertex Stream", uint16_t(flags & ~SupportedBits));

    vdata.declaration->SetStream(vdata.buffer, draw.attribs[0], draw.attribs[1], draw.attribs[2],
                                 draw.attribs[3]);

    m_ibo->Bind();
    // A mesh without indices goes through the binding and unbinding but is neither drawn nor
    // counted as submitted.
    if (m_indexcount > 0)
    {
        DriverTime::Scope timed;
        // With an index buffer bound, the null pointer is an offset of 0 into it, so m_ibo must be
        // bound by now.
        glDrawElements(GL_TRIANGLES, m_indexcount, GL_UNSIGNED_SHORT, nullptr);
        ++render.mesh_counters.submitted;
    }
    m_ibo->Unbind();
    vdata.declaration->Unbind();
}

} // namespace ruk
