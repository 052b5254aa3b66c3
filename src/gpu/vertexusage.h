#pragma once

// What a vertex attribute means. Usage sets are 16-bit masks with bit
// (1 << code) per usage.
//
// Threads: plain values, any thread.

#include <cstdint>

#include "ruk/base/string.h"

namespace ruk
{

struct VertexUsage
{
    enum Value : uint8_t
    {
        Position = 0,
        BlendWeight,
        BlendIndices,
        Normal,
        PointSize,
        TexCoord,
        TexCoordExt,
        Tangent,
        Binormal,
        TessFactor,
        PositionT,
        Color,
        Fog,
        Depth,
        Sample,
        Max,
    };

    constexpr VertexUsage(Value v) : m_value(v) {}
    constexpr explicit VertexUsage(int code) : m_value(Value(code)) {}
    constexpr operator Value() const { return m_value; }

    // "Position", "Normal", ... or "UNDEFINED" for an unknown code.
    char const *C() const;

    // "<Position, Normal, Color>" for the set 0x0809; bits 0 to 14.
    static String SetText(uint16_t set);

private:
    Value m_value;
};

} // namespace ruk
