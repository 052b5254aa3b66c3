#pragma once

// A space-partitioning tree whose splitting planes are the triangles of one
// closed mesh: points end behind (inside) or in front of (outside) it. The
// mesh booleans build one per operand and cut the other operand's
// triangles along it.
//
// Threads: a tree has no shared state; one thread at a time per tree, and
// trees on different threads at once.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "easymesh/csg/bounding_box.h"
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
    vec3 origin;                   // first corner of the triangle that made the node
    vec3 normal;                   // unnormalised, see PlaneNormal
    Array<BspTriangle> triangles;  // the creating triangle, then coplanar ones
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
    // 0 inside the tree's mesh, 1 outside; 2 in its surface facing the same
    // way as it, 3 in its surface facing the other way.
    int32_t cls;
    int32_t v[3]; // CutVertex numbers, in the cut triangle's winding
};

class BspTree
{
public:
    // skip_blocks false walks every node one by one: the same results,
    // slower; there to check the shortcut against.
    explicit BspTree(bool skip_blocks = true) : m_skip_blocks(skip_blocks) {}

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

    // Overlapping or self-crossing operands can break pieces apart without
    // end, so building, cutting and classifying share a budget. It counts
    // steps of roughly equal time (6 to 16 ns each on a current desktop
    // core): a bound test of one point against a block, a node visited by
    // a walk; the dearer operations count as several (the COST_ constants
    // below). Once it is spent, AddTriangle and CutAgainst return at once
    // and the results of the tree must not be used. The limit is WorkLimit
    // unless LimitWork sets another (a boolean shares what is left of its
    // budget between its two trees and the stitch).
#ifdef RUK_FUZZ_SMALL_MESHES
    static constexpr int64_t WorkLimit = 24000000 / 16; // as the vertex limit
#else
    static constexpr int64_t WorkLimit = 24000000;
#endif
    void LimitWork(int64_t limit)
    {
        m_limit = limit;
    }

    // For a closed mesh every point away from it lies on one side, outside
    // (1) or, turned inside out, inside (0): a triangle apart from the
    // tree's bounds then takes that class without walking the tree. -1,
    // the default, walks it.
    void SetFarSide(int side)
    {
        m_far_side = side;
    }
    // Builds the tree only for the part of space inside the box lo..hi:
    // six walls first, facing in, behind which nothing is inserted and
    // every point takes the far side. Triangles are then inserted clipped
    // to the box, so each cell within it is still bounded by the mesh's
    // own faces and takes its class from them: the tree cuts and classifies
    // whatever lies well inside the box exactly as the whole tree would,
    // for a fraction of its nodes. Needs SetFarSide first, and a closed
    // mesh. Bounds are those of the whole mesh, for the apart test.
    void ConfineTo(vec3 lo, vec3 hi, vec3 mesh_lo, vec3 mesh_hi);
    // The class of the whole box when no triangle reached inside it
    // (HasFaces false): the box then lies on one side of the mesh.
    void SetEmptyBoxSide(int side)
    {
        m_box_side = side;
    }
    // Whether a triangle reached the inside of the walls (when confined).
    bool HasFaces() const
    {
        return m_nodes.Count() > m_walls;
    }
    bool Exhausted() const
    {
        return m_work > m_limit;
    }
    int64_t Work() const
    {
        return m_work;
    }

    int NodeCount() const
    {
        return m_nodes.Count();
    }
    BspNode const &Node(int n) const
    {
        return m_nodes[n];
    }

private:
    // What the budget charges, in steps of about one bound test of a point
    // (Behind). Measured on fuzzed and ordinary operands alike; a node that
    // starts a run of its own is dear mostly for the memory it takes.
    static constexpr int64_t COST_INSERT_STEP = 3;    // a fragment being added meets a node
    static constexpr int64_t COST_CUT_STEP = 8;       // a piece being cut meets a node
    static constexpr int64_t COST_TRIANGLE_TEST = 32; // against one of a node's triangles
    static constexpr int64_t COST_NEW_NODE = 30;
    static constexpr int64_t COST_NEW_RUN = 150; // on top of the node's
    static constexpr int64_t COST_WALK = 1;      // a node visited classifying a point

    // Inserting (AddTriangle): a fragment of the triangle on its way down,
    // and an empty child slot one reached.
    struct Fragment
    {
        int node;
        vec3 q[3];
    };
    struct Slot
    {
        int side, node;
    };
    void GrowBounds(vec3 p0, vec3 p1, vec3 p2);
    // False once the budget is spent.
    bool FindSlots(BspTriangle const &t, Array<Slot> &slots);
    void StoreInPlane(int node, BspTriangle const &t);
    void NoteSlot(int node, int side, Array<Slot> &slots) const;
    void Send(int node, int side, vec3 a, vec3 b, vec3 c, Array<Fragment> &stack,
              Array<Slot> &slots) const;
    void SplitFragment(Fragment const &f, int const side[3], Array<Fragment> &stack,
                       Array<Slot> &slots) const;

    // Cutting (CutAgainst, bsp_cut.cpp).
    struct Piece;
    struct Cutting;
    bool FarFromMesh(vec3 p0, vec3 p1, vec3 p2) const;
    // Takes the piece on top of the stack one node further.
    void StepPiece(Cutting &cut) const;
    bool FindChord(int node, vec3 const q[3], vec3 cross_at[2], int edge[2]) const;
    void SplitPiece(Cutting &cut, int node, int const side[3], vec3 const cross_at[2],
                    int const edge[2]) const;

    // Closed meshes make long runs of back children (a convex part is one
    // run), which every point inside walks in full. Runs are cut into
    // aligned blocks of 4, 16, 64, ... nodes, each bounded by a cone that
    // holds its plane normals and an apex behind all its planes; a point
    // the bound puts clearly behind every plane of a block passes the block
    // in one test. The bound errs only towards "not sure", so walks end
    // exactly where they would node by node.
    static constexpr int LEVELS = 6;
    struct Block
    {
        double apex[3], axis[3];
        double cos_spread, sin_spread; // of the normals around axis
        double depth;                  // of the apex behind the nearest plane
        double reach;                  // farthest node origin from the apex
        double inv_min_normal;         // 1 / the shortest normal
        bool usable;
    };
    struct Run
    {
        std::vector<int32_t> nodes;
        std::vector<Block> blocks[LEVELS]; // level l: blocks of 4^(l+1) nodes
    };

    // What every walk reads of a node, kept together. A wall's back is
    // sealed: nothing grows there, and a point there is on the far side.
    struct Plane
    {
        vec3 origin, normal;
        int32_t child[2];
        bool wall;
    };
    // The side a walk ends on at an empty child slot.
    int LeafSide(Plane const &plane, int side) const
    {
        return !plane.wall ? side : side == 0 ? m_far_side : m_box_side;
    }
    static int Side(Plane const &plane, vec3 p);
    // The side of the node's plane alone, without the tolerance: -1 only
    // exactly on it (or at its origin).
    int ExactSide(int node, vec3 p) const;
    // A walk from the root, with the tolerance or with exact sides; met is
    // the node whose plane ended it when the result is -1.
    int Walk(vec3 p, bool exact, int &met) const;

    struct PointKey
    {
        uint32_t bits[3];
        bool operator==(PointKey const &k) const
        {
            return bits[0] == k.bits[0] && bits[1] == k.bits[1] && bits[2] == k.bits[2];
        }
    };
    struct PointHash
    {
        size_t operator()(PointKey const &k) const
        {
            uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
            h ^= (h >> 29) + k.bits[1] * 0xC2B2AE3D27D4EB4Full;
            h ^= (h >> 31) + k.bits[2] * 0x165667B19E3779F9ull;
            return (size_t)(h ^ (h >> 32));
        }
    };

    // Bounds, grown by what the intersection tests tolerate: of each
    // node's triangles, and of all triangles of the subtree under it. A
    // piece that stays clear of a subtree's bounds cannot be cut there, so
    // its visit of the subtree is over at once.
    static BoundingBox BoxOf(vec3 const *p, int count);
    void PrepareBoxes() const;
    mutable std::vector<BoundingBox> m_own_box, m_subtree_box; // per node, once complete

    int NewNode(int parent, int side, int id, vec3 p0, vec3 p1, vec3 p2);
    int ClassifyPiece(vec3 p0, vec3 p1, vec3 p2) const;
    // For a point that lies on planes: follow both sides of each such plane
    // and compare. Bit 0: reached the back (inside), bit 1: the front; 0
    // when the budget of nodes ran out.
    int SidesFrom(int node, vec3 p, int &budget) const;
    int ClassifyInPlane(vec3 p, vec3 facing) const;
    Block MakeBlock(Run const &run, int first, int count) const;
    // Whether every point is clearly behind every plane of the block. A
    // ball around the points, when given, is tried first; tested: how
    // many balls and points it looked at.
    struct Ball
    {
        double centre[3], radius;
    };
    static Ball BallAround(vec3 const *points, int count);
    static bool BallBehind(Block const &b, double const p[3], double radius);
    static bool Behind(Block const &b, Ball const *ball, vec3 const *points, int count,
                       int &tested);

    // The node at which a walk of these points, standing at node, first has
    // to look at a plane; node itself when no block can be passed.
    int SkipBehind(int node, vec3 const *points, int count) const;

    // Whether the points lie well inside the walls of ConfineTo, where each
    // wall would send them to its front: walks, cuts and insertions of
    // such points start past the walls, at the front slot of the last.
    bool WellInside(vec3 const *points, int count) const;

    // Spends steps of the budget; false once it is spent.
    bool Spend(int64_t steps) const
    {
        return (m_work += steps) <= m_limit;
    }

    bool m_skip_blocks;
    mutable int64_t m_work = 0;
    int64_t m_limit = WorkLimit;
    int m_far_side = -1;
    int m_box_side = 1;
    int m_walls = 0;             // nodes 0..m_walls-1 are the walls of ConfineTo
    bool m_bounds_given = false; // m_lo, m_hi set by ConfineTo
    Array<BspNode> m_nodes;
    std::vector<Plane> m_planes; // per node
    std::vector<Run> m_runs;
    // Walk results by exact position; the tree is complete when walks start.
    mutable std::unordered_map<PointKey, int8_t, PointHash> m_walks;
    // Scratch lists of AddTriangle, kept to spare an allocation each.
    Array<Fragment> m_fragments;
    Array<Slot> m_slots;
    struct RunPlace
    {
        int32_t run, place; // the node is m_runs[run].nodes[place]
    };
    std::vector<RunPlace> m_run_place; // per node
    vec3 m_lo, m_hi;                   // bounds of the inserted triangles
    vec3 m_inner_lo, m_inner_hi;       // the walls' box, shrunk (WellInside)
};

} // namespace ruk
