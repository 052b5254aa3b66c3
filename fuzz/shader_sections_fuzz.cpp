// Arbitrary bytes as a shader text: cutting it into sections and rewriting
// its GLSL sections for any driver must never crash, overrun, trip a
// sanitizer or hang, and every section must lie inside the text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gpu/shader_text.h"

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    // Shader texts are C strings with a line break put in front, as
    // Shader::Create does; an embedded NUL ends the text there.
    std::string text = "\n" + std::string(reinterpret_cast<char const *>(data), size);
    text.resize(strlen(text.c_str()));
    char *begin = &text[0];
    char *end = begin + text.size();

    ruk::Array<ruk::ShaderSection> sections = ruk::ParseShaderSections(begin);
    for (ruk::ShaderSection const &section : sections)
    {
        Check(section.name > begin && section.name <= end);
        Check(section.text >= section.name && section.text <= end);
        Check(section.name + strlen(section.name) <= end);
        Check(section.text + strlen(section.text) <= end);
    }

    for (char const *name : { "vert.glsl", "frag.glsl" })
    {
        char const *section = ruk::FindShaderSection(sections, name);
        if (!section)
            continue;
        size_t length = strlen(section);
        for (int driver : { 130, 120, 110 })
            for (bool vertex : { true, false })
            {
                ruk::String out = ruk::RewriteShaderSection(section, vertex, driver);
                // Every replacement is at least as long as what it replaces.
                Check((size_t)out.Count() >= length);
                if (driver >= 130)
                    Check(strcmp(out.C(), section) == 0);
            }
    }
    return 0;
}
