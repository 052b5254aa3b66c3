#pragma once

// Writes a compiled EasyMesh as a model file for other programs, through
// Assimp: OBJ (.obj, with its .mtl beside it), binary STL (.stl), PLY
// (.ply, as text: Assimp 5.2 writes binary PLY colours as floats under a
// header that declares bytes) and binary glTF 2.0 (.glb), chosen by the
// file name's extension. Positions and
// triangles always; vertex normals in OBJ, PLY and glTF; vertex colours in
// OBJ, PLY and glTF (STL has neither: its normals are per facet). Any
// thread.
//
//   std::string error;
//   if (!preview::ExportMesh(mesh, "shape.glb", &error))
//       fprintf(stderr, "%s\n", error.c_str());

#include <string>

namespace ruk
{
class EasyMesh;
}

namespace preview
{

// The Assimp exporter of a file name ("obj", "stlb", "ply", "glb2"), or
// null when the extension is none of the four.
char const *ExportFormatFor(std::string const &path);

// The extensions ExportMesh takes, for messages.
char const *ExportExtensions();

// False, with *error saying why, when the mesh is empty, the format is
// unknown or the file cannot be written.
bool ExportMesh(ruk::EasyMesh const &mesh, std::string const &path, std::string *error);

} // namespace preview
