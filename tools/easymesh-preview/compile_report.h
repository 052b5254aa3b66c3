#pragma once

#include <string>

namespace ruk
{
class EasyMesh;
}

namespace preview
{

struct CompileReport
{
    bool ok = false;           // the script compiled and the mesh is whole
    bool syntax_error = false; // the engine reported a syntax error
    int column = 0;            // its column (the engine counts from 1)
    bool vertex_limit = false; // an operation stopped at the vertex limit
    bool gave_up = false;      // a boolean operation ran out of its budget
    std::string log;           // every line the engine logged meanwhile
};

// Runs EasyMesh::Compile on the script while keeping what the engine logs
// (its lines still reach standard error unchanged, right after the call),
// and reads the syntax error's column from the engine's own error line.
CompileReport CompileScript(ruk::EasyMesh &mesh, std::string const &script);

// The script's text with a caret under the byte at `column` (1-based, as
// the engine counts: every byte, newlines included, is one column). A
// multi-line script shows the line that holds the column, named by its
// number. Bytes a terminal would not show one-to-one are shown as '?', so
// the caret stays aligned.
std::string CaretDisplay(std::string const &script, std::string const &name, int column);

} // namespace preview
