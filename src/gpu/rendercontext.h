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

// One setter per state of RUK_RENDER_STATES (gpu/video.h), saving the
// state before its first change; destruction restores what was saved, in
// the table's order, through the Video setters.
class RenderContext
{
public:
    RenderContext();
    ~RenderContext();

    RenderContext(RenderContext const &) = delete;
    RenderContext &operator=(RenderContext const &) = delete;

#define RUK_CONTEXT_STATE(Name, field, Type) void Set##Name(Type value);
    RUK_RENDER_STATES(RUK_CONTEXT_STATE)
#undef RUK_CONTEXT_STATE

    // The spellings Video has for the two-value states and texture units.
    void SetAlphaFunc(AlphaFunc func, float alpha)
    {
        SetAlphaTest({ func, alpha });
    }
    void SetBlendFunc(BlendFunc src, BlendFunc dst)
    {
        SetBlend({ src, dst });
    }
    void SetTexture(int unit, uint32_t name);

private:
    struct Saved;
    Saved *m_data;
};

} // namespace ruk
