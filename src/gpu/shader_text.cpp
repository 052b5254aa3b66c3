/*
 * Handles shader source as plain text, with no OpenGL calls. Parsing cuts one writable buffer into
 * sections in place, and the lookup returns pointers into that buffer. The two rewriting functions
 * leave their input alone and build a new String.
 */
#include "gpu/shader_text.h"

#include <cstdlib>
#include <cstring>

namespace ruk
{

namespace
{

// Replaces every occurrence of from in text, rescanning from the start after
// each replacement.
void ReplaceAll(String &text, char const *from, char const *to)
{
    int from_len = (int)strlen(from), to_len = (int)strlen(to);
    for (;;)
    {
        char const *found = strstr(text.C(), from);
        if (!found)
            return;
        int pos = (int)(found - text.C());
        // The tail is copied out first, because Resize cuts text off at pos and the tail would be
        // lost with it.
        String tail(text.C() + pos + from_len);
        text.Resize(pos);
        text += String(to, to_len);
        text += tail;
    }
}

} // namespace

Array<ShaderSection> ParseShaderSections(char *buf)
{
    Array<ShaderSection> sections;
    char *header = nullptr;
    // The NULs written below don't end the loop, since p moves on before the next test.
    for (char *p = buf; *p; ++p)
    {
        if (header)
        {
            if (*p == ']')
                *p = '\0';
            else if (*p == '\n' || *p == '\r')
            {
                // A section is recorded only when its header line ends, so a header at the very
                // end of the buffer, with no line break after it, yields none.
                sections.Push(ShaderSection{ header, p });
                header = nullptr;
            }
        }
        // The line break that ends a header may also start the next one
        // (an empty section), hence no "else" here.
        if (!header && (*p == '\n' || *p == '\r') && p[1] == '[')
        {
            *p = '\0';
            // For "\n[vert.glsl]" the name starts two characters after the line break; the extra
            // step skips the "[".
            header = p + 2;
            ++p;
        }
    }
    return sections;
}

char const *FindShaderSection(Array<ShaderSection> const &sections, char const *name)
{
    char const *ret = nullptr;
    for (int i = 0; i < sections.Count(); ++i)
        if (!strcmp(sections[i].name, name))
            ret = sections[i].text;
    return ret;
}

// The result is sized to the text.
String RewriteShaderSection(char const *text, bool vertex, int driver)
{
    String ret(text);
    if (driver >= 130)
        return ret;

    // GLSL treats a text without a "#version" line as 1.10.
    int source = 110;
    if (char const *v = strstr(text, "#version"))
    {
        char digits[9] = {};
        // Copies at most 8 characters into 9 zeroed ones, so the string stays terminated. From
        // "#version 130" it takes " 130" and what follows; atoi skips the space and stops at the
        // first non-digit.
        strncpy(digits, v + 8, 8);
        source = atoi(digits);
    }
    if (source <= 120 || driver > 120)
        return ret;

    // Only rewrite what looks like a program with a main().
    char const *m = strstr(text, "main");
    // Each search starts at the previous hit, and a miss passes null down the chain to the test
    // below.
    char const *open = m ? strchr(m, '(') : nullptr;
    char const *close = open ? strchr(open, ')') : nullptr;
    if (!close || !strchr(close, '{'))
        return ret;

    static char const *const table[][3] = {
        // search, vertex, fragment
        { "#version 130", "#version 120", "#version 120" },
        { "in vec2", "attribute vec2", "varying vec2" },
        { "in vec3", "attribute vec3", "varying vec3" },
        { "in vec4", "attribute vec4", "varying vec4" },
        { "in mat4", "attribute mat4", "varying mat4" },
        { "out vec2", "varying vec2", "varying vec2" },
        { "out vec3", "varying vec3", "varying vec3" },
        { "out vec4", "varying vec4", "varying vec4" },
        { "out mat4", "varying mat4", "varying mat4" },
    };
    // ReplaceAll rescans its own output, so it ends only because no replacement contains its
    // search string; new rows must keep to that. "in vec3 n" becomes "attribute vec3 n" in a
    // vertex section and "varying vec3 n" in a fragment one.
    for (auto const &row : table)
        ReplaceAll(ret, row[0], vertex ? row[1] : row[2]);
    return ret;
}

String ReplaceVersionLine(char const *text, char const *line)
{
    char const *v = strstr(text, "#version");
    if (!v)
        return String(line) + String("\n") + String(text);
    // The rest starts at the old line's own break, so line must come without one.
    char const *end = strchr(v, '\n');
    String ret;
    ret += String(text, (int)(v - text));
    ret += String(line);
    if (end)
        ret += String(end);
    return ret;
}

} // namespace ruk
