/*
 * Turns usage codes and 16-bit usage sets into readable text, the set form building on the
 * single-name lookup.
 */
#include "gpu/vertexusage.h"

namespace ruk
{

char const *VertexUsage::C() const
{
    static char const *const names[] = {
        "Position",  "BlendWeight", "BlendIndices", "Normal",   "PointSize",
        "TexCoord",  "TexCoordExt", "Tangent",      "Binormal", "TessFactor",
        "PositionT", "Color",       "Fog",          "Depth",    "Sample",
    };
    int code = (int)m_value;
    // The table follows the enumeration's order: Sample, 14, is the last named code, and Max, 15,
    // gives UNDEFINED.
    return code >= 0 && code < (int)Max ? names[code] : "UNDEFINED";
}

String VertexUsage::SetText(uint16_t set)
{
    String ret = "<";
    bool first = true;
    for (int code = 0; code < (int)Max; ++code)
    {
        if (!(set & (1u << code)))
            continue;
        if (!first)
            ret += ", ";
        ret += VertexUsage(code).C();
        first = false;
    }
    return ret + ">";
}

} // namespace ruk
