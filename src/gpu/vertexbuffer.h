#pragma once

// Vertex data for OpenGL: buffers holding a CPU copy of their bytes plus the
// GL buffer they upload to, and declarations describing how the bytes of one
// or two streams are laid out. Binding a declaration pairs its elements
// with shader attributes by usage; there are no vertex array objects, so
// every draw binds and unbinds.
//
// Threads: the main thread, where OpenGL is called; a buffer may be
// deleted on any thread (its GL buffer then goes at the main thread's next
// frame, gpu/deferred_release.h).
//
//   VertexDeclaration decl(VertexStream<vec3, vec2>(VertexUsage::Position, VertexUsage::TexCoord));
//   VertexBuffer vbo(6 * sizeof(vec3) + 6 * sizeof(vec2));
//   memcpy(vbo.Lock(), data, vbo.GetSize());
//   vbo.Unlock();
//   decl.SetStream(&vbo, position_attrib, texcoord_attrib);
//   decl.DrawElements(MeshPrimitive::Triangles, 2);
//   decl.Unbind();

#include <cstdint>

#include "gpu/shader.h"
#include "gpu/vertexusage.h"
#include "ruk/base/vector.h"

namespace ruk
{

// Component type codes as stored in streams and declarations.
namespace VertexType
{
enum : uint8_t
{
    None = 0,
    Float = 5,  // 5..8: 1 to 4 floats
    Double = 9, // 9..12
    Byte = 13,  // 13..16
    UByte = 17, // 17..20; 20 is a packed byte colour
    Short = 21,
    UShort = 25,
    Int = 29,
    UInt = 33, // 33..36
    Last = 36,
};
} // namespace VertexType

// The type code of a component's C++ value type.
template <typename T> struct VertexTypeCode;
template <> struct VertexTypeCode<float>
{
    static constexpr uint8_t value = 5;
};
template <> struct VertexTypeCode<vec2>
{
    static constexpr uint8_t value = 6;
};
template <> struct VertexTypeCode<vec3>
{
    static constexpr uint8_t value = 7;
};
template <> struct VertexTypeCode<vec4>
{
    static constexpr uint8_t value = 8;
};
template <> struct VertexTypeCode<double>
{
    static constexpr uint8_t value = 9;
};
template <> struct VertexTypeCode<int8_t>
{
    static constexpr uint8_t value = 13;
};
template <> struct VertexTypeCode<uint8_t>
{
    static constexpr uint8_t value = 17;
};
template <> struct VertexTypeCode<u8vec4>
{
    static constexpr uint8_t value = 20;
};
template <> struct VertexTypeCode<int16_t>
{
    static constexpr uint8_t value = 21;
};
template <> struct VertexTypeCode<uint16_t>
{
    static constexpr uint8_t value = 25;
};
template <> struct VertexTypeCode<int32_t>
{
    static constexpr uint8_t value = 29;
};
template <> struct VertexTypeCode<ivec2>
{
    static constexpr uint8_t value = 30;
};
template <> struct VertexTypeCode<uint32_t>
{
    static constexpr uint8_t value = 33;
};

// The layout of one stream: up to 12 components in order.
class VertexStreamBase
{
public:
    static int const MAX_COMPONENTS = 12;

    struct Component
    {
        uint8_t m_type;
        uint8_t m_usage;
        uint8_t m_size;
    };

    // Appends a component; size is the byte size of its value.
    void AddComponent(uint8_t type, VertexUsage usage, uint8_t size);

    // Number of components, up to the first one of size 0.
    int Count() const;
    Component const &Get(int i) const { return m_components[i]; }

protected:
    // A final slot of size 0 always ends the list.
    Component m_components[MAX_COMPONENTS + 1] = {};
};

// VertexStream<vec3, u8vec4>(VertexUsage::Position, VertexUsage::Color)
template <typename... T> class VertexStream : public VertexStreamBase
{
public:
    template <typename... U> explicit VertexStream(U... usages)
    {
        static_assert(sizeof...(T) <= MAX_COMPONENTS, "a stream has room for 12 components");
        (AddComponent(VertexTypeCode<T>::value, VertexUsage(usages), (uint8_t)sizeof(T)), ...);
    }
};

class VertexBuffer
{
public:
    // size bytes of CPU memory and a GL buffer; nothing at all for size 0.
    explicit VertexBuffer(int size);
    ~VertexBuffer();

    VertexBuffer(VertexBuffer const &) = delete;
    VertexBuffer &operator=(VertexBuffer const &) = delete;

    // The CPU copy to fill (null for size 0); Unlock uploads it as static data.
    void *Lock();
    void Unlock();

    int GetSize() const;

private:
    friend class VertexDeclaration;
    struct Data;
    Data *m_data;
};

// 16-bit indices.
class IndexBuffer
{
public:
    explicit IndexBuffer(int size);
    ~IndexBuffer();

    IndexBuffer(IndexBuffer const &) = delete;
    IndexBuffer &operator=(IndexBuffer const &) = delete;

    void *Lock();
    // Uploads, and leaves the buffer bound.
    void Unlock();
    void Bind();
    void Unbind();

    int GetSize() const;

private:
    struct Data;
    Data *m_data;
};

enum class MeshPrimitive
{
    Triangles,
    Lines,
};

class VertexDeclaration
{
public:
    static int const MAX_ELEMENTS = 13;

    struct Element
    {
        uint8_t m_type;
        uint8_t m_stream;
        uint8_t m_usage;
        uint8_t m_size;
        int32_t m_location; // bound by the last SetStream, -1 when none
    };

    // Streams are numbered in argument order; an empty second one is skipped.
    explicit VertexDeclaration(VertexStreamBase const &s1,
                               VertexStreamBase const &s2 = VertexStreamBase());

    // Binds buf and points each attribute (up to the first end marker) at the
    // element with its usage and usage index, within that element's stream.
    // Does nothing for an empty buffer.
    void SetStream(VertexBuffer *buf, ShaderAttrib a1 = ShaderAttrib(),
                   ShaderAttrib a2 = ShaderAttrib(), ShaderAttrib a3 = ShaderAttrib(),
                   ShaderAttrib a4 = ShaderAttrib(), ShaderAttrib a5 = ShaderAttrib(),
                   ShaderAttrib a6 = ShaderAttrib(), ShaderAttrib a7 = ShaderAttrib(),
                   ShaderAttrib a8 = ShaderAttrib(), ShaderAttrib a9 = ShaderAttrib(),
                   ShaderAttrib a10 = ShaderAttrib(), ShaderAttrib a11 = ShaderAttrib(),
                   ShaderAttrib a12 = ShaderAttrib());

    // Disables every attribute array SetStream enabled, each location once.
    void Unbind();

    // Non-indexed drawing from vertex 0: count triangles or lines.
    void DrawElements(MeshPrimitive type, int count);

    int GetElementCount() const { return m_count; }
    Element const &GetElement(int i) const;

private:
    void AddStream(VertexStreamBase const &s);

    Element m_elements[MAX_ELEMENTS];
    int m_count = 0;
};

} // namespace ruk
