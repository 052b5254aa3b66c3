#include "gpu/rendercontext.h"

namespace ruk
{

// The values from before the context's first change of each field.
struct RenderContext::Saved
{
    bool has_viewport = false;
    bool has_clear_color = false;
    bool has_clear_depth = false;
    bool has_alpha_func = false;
    bool has_alpha_value = false;
    bool has_blend_src = false;
    bool has_blend_dst = false;
    bool has_depth_func = false;
    bool has_face_culling = false;
    bool has_polygon_mode = false;

    ibox2 viewport;
    vec4 clear_color;
    float clear_depth = 0.0f;
    AlphaFunc alpha_func = AlphaFunc::Disabled;
    float alpha_value = 0.0f;
    BlendFunc blend_src = BlendFunc::Disabled;
    BlendFunc blend_dst = BlendFunc::Disabled;
    DepthFunc depth_func = DepthFunc::Disabled;
    CullMode face_culling = CullMode::Disabled;
    PolygonMode polygon_mode = PolygonMode::Fill;
};

namespace
{

template <typename T> void SaveOnce(bool &flag, T &slot, T value)
{
    if (!flag)
    {
        slot = value;
        flag = true;
    }
}

} // namespace

RenderContext::RenderContext() : m_data(new Saved)
{
}

RenderContext::~RenderContext()
{
    Saved &s = *m_data;
    // Restoring through the filtered setters costs nothing for a value
    // that is already back in force.
    if (s.has_viewport)
        Video::SetViewport(s.viewport);
    if (s.has_clear_color)
        Video::SetClearColor(s.clear_color);
    if (s.has_clear_depth)
        Video::SetClearDepth(s.clear_depth);
    if (s.has_alpha_func)
        Video::SetAlphaFunc(s.alpha_func, s.alpha_value);
    if (s.has_blend_src)
        Video::SetBlendFunc(s.blend_src, s.blend_dst);
    if (s.has_depth_func)
        Video::SetDepthFunc(s.depth_func);
    if (s.has_face_culling)
        Video::SetFaceCulling(s.face_culling);
    if (s.has_polygon_mode)
        Video::SetPolygonMode(s.polygon_mode);
    delete m_data;
}

void RenderContext::SetViewport(ibox2 viewport)
{
    SaveOnce(m_data->has_viewport, m_data->viewport, Video::GetViewport());
    Video::SetViewport(viewport);
}

void RenderContext::SetClearColor(vec4 color)
{
    SaveOnce(m_data->has_clear_color, m_data->clear_color, Video::GetClearColor());
    Video::SetClearColor(color);
}

void RenderContext::SetClearDepth(float depth)
{
    SaveOnce(m_data->has_clear_depth, m_data->clear_depth, Video::GetClearDepth());
    Video::SetClearDepth(depth);
}

void RenderContext::SetAlphaFunc(AlphaFunc func, float alpha)
{
    SaveOnce(m_data->has_alpha_func, m_data->alpha_func, Video::GetAlphaFunc());
    SaveOnce(m_data->has_alpha_value, m_data->alpha_value, Video::GetAlphaValue());
    Video::SetAlphaFunc(func, alpha);
}

void RenderContext::SetBlendFunc(BlendFunc src, BlendFunc dst)
{
    SaveOnce(m_data->has_blend_src, m_data->blend_src, Video::GetBlendSrc());
    SaveOnce(m_data->has_blend_dst, m_data->blend_dst, Video::GetBlendDst());
    Video::SetBlendFunc(src, dst);
}

void RenderContext::SetDepthFunc(DepthFunc func)
{
    SaveOnce(m_data->has_depth_func, m_data->depth_func, Video::GetDepthFunc());
    Video::SetDepthFunc(func);
}

void RenderContext::SetFaceCulling(CullMode mode)
{
    SaveOnce(m_data->has_face_culling, m_data->face_culling, Video::GetFaceCulling());
    Video::SetFaceCulling(mode);
}

void RenderContext::SetPolygonMode(PolygonMode mode)
{
    SaveOnce(m_data->has_polygon_mode, m_data->polygon_mode, Video::GetPolygonMode());
    Video::SetPolygonMode(mode);
}

} // namespace ruk
