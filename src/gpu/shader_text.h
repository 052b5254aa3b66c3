#pragma once

// The text side of shaders, apart from OpenGL: cutting one text into its
// named sections, and rewriting a GLSL 1.30 section for a driver that only
// takes 1.20.
//
// Threads: any; the functions keep no state and only touch what they are
// given.
//
//   Array<ShaderSection> sections = ParseShaderSections(buf);  // buf starts with "\n"
//   char const *vert = FindShaderSection(sections, "vert.glsl");

#include "ruk/base/array.h"
#include "ruk/base/string.h"

namespace ruk
{

struct ShaderSection
{
    char const *name;
    char const *text;
};

// Finds the section headers of buf in place: a "[" right after a line
// break starts a header, every header's "]" and the line break before it
// become NULs, so names and texts are C strings pointing into buf. A
// section's text starts with the line break that ends its header line.
// Callers put a "\n" in front of the text so that a first-line header counts.
Array<ShaderSection> ParseShaderSections(char *buf);

// The text of the last section called name, or null.
char const *FindShaderSection(Array<ShaderSection> const &sections, char const *name);

// The section as a driver whose newest GLSL is driver_version takes it:
// unchanged, or with its 1.30 declarations turned into 1.20 ones.
String RewriteShaderSection(char const *text, bool vertex, int driver_version);

// The section with its "#version" line replaced by line, or with line put
// in front when it has none.
String ReplaceVersionLine(char const *text, char const *line);

} // namespace ruk
