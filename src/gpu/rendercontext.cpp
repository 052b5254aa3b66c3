/*
 * Expands the RUK_RENDER_STATES table into a saved copy, a restoring step and a setter for each
 * render state. A setter takes its copy from Video before it forwards the first change, and the
 * destructor hands the copies back through the Video setters.
 */
#include "gpu/rendercontext.h"

#include "ruk/base/assert.h"

namespace ruk
{

// The values from before the context's first change of each state.
struct RenderContext::Saved
{
// The flag marks a copy as taken; the value alone could not, since a saved state may equal the
// initial one.
#define RUK_SAVED_STATE(Name, field, Type)                                                         \
    bool has_##field = false;                                                                      \
    Type field{};
    RUK_RENDER_STATES(RUK_SAVED_STATE)
#undef RUK_SAVED_STATE
};

RenderContext::RenderContext() : m_data(new Saved)
{
}

RenderContext::~RenderContext()
{
    // A state changed directly through Video, and not through this context, has no flag set and is
    // left as it is.
    Saved &s = *m_data;
    // Restoring through the filtered setters costs nothing for a value
    // that is already back in force.
#define RUK_RESTORE_STATE(Name, field, Type)                                                       \
    if (s.has_##field)                                                                             \
        Video::Set##Name(s.field);
    RUK_RENDER_STATES(RUK_RESTORE_STATE)
#undef RUK_RESTORE_STATE
    delete m_data;
}

// The read must come before Video's setter, or the new value would be saved. With A in force,
// setting B saves A, setting C keeps that copy, and destruction sets A again.
#define RUK_CONTEXT_STATE(Name, field, Type)                                                       \
    void RenderContext::Set##Name(Type value)                                                      \
    {                                                                                              \
        if (!m_data->has_##field)                                                                  \
        {                                                                                          \
            m_data->field = Video::Get##Name();                                                    \
            m_data->has_##field = true;                                                            \
        }                                                                                          \
        Video::Set##Name(value);                                                                   \
    }
RUK_RENDER_STATES(RUK_CONTEXT_STATE)
#undef RUK_CONTEXT_STATE

void RenderContext::SetTexture(int unit, uint32_t name)
{
    // The else branch below takes whatever is not unit 0, so a third unit would end up in
    // SetTexture1.
    static_assert(Video::TextureUnits == 2, "one setter per texture unit");
    ASSERT(unit >= 0 && unit < Video::TextureUnits, "texture unit %d out of range", unit);
    if (unit == 0)
        SetTexture0(name);
    else
        SetTexture1(name);
}

} // namespace ruk
