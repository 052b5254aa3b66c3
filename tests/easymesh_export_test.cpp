// easymesh-preview --export run as its users run it, and every file read
// back by Assimp's importers: the same triangles, bounds, closedness,
// normals and colours as the mesh the engine compiles from the script.

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "easymesh/easymesh.h"
#include "easymesh/mesh_stats.h"
#include "support/mesh_checks.h"
#include "support/process.h"

namespace
{

using ruk::EasyMesh;
using ruk::vec3;
using ruk::vec4;

std::string const Tool = RUK_EASYMESH_PREVIEW_BINARY;

struct Format
{
    char const *extension;
    bool normals;      // vertex normals written
    bool colours;      // vertex colours written
    float colour_step; // how finely the format stores a colour channel
};

Format const formats[] = {
    { "obj", true, true, 1e-6f },
    { "stl", false, false, 0.f },
    { "ply", true, true, 0.5f / 255.f },
    { "glb", true, true, 1e-6f },
};

struct Box
{
    vec3 lo = vec3(1e30f), hi = vec3(-1e30f);
};

// Of the vertices triangles use: operations may leave others behind.
Box BoundsOf(EasyMesh const &mesh)
{
    Box b;
    for (uint16_t i : mesh.Indices())
        for (int c = 0; c < 3; ++c)
        {
            float x = mesh.Vertices()[i].position[c];
            b.lo[c] = std::min(b.lo[c], x);
            b.hi[c] = std::max(b.hi[c], x);
        }
    return b;
}

// The file as Assimp reads it, as an EasyMesh of positions, normals and
// colours (what the checks of the mesh tests take). Node transforms are
// applied, and meshes the importer split are joined.
bool ReadBack(std::string const &path, EasyMesh *mesh, bool *has_normals, bool *has_colours)
{
    Assimp::Importer importer;
    aiScene const *scene = importer.ReadFile(path, aiProcess_PreTransformVertices);
    if (!scene || !scene->mNumMeshes)
    {
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
        return false;
    }
    *has_normals = *has_colours = true;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        aiMesh const *in = scene->mMeshes[m];
        *has_normals = *has_normals && in->HasNormals();
        *has_colours = *has_colours && in->HasVertexColors(0);
        int base = mesh->VertexCount();
        for (unsigned i = 0; i < in->mNumVertices; ++i)
        {
            aiVector3D p = in->mVertices[i];
            mesh->PushVertex(vec3(p.x, p.y, p.z));
            if (in->HasNormals())
                mesh->SetLastVertexNormal(
                    vec3(in->mNormals[i].x, in->mNormals[i].y, in->mNormals[i].z));
            if (in->HasVertexColors(0))
            {
                aiColor4D c = in->mColors[0][i];
                mesh->SetLastVertexColor(vec4(c.r, c.g, c.b, c.a));
            }
        }
        for (unsigned f = 0; f < in->mNumFaces; ++f)
        {
            aiFace const &face = in->mFaces[f];
            if (face.mNumIndices != 3)
            {
                ADD_FAILURE() << path << ": a face of " << face.mNumIndices << " corners";
                return false;
            }
            mesh->PushTriangle((int)face.mIndices[0], (int)face.mIndices[1], (int)face.mIndices[2],
                               base);
        }
    }
    return true;
}

class EasyMeshExportTest : public ::testing::TestWithParam<char const *>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/easymesh_export_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        if (system(("rm -rf '" + m_dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << m_dir;
    }

    std::string m_dir;
};

TEST_P(EasyMeshExportTest, EveryFormatReadsBackAsTheCompiledMesh)
{
    char const *script = GetParam();
    EasyMesh expected;
    ASSERT_TRUE(expected.Compile(script));
    int const triangles = expected.IndexCount() / 3;
    Box const bounds = BoundsOf(expected);
    int const unpaired = ruk::UnpairedEdges(expected);
    double const volume = ruk::EnclosedVolume(expected);

    // One run writes all four; no display is needed for that.
    std::vector<std::string> command{ Tool };
    for (Format const &f : formats)
        command.insert(command.end(), { "--export", m_dir + "/mesh." + f.extension });
    command.push_back(script);
    ruk_test::ProcessOptions options;
    options.unset_env = { "DISPLAY" };
    ruk_test::ProcessResult result = ruk_test::RunProcess(command, options);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find("triangles: " + std::to_string(triangles)), std::string::npos)
        << result.output;

    for (Format const &f : formats)
    {
        SCOPED_TRACE(f.extension);
        std::string path = m_dir + "/mesh." + f.extension;
        EXPECT_NE(result.output.find("wrote " + path), std::string::npos) << result.output;
        EasyMesh read;
        bool normals = false, colours = false;
        ASSERT_TRUE(ReadBack(path, &read, &normals, &colours));

        EXPECT_EQ(read.IndexCount() / 3, triangles);
        // Of every vertex in the file: the ones no triangle used stay out.
        Box b;
        for (ruk::MeshVertex const &v : read.Vertices())
            for (int c = 0; c < 3; ++c)
            {
                b.lo[c] = std::min(b.lo[c], v.position[c]);
                b.hi[c] = std::max(b.hi[c], v.position[c]);
            }
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(b.lo[c], bounds.lo[c], 1e-5f) << "axis " << c;
            EXPECT_NEAR(b.hi[c], bounds.hi[c], 1e-5f) << "axis " << c;
        }
        // Closed where the mesh is closed, open by as much where it is not,
        // and wound the same way: the same enclosed volume.
        EXPECT_EQ(ruk::UnpairedEdges(read), unpaired);
        if (unpaired == 0)
        {
            EXPECT_TRUE(ruk_test::Watertight(read));
        }
        EXPECT_NEAR(ruk::EnclosedVolume(read), volume, 1e-4 * (1.0 + std::fabs(volume)));

        if (f.normals)
        {
            EXPECT_TRUE(normals);
            // Every vertex normal of the file is one the mesh has at that
            // place (the files may order and share vertices differently).
            int mismatched = 0;
            for (ruk::MeshVertex const &v : read.Vertices())
            {
                bool found = false;
                for (ruk::MeshVertex const &e : expected.Vertices())
                    found = found || (std::fabs(e.position.x - v.position.x) < 1e-5f &&
                                      std::fabs(e.position.y - v.position.y) < 1e-5f &&
                                      std::fabs(e.position.z - v.position.z) < 1e-5f &&
                                      dot(e.normal, v.normal) > 0.999f);
                mismatched += !found;
            }
            EXPECT_EQ(mismatched, 0);
        }
        if (f.colours)
        {
            EXPECT_TRUE(colours);
            // Each colour of the file is one of the mesh's own.
            int mismatched = 0;
            for (ruk::MeshVertex const &v : read.Vertices())
            {
                bool found = false;
                for (ruk::MeshVertex const &e : expected.Vertices())
                {
                    vec4 d = e.color - v.color;
                    found = found ||
                            (std::fabs(d.x) <= f.colour_step && std::fabs(d.y) <= f.colour_step &&
                             std::fabs(d.z) <= f.colour_step);
                }
                mismatched += !found;
            }
            EXPECT_EQ(mismatched, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, EasyMeshExportTest,
                         ::testing::Values(
                             // Flat faces: 24 vertices, every normal on an axis.
                             "sc#e85 [ab 2 1 1.5]",
                             // Shared vertices with smooth normals.
                             "sc#c7f [asph3 4]",
                             // Two colours, and the lining a subtraction leaves.
                             "sc#e85 [ab 2 2 2 [sc#6bd asph3 2.2 t .7 .7 .7 csgs]]",
                             // Open: a square, four edges unpaired.
                             "sc#7c9 [aq 2 0]"));

TEST(EasyMeshExport, RefusesWhatItCannotWrite)
{
    struct Case
    {
        std::vector<std::string> args;
        char const *message;
    } const cases[] = {
        { { "--export", "/tmp/mesh.fbx", "ab 1 1 1" }, "must end in .obj, .stl, .ply or .glb" },
        { { "--export", "/nonexistent-dir/mesh.stl", "ab 1 1 1" }, "cannot write" },
        { { "--export", "/tmp/empty.glb", "sc#fff" }, "no triangles" },
    };
    for (Case const &c : cases)
    {
        std::vector<std::string> command{ Tool };
        command.insert(command.end(), c.args.begin(), c.args.end());
        ruk_test::ProcessOptions options;
        options.unset_env = { "DISPLAY" };
        ruk_test::ProcessResult result = ruk_test::RunProcess(command, options);
        EXPECT_EQ(result.exit_status, 1) << c.args[1];
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

} // namespace
