#pragma once

// Geometric checks shared by the mesh tests.

#include <gtest/gtest.h>

#include "easymesh/easymesh.h"

namespace ruk_test
{

// Every index names an existing vertex and the index count is whole
// triangles.
::testing::AssertionResult IndicesInRange(ruk::EasyMesh const &mesh);

// Every triangle from index `first` on, wound as stored, faces away from
// `centre`: its face normal points the same way as centroid - centre.
// Degenerate triangles (zero area) are skipped.
::testing::AssertionResult FacesPointAway(ruk::EasyMesh const &mesh, ruk::vec3 centre,
                                          int first = 0);

// The face normal of triangle t (indices 3t .. 3t + 2), from the winding.
ruk::vec3 FaceNormal(ruk::EasyMesh const &mesh, int t);

// The volume enclosed by the triangles from index `first` on, positive
// when a closed surface is wound to face outwards.
float SignedVolume(ruk::EasyMesh const &mesh, int first = 0);

// Every edge (compared by corner positions, within 1e-4) of the triangles
// from index `first` on is met once in each direction: the surface is
// closed and consistently wound. Degenerate triangles are skipped.
::testing::AssertionResult Watertight(ruk::EasyMesh const &mesh, int first = 0);

// The strict form, for results that must be solids: once positions within
// 1e-5 on every axis are merged, no triangle is lower than 1e-6 (height
// over its longest edge) and every edge is run as often one way as the
// other, at most `runs` times each way (1: exactly two triangles meet).
// With `open`, edges need not be matched: the surface may have a border,
// but is still wound one way (no edge run twice the same way when runs is
// 1) and has no triangle without area.
::testing::AssertionResult ClosedSolid(ruk::EasyMesh const &mesh, int first = 0, int runs = 1,
                                       bool open = false);

// A vertex's position, normal, colour or texture pairs as text, for
// readable failures.
std::string Describe(ruk::vec3 v);

} // namespace ruk_test
