#pragma once

// Groups the vertices of a mesh that sit at (nearly) the same place, so that
// smoothing can move faces that share a corner position together even when
// each face has vertices of its own. A vertex joins the first group (in the
// order the groups were made) whose leader was registered within 0.01 of
// it; otherwise it leads a new group. Positions are hashed on a grid and
// triangles indexed by vertex, so look-ups cost the size of the answer
// rather than of the mesh.
//
// Threads: a table has no shared state; one thread at a time per table.
//
//   SharedPositionTable table;
//   for (int i = 0; i < mesh.VertexCount(); ++i)
//       table.AddPosition(i, mesh.Vertices()[i].position);
//   Array<int> others;
//   if (table.GetCoincident(v, others)) ...

#include <cstdint>
#include <vector>

#include "ruk/base/array.h"
#include "ruk/base/math.h"

namespace ruk
{

class SharedPositionTable
{
public:
    // Registers a vertex with its position; a vertex already known is kept
    // in its group.
    void AddPosition(int vertex, vec3 position);

    // The other vertices of the vertex's group: its leader first when it is
    // a member, then the members in registration order. False when the
    // vertex is unknown or alone.
    bool GetCoincident(int vertex, Array<int> &out) const;

    // Start offsets of the triangles (from index first on) that name a
    // vertex of the group of each distinct one of a, b and c. False if none.
    bool GetTouchingTriangles(int a, int b, int c, Array<uint16_t> const &indices, int first,
                              Array<int> &out) const;

    // The group leaders (or lone vertices) of the corners of every triangle
    // touching v's group, in triangle and corner order, without v and
    // without repeats. False if none.
    bool GetNeighbours(int v, Array<uint16_t> const &indices, int first, Array<int> &out) const;

    // Leader vertices in the order their groups were made.
    int LeaderCount() const { return (int)m_leaders.size(); }
    int Leader(int i) const { return m_entries[m_leaders[i]].vertex; }
    // The leader of the vertex's group; the vertex itself when it leads one
    // or is unknown.
    int LeaderOf(int vertex) const;

    // Indexes triangles by vertex for the two queries above; call it again
    // whenever the index list changes. Without it they scan the list.
    void IndexTriangles(Array<uint16_t> const &indices, int first);

private:
    struct Entry
    {
        int32_t vertex;
        vec3 position; // at registration
        int32_t link;  // -2 alone, -1 leads members, else the leader's entry
    };

    int EntryOf(int vertex) const;
    void Family(int v, Array<int> &out) const;
    void CandidateTriangles(int v, Array<uint16_t> const &indices, int first,
                            Array<int> &out) const;
    static uint64_t CellKey(int x, int y, int z);
    static int CellOf(float f);

    std::vector<Entry> m_entries;
    std::vector<int32_t> m_leaders;              // entry numbers
    std::vector<int32_t> m_entry_of_vertex;      // -1 when unregistered
    std::vector<std::vector<int32_t>> m_members; // per entry, member entries
    // Grid of leaders: an open-addressed table from cell to the newest
    // leader rank in it, and per rank the next older one in its cell.
    int FindCell(uint64_t key) const;
    int AddCell(uint64_t key);
    std::vector<uint64_t> m_cell_key;
    std::vector<int32_t> m_cell_head; // -1: free slot
    int m_cells = 0;
    std::vector<int32_t> m_next_in_cell; // per leader rank

    // Triangle index: triangle start offsets per vertex, ascending.
    bool m_indexed = false;
    int m_indexed_first = 0;
    int m_indexed_count = 0;
    std::vector<int32_t> m_tri_start; // per vertex + 1, into m_tri_list
    std::vector<int32_t> m_tri_list;

    // GetNeighbours' scratch: per vertex, the call that last listed it.
    mutable std::vector<uint32_t> m_listed;
    mutable uint32_t m_mark = 0;
};

} // namespace ruk
