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

// How many times the triangles from `first` up to `end` wind around point
// p (the sum of the solid angles they span, over 4 pi): about 1 inside a
// closed mesh facing outwards, -1 inside one turned inside out, 0 outside.
// For a point well away from the triangles.
double WindingNumber(EasyMesh const &mesh, int first, int end, vec3 p);

// Edges not shared by exactly two triangles once vertices closer than
// `weld` are taken as one; triangles that collapse under welding are left
// out. Zero for a watertight surface.
int UnpairedEdges(EasyMesh const &mesh, int first = 0, float weld = 0.0001f);

} // namespace ruk
