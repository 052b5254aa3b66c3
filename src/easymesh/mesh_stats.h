#pragma once

// Measures of a closed mesh, for checking and reporting what the mesh
// booleans and refinements produce.
//
// Threads: they only read the mesh; any thread that may read it.
//
//   if (UnpairedEdges(mesh) == 0 && EnclosedVolume(mesh) > 0)
//       ...closed and facing outwards...

#include "easymesh/easymesh.h"

namespace ruk
{

// The volume the triangles from index `first` up to `end` (-1: the end of
// the mesh) enclose, by the divergence theorem: positive when they face
// outwards.
double EnclosedVolume(EasyMesh const &mesh, int first = 0, int end = -1);

// Edges not shared by exactly two triangles once vertices closer than
// `weld` are taken as one; triangles that collapse under welding are left
// out. Zero for a watertight surface.
int UnpairedEdges(EasyMesh const &mesh, int first = 0, float weld = 0.0001f);

} // namespace ruk
