#pragma once

// Scoped render state: change state through a RenderContext and every value
// it touched goes back, on destruction, to what it was before the context
// first changed it. Contexts nest; each restores to what it saw.
//
// Threads: the main thread only, after Video::Setup, like Video itself;
// a context lives within one scope of one draw tick.
//
//   {
//       RenderContext rc;
//       rc.SetDepthFunc(DepthFunc::Disabled);
//       rc.SetBlendFunc(BlendFunc::One, BlendFunc::One);
//       ...draw...
//   }   // depth test and blending are back to what they were

#include "gpu/video.h"

namespace ruk
{

class RenderContext
{
public:
    RenderContext();
    ~RenderContext();

    RenderContext(RenderContext const &) = delete;
    RenderContext &operator=(RenderContext const &) = delete;

    void SetViewport(ibox2 viewport);
    void SetClearColor(vec4 color);
    void SetClearDepth(float depth);
    void SetAlphaFunc(AlphaFunc func, float alpha);
    void SetBlendFunc(BlendFunc src, BlendFunc dst);
    void SetDepthFunc(DepthFunc func);
    void SetFaceCulling(CullMode mode);
    void SetPolygonMode(PolygonMode mode);

private:
    struct Saved;
    Saved *m_data;
};

} // namespace ruk
