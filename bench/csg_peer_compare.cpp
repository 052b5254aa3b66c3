// The mesh booleans side by side with a peer library on the very same
// triangles: builds each pair of operands, times Csg on them (the median
// of repeated runs, trees and stitching included), exports them, has the
// peer (node + manifold-3d, run by bench/csg_peer.sh) time its boolean on
// the export, and prints both figures and their ratio. Figures only.
//
//     csg_peer_compare <peer entry file> <scratch directory>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "easymesh/easymesh.h"
#include "easymesh/weld.h"

using namespace ruk;

namespace
{

// Each script is compiled once into plain arrays, and those same arrays feed both the timed Csg
// runs and the JSON file, so the two libraries work on equal input. Main walks every pair with
// every operation, keeps a row per case and appends the case to the file. Once the file is closed
// it starts node and reads one result per line. The row name, pair and operation joined by "_", is
// the key that matches a peer line to its row.
struct Pair
{
    // The names go unescaped into JSON and are read back up to the first blank, so they must hold
    // no spaces, quotes or backslashes.
    char const *name, *a, *b;
};

// Order matters within a pair: a is pushed first and b second, for Csg and in the export alike.
Pair const pairs[] = {
    { "spheres_1k", "asph7 2", "asph7 2 t .5 .5 .5" },
    { "spheres_5k", "asph16 2", "asph16 2 t .5 .5 .5" },
    { "spheres_10k", "asph22 2", "asph22 2 t .5 .5 .5" },
    { "torus_box", "ato 48 2 5", "ab 1 6 1 tx 1.75" },
    { "cog_cylinder", "acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4", "ac 24 4 3 3 0 0 1" },
    { "torus_torus", "ato 48 2 5", "ato 48 2 5 rx 90 tx 1.75" },
    { "box_sphere", "ab 2 2 2", "asph16 1.3 t .5 .5 .5" },
};

struct Op
{
    // This is also the "op" text the peer receives, so it is not tied to the enumerator's
    // spelling.
    char const *name;
    CsgOperation op;
};

Op const ops[] = {
    { "union", CsgOperation::Union },
    { "subtract", CsgOperation::Substract },
    { "intersect", CsgOperation::And },
};

struct Operand
{
    // Indices count from this operand's own first vertex; Append shifts them.
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

Operand Build(char const *script)
{
    EasyMesh mesh;
    Operand out;
    // A failed script is only reported; whatever the mesh then holds is still used.
    if (!mesh.Compile(script))
        std::fprintf(stderr, "csg_peer_compare: \"%s\" failed\n", script);
    out.vertices.assign(mesh.Vertices().begin(), mesh.Vertices().end());
    out.indices.assign(mesh.Indices().begin(), mesh.Indices().end());
    return out;
}

void Append(EasyMesh &mesh, Operand const &o)
{
    // Taken before the pushes, which change the count. With 29,040 vertices already there, index 5
    // becomes 29,045. Indices are 16 bits wide, so both operands together must stay within 65,536
    // vertices.
    int const base = mesh.VertexCount();
    for (MeshVertex const &v : o.vertices)
        mesh.Vertices().Push(v);
    for (uint16_t i : o.indices)
        mesh.Indices().Push((uint16_t)(base + i));
}

// Milliseconds of one boolean on a fresh mesh holding both operands, and
// the triangles of its result.
double TimeOnce(Operand const &a, Operand const &b, CsgOperation op, int &triangles)
{
    // Csg leaves its result in the mesh it is given, so each run needs a new one. Filling it
    // happens before t0 and is not timed.
    EasyMesh mesh;
    mesh.MeshOpen();
    Append(mesh, a);
    mesh.MeshOpen();
    Append(mesh, b);
    auto t0 = std::chrono::steady_clock::now();
    mesh.Csg(op);
    auto t1 = std::chrono::steady_clock::now();
    // A failed boolean shows as -1 in the table, and its time still counts.
    triangles = mesh.HasFailed() ? -1 : mesh.IndexCount() / 3;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double Median(Operand const &a, Operand const &b, CsgOperation op, int &triangles)
{
    TimeOnce(a, b, op, triangles); // warm-up
    std::vector<double> times;
    double total = 0;
    // At least 3 runs and at most 30, stopping in between once they add up to 300 ms: runs of 50
    // ms stop after 6, runs of 200 ms after 3.
    while (times.size() < 3 || (times.size() < 30 && total < 300))
    {
        times.push_back(TimeOnce(a, b, op, triangles));
        total += times.back();
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values, such as the fourth of 6.
    return times[times.size() / 2];
}

// Positions within 1e-5 of each other become one vertex: the peer takes
// only solids whose triangles share their corners.
void Export(std::FILE *f, Operand const &o)
{
    Array<MeshVertex> vertices;
    for (MeshVertex const &v : o.vertices)
        vertices.Push(v);
    Array<int> weld;
    // A negative entry marks a vertex that stands for itself; otherwise the entry is the index of
    // the vertex it merges into.
    FindWeldLeaders(vertices, 0, 1e-5f, weld);
    std::vector<int> number(o.vertices.size());
    std::string positions, triangles;
    char text[64];
    int count = 0;
    for (size_t v = 0; v < o.vertices.size(); ++v)
    {
        if (weld[(int)v] >= 0)
        {
            // The leader must come earlier in the list, or its number would not be set yet.
            // Leaders -1, -1, 0, -1 give numbers 0, 1, 0, 2.
            number[v] = number[weld[(int)v]];
            continue;
        }
        number[v] = count++;
        vec3 p = o.vertices[v].position;
        // Nine significant digits bring a float back exactly. The count has already been raised,
        // so the first vertex sees 1 and gets no comma.
        std::snprintf(text, sizeof text, "%s%.9g,%.9g,%.9g", count > 1 ? "," : "", p.x, p.y, p.z);
        positions += text;
    }
    for (size_t i = 0; i < o.indices.size(); ++i)
    {
        std::snprintf(text, sizeof text, "%s%d", i ? "," : "", number[o.indices[i]]);
        triangles += text;
    }
    std::fprintf(f, "{\"positions\":[%s],\"triangles\":[%s]}", positions.c_str(),
                 triangles.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: csg_peer_compare <manifold.js> <scratch directory>\n");
        return 2;
    }
    std::string const cases = std::string(argv[2]) + "/csg_peer_cases.json";

    struct Row
    {
        std::string name;
        int triangles; // of each operand, the larger
        double ours;
        int our_result;
    };
    std::vector<Row> rows;
    std::FILE *f = std::fopen(cases.c_str(), "w");
    if (!f)
    {
        std::perror(cases.c_str());
        return 1;
    }
    std::fprintf(f, "[");
    for (Pair const &pair : pairs)
    {
        Operand const a = Build(pair.a), b = Build(pair.b);
        for (Op const &op : ops)
        {
            Row row;
            row.name = std::string(pair.name) + "_" + op.name;
            row.triangles = (int)std::max(a.indices.size(), b.indices.size()) / 3;
            // Fills our_result by reference, so it must run before the row is copied into the
            // list.
            row.ours = Median(a, b, op.op, row.our_result);
            rows.push_back(row);
            std::fprintf(f, "%s{\"name\":\"%s\",\"op\":\"%s\",\"a\":", rows.size() > 1 ? "," : "",
                         row.name.c_str(), op.name);
            Export(f, a);
            std::fprintf(f, ",\"b\":");
            Export(f, b);
            std::fprintf(f, "}");
        }
    }
    std::fprintf(f, "]\n");
    // Closing flushes the file, which must be complete before node reads it.
    std::fclose(f);

    // RUK_SOURCE_DIR must be a string literal, since it is joined to the text after it at compile
    // time.
    std::string const command = std::string("node \"") + RUK_SOURCE_DIR "/bench/csg_peer.mjs\" \"" +
                                argv[1] + "\" \"" + cases + "\"";
    std::map<std::string, std::pair<double, std::string>> peer;
    // If node cannot run, the map stays empty and the table shows our figures alone.
    if (std::FILE *p = popen(command.c_str(), "r"))
    {
        char line[512], name[256], rest[256];
        double ms;
        while (std::fgets(line, sizeof line, p))
        {
            // A line with only a name and a time leaves this buffer untouched, so without the
            // reset it would keep the previous line's text.
            rest[0] = 0;
            if (std::sscanf(line, "%255s %lf %255[^\n]", name, &ms, rest) >= 2)
                peer[name] = { ms, rest };
        }
        pclose(p);
    }

    std::printf("%-24s %9s %10s %10s %7s %9s %9s\n", "case", "operand", "ours ms", "peer ms",
                "ratio", "ours tri", "peer tri");
    // Going through the rows keeps the order of the cases; the map is sorted by name.
    for (Row const &row : rows)
    {
        auto found = peer.find(row.name);
        if (found == peer.end())
        {
            std::printf("%-24s %9d %10.3f %10s %7s %9d\n", row.name.c_str(), row.triangles,
                        row.ours, "-", "-", row.our_result);
            continue;
        }
        // A ratio above 1 means the peer was faster: 12 ms against 4 ms prints 3.00.
        std::printf("%-24s %9d %10.3f %10.3f %7.2f %9d %9s\n", row.name.c_str(), row.triangles,
                    row.ours, found->second.first, row.ours / found->second.first, row.our_result,
                    found->second.second.c_str());
    }
    return 0;
}
