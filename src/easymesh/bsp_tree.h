#pragma once

// A space-partitioning tree whose splitting planes are the triangles of one
// closed mesh: points end behind (inside) or in front of (outside) it. The
// mesh booleans build one per operand and cut the other operand's
// triangles along it.

#include <cstdint>

#include "ruk/base/array.h"
#include "ruk/base/math.h"

namespace ruk
{

struct BspTriangle
{
    int32_t id; // position of the triangle's first index in the mesh
    vec3 p[3];
};

struct BspNode
{
    vec3 origin; // first corner of the triangle that made the node
    vec3 normal; // unnormalised, see PlaneNormal
    Array<BspTriangle> triangles; // the creating triangle, then coplanar ones
    int32_t child[2] = { -1, -1 }; // back, front
    int32_t parent = -1;
};

// A corner of a cut piece. The first three are the corners of the cut
// triangle; later ones lie on the edge from source_a to source_b (numbers
// in the same list), at the fraction weight of its length from source_a.
struct CutVertex
{
    vec3 position;
    int32_t source_a = -1;
    int32_t source_b = -1;
    float weight = 0.f;
};

struct CutTriangle
{
    int32_t cls; // 0 inside the tree's mesh, 1 outside
    int32_t v[3]; // CutVertex numbers, in the cut triangle's winding
};

class BspTree
{
public:
    void AddTriangle(int id, vec3 p0, vec3 p1, vec3 p2);

    // Cuts triangle (p0, p1, p2) along the tree's triangles and classifies
    // the pieces. Both lists must be empty. Returns -1 for an empty tree,
    // 0 when the triangle stays one piece, 1 when it was cut (even if every
    // piece turned out degenerate and none was kept).
    int CutAgainst(vec3 p0, vec3 p1, vec3 p2, Array<CutVertex> &vertices,
                   Array<CutTriangle> &triangles) const;

    // -1 on the plane of the node (or no such node), 0 behind, 1 in front.
    // The test is on the direction from the node's origin, not the distance.
    int ClassifyPoint(int node, vec3 p) const;

    // The side a point ends on when walked down from the root: -1 when it
    // meets a plane it lies on, else 0 or 1.
    int WalkPoint(vec3 p) const;

    int NodeCount() const { return m_nodes.Count(); }
    BspNode const &Node(int n) const { return m_nodes[n]; }

private:
    struct Piece;

    int NewNode(int parent, int id, vec3 p0, vec3 p1, vec3 p2);
    int ClassifyPiece(vec3 p0, vec3 p1, vec3 p2) const;

    Array<BspNode> m_nodes;
};

} // namespace ruk
