/*
 * Keeps vertex and index data in a CPU copy and an OpenGL buffer, and describes how vertices are
 * laid out. A caller fills the memory from Lock, and Unlock uploads all of it. A declaration
 * flattens its streams into one element list; SetStream then matches shader attributes to elements
 * and derives their strides and offsets. Unbind undoes that after the draw, using the locations
 * SetStream stored in the elements.
 */
#include "gpu/vertexbuffer.h"

#include <GL/glew.h>
#include <cstdlib>

#include "gpu/deferred_release.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

struct TypeInfo
{
    int components;
    GLenum type; // 0: no OpenGL mapping
};

// From 5 on, codes come in runs of four per OpenGL type, for 1 to 4 components. Code 5 is one
// float; code 18 gives 13 % 4 + 1 = 2 components of group 13 / 4 = 3, unsigned bytes. Codes
// outside the range get type 0.
TypeInfo GetTypeInfo(int code)
{
    static GLenum const groups[] = { GL_FLOAT, GL_DOUBLE,         GL_BYTE, GL_UNSIGNED_BYTE,
                                     GL_SHORT, GL_UNSIGNED_SHORT, GL_INT,  GL_UNSIGNED_INT };
    if (code < 5 || code > VertexType::Last)
        return TypeInfo{ 0, 0 };
    return TypeInfo{ (code - 5) % 4 + 1, groups[(code - 5) / 4] };
}

} // namespace

void VertexStreamBase::AddComponent(uint8_t type, VertexUsage usage, uint8_t size)
{
    int n = Count();
    ASSERT(n < MAX_COMPONENTS, "a vertex stream has room for %d components", MAX_COMPONENTS);
    m_components[n] = Component{ type, (uint8_t)usage, size };
}

// A size of 0 marks the end of the list, so a component needs a nonzero size to be counted, and
// AddComponent writes into the first slot with size 0.
int VertexStreamBase::Count() const
{
    int n = 0;
    while (n < MAX_COMPONENTS && m_components[n].m_size)
        ++n;
    return n;
}

// Both buffers share the record layout.
struct VertexBuffer::Data
{
    int size;
    GLuint name;
    // Kept after an upload, so a later Lock sees the previous contents and can change part of
    // them.
    uint8_t *memory;
};

struct IndexBuffer::Data
{
    int size;
    GLuint name;
    uint8_t *memory;
};

// Size 0 makes neither an OpenGL name nor memory: Lock then returns null, and Unlock and the
// destructor skip their OpenGL work.
VertexBuffer::VertexBuffer(int size) : m_data(new Data{ size, 0, nullptr })
{
    ASSERT(size >= 0);
    if (size > 0)
    {
        glGenBuffers(1, &m_data->name);
        // The memory starts uninitialised, and Unlock uploads the full size, so the caller fills
        // all of it first.
        m_data->memory = (uint8_t *)malloc((size_t)size);
    }
}

VertexBuffer::~VertexBuffer()
{
    if (m_data->size > 0)
    {
        // Goes through the deferred release because the destructor may run away from the OpenGL
        // thread, where the name can't be deleted at once.
        ReleaseBuffer(m_data->name);
        free(m_data->memory);
    }
    delete m_data;
}

void *VertexBuffer::Lock()
{
    return m_data->memory;
}

void VertexBuffer::Unlock()
{
    if (m_data->size <= 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_data->name);
    glBufferData(GL_ARRAY_BUFFER, m_data->size, m_data->memory, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int VertexBuffer::GetSize() const
{
    return m_data->size;
}

IndexBuffer::IndexBuffer(int size) : m_data(new Data{ size, 0, nullptr })
{
    ASSERT(size >= 0);
    if (size > 0)
    {
        glGenBuffers(1, &m_data->name);
        m_data->memory = (uint8_t *)malloc((size_t)size);
    }
}

IndexBuffer::~IndexBuffer()
{
    if (m_data->size > 0)
    {
        ReleaseBuffer(m_data->name);
        free(m_data->memory);
    }
    delete m_data;
}

void *IndexBuffer::Lock()
{
    return m_data->memory;
}

void IndexBuffer::Unlock()
{
    if (m_data->size <= 0)
        return;
    // Unlike VertexBuffer::Unlock, this leaves the buffer bound after the upload.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_data->name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_data->size, m_data->memory, GL_STATIC_DRAW);
}

void IndexBuffer::Bind()
{
    if (m_data->size > 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_data->name);
}

void IndexBuffer::Unbind()
{
    if (m_data->size > 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

int IndexBuffer::GetSize() const
{
    return m_data->size;
}

VertexDeclaration::VertexDeclaration(VertexStreamBase const &s1, VertexStreamBase const &s2)
{
    AddStream(s1);
    AddStream(s2);
}

void VertexDeclaration::AddStream(VertexStreamBase const &s)
{
    int n = s.Count();
    if (!n)
        return;
    // One more than the last element's stream, so an empty stream uses up no number and the
    // elements of one stream stay next to each other.
    uint8_t stream = m_count ? (uint8_t)(m_elements[m_count - 1].m_stream + 1) : 0;
    for (int i = 0; i < n; ++i)
    {
        ASSERT(m_count < MAX_ELEMENTS, "a vertex declaration has room for %d elements",
               MAX_ELEMENTS);
        VertexStreamBase::Component const &c = s.Get(i);
        // Location -1 means not bound to an attribute; SetStream fills it in and Unbind resets it.
        m_elements[m_count++] = Element{ c.m_type, stream, c.m_usage, c.m_size, -1 };
    }
}

VertexDeclaration::Element const &VertexDeclaration::GetElement(int i) const
{
    ASSERT(i >= 0 && i < m_count);
    return m_elements[i];
}

void VertexDeclaration::SetStream(VertexBuffer *buf, ShaderAttrib a1, ShaderAttrib a2,
                                  ShaderAttrib a3, ShaderAttrib a4, ShaderAttrib a5,
                                  ShaderAttrib a6, ShaderAttrib a7, ShaderAttrib a8,
                                  ShaderAttrib a9, ShaderAttrib a10, ShaderAttrib a11,
                                  ShaderAttrib a12)
{
    ASSERT(buf);
    if (buf->m_data->size <= 0)
        return;

    // Must come before the attribute calls: each pointer call records the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, buf->m_data->name);

    ShaderAttrib const attribs[] = { a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12 };
    for (ShaderAttrib const &attr : attribs)
    {
        // The first default-constructed argument ends the list; later ones are not looked at.
        if (attr.IsEnd())
            break;
        int usage = (int)attr.GetUsage(), index = attr.GetIndex();
        GLint location = attr.GetLocation();

        glEnableVertexAttribArray((GLuint)location);

        // The (index + 1)-th element with this usage.
        int found = -1;
        // seen goes up only on elements of the right usage, because && skips it otherwise. With
        // that usage at elements 2 and 4, index 1 finds element 4.
        for (int i = 0, seen = 0; i < m_count; ++i)
            if (m_elements[i].m_usage == usage && seen++ == index)
            {
                found = i;
                break;
            }
        if (found < 0)
        {
            Log::Error("stream #%d with usage %x not found in declaration\n", index, usage);
            found = 0;
        }
        // An empty declaration has no element 0 to fall back on.
        if (found >= m_count)
            continue;

        Element &e = m_elements[found];
        int stride = 0, offset = 0;
        // Elements of a stream are taken as packed in order with no gaps. For sizes 12, 12 and 8
        // in one stream, the third element gets offset 24 and stride 32. Other streams don't
        // count.
        for (int i = 0; i < m_count; ++i)
            if (m_elements[i].m_stream == e.m_stream)
            {
                if (i < found)
                    offset += m_elements[i].m_size;
                stride += m_elements[i].m_size;
            }
        e.m_location = location;

        TypeInfo t = GetTypeInfo(e.m_type);
        // With a buffer bound, OpenGL takes this argument as a byte offset into it, not as an
        // address.
        void const *pointer = (void const *)(intptr_t)offset;
        switch (t.type)
        {
        case GL_FLOAT:
        case GL_DOUBLE:
            glVertexAttribPointer((GLuint)location, t.components, t.type, GL_FALSE, stride,
                                  pointer);
            break;
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            // Normalised, so a packed byte colour arrives in 0..1.
            glVertexAttribPointer((GLuint)location, t.components, t.type, GL_TRUE, stride, pointer);
            break;
        default:
            // The integer call hands the shader true integers. The fallback converts without
            // normalising, so a short of 300 arrives as 300.0.
            if (HasIntegerAttributes())
                glVertexAttribIPointer((GLuint)location, t.components, t.type, stride, pointer);
            else
                glVertexAttribPointer((GLuint)location, t.components, t.type, GL_FALSE, stride,
                                      pointer);
            break;
        }
    }
}

void VertexDeclaration::Unbind()
{
    for (int i = 0; i < m_count; ++i)
    {
        int location = m_elements[i].m_location;
        if (location < 0)
            continue;
        // Several elements may hold the same location, for instance when missing attributes fell
        // back to 0. Clearing the later ones here means the location is disabled once.
        for (int j = i + 1; j < m_count; ++j)
            if (m_elements[j].m_location == location)
                m_elements[j].m_location = -1;
        glDisableVertexAttribArray((GLuint)location);
        m_elements[i].m_location = -1;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// count is in primitives, not vertices: 10 triangles draw 30 vertices and 10 lines draw 20,
// starting at vertex 0. A count of 0 or less draws nothing.
void VertexDeclaration::DrawElements(MeshPrimitive type, int count)
{
    switch (type)
    {
    case MeshPrimitive::Triangles:
        if (count * 3 > 0)
            glDrawArrays(GL_TRIANGLES, 0, count * 3);
        break;
    case MeshPrimitive::Lines:
        if (count * 2 > 0)
            glDrawArrays(GL_LINES, 0, count * 2);
        break;
    }
}

} // namespace ruk
