/*
 * Builds the patterns that death tests match against the error output. AssertLine and
 * AssertMessage look up the assertion's line number in the source when the test runs, so moved
 * lines need no edits here, and Literal escapes the finished message for use as a regular
 * expression.
 */
#include "support/death.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace ruk_test
{

std::string Literal(std::string const &text)
{
    std::string out;
    for (char c : text)
    {
        if (strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

int SourceLine(char const *file, char const *needle, int occurrence)
{
    std::ifstream in(std::string(RUK_SOURCE_DIR) + file);
    std::string line;
    // The count drops only on matching lines: with occurrence 2 the first match leaves 1 and the
    // second reaches 0.
    for (int n = 1; std::getline(in, line); ++n)
        if (line.find(needle) != std::string::npos && --occurrence == 0)
            return n;
    fprintf(stderr, "no line with \"%s\" in %s\n", needle, file);
    abort();
}

namespace
{

std::string WithoutExtension(std::string file)
{
    size_t dot = file.rfind('.');
    size_t slash = file.rfind('/');
    // A dot before the last slash belongs to a directory name and stays; "gpu/shader.cpp" becomes
    // "gpu/shader".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        file.erase(dot);
    return file;
}

std::string Prefix(char const *file, int line)
{
    return "ERROR: assertion at " + WithoutExtension(file) + ":" + std::to_string(line) + ": ";
}

} // namespace

std::string AssertLine(char const *file, char const *text, int occurrence)
{
    std::string needle = std::string("ASSERT(") + text;
    return Literal(Prefix(file, SourceLine(file, needle.c_str(), occurrence)) + text + "\n");
}

std::string AssertMessage(char const *file, char const *needle, std::string const &message,
                          int occurrence)
{
    return Literal(Prefix(file, SourceLine(file, needle, occurrence)) + message + "\n");
}

} // namespace ruk_test
