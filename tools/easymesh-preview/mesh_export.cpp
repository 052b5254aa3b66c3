/*
 * Turns a mesh into an Assimp scene and hands it to the exporter that the file name's extension
 * selects. ExportMesh settles the format and refuses a mesh without triangles before BuildScene
 * allocates anything. The scene is a full copy, so the source mesh is only read.
 */
#include "mesh_export.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <cctype>
#include <memory>
#include <vector>

#include "easymesh/easymesh.h"

namespace preview
{

namespace
{

// Only a dot after the last slash counts: "out.d/shape" has no extension, while "a/Shape.OBJ"
// gives "obj". The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string LowerExtension(std::string const &path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        c = (char)tolower((unsigned char)c);
    return ext;
}

// One mesh under the root node, with one plain material (every exporter
// wants a material to point at). The scene owns what it points to and
// frees it all in its destructor.
std::unique_ptr<aiScene> BuildScene(ruk::EasyMesh const &mesh)
{
    ruk::Array<ruk::MeshVertex> const &vertices = mesh.Vertices();
    ruk::Array<uint16_t> const &indices = mesh.Indices();
    // The integer division drops an incomplete last triangle; the loops below run over face_count
    // * 3 indices to match.
    unsigned face_count = (unsigned)(indices.Count() / 3);

    // Only the vertices that triangles use, in their order: operations can
    // leave others behind, which would only widen the model's bounds.
    std::vector<int> remap((size_t)vertices.Count(), -1);
    // The inverse of remap, which goes from old index to new. Indices 5, 2, 5 give used = {5, 2},
    // remap[5] = 0 and remap[2] = 1, so the face becomes 0, 1, 0.
    std::vector<int> used;
    for (int i = 0; i < (int)face_count * 3; ++i)
        if (remap[indices[i]] < 0)
        {
            remap[indices[i]] = (int)used.size();
            used.push_back(indices[i]);
        }
    unsigned vertex_count = (unsigned)used.size();

    // Everything hung on the scene must come from new or new[], because aiScene's destructor
    // deletes it; a pointer to a local or to the mesh's own arrays would be freed wrongly.
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("easymesh");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{ 0 };

    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial *[1] { new aiMaterial };
    aiString name("easymesh");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    aiColor4D white(1.f, 1.f, 1.f, 1.f);
    scene->mMaterials[0]->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);

    aiMesh *out = new aiMesh;
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh *[1] { out };
    out->mName = "easymesh";
    out->mMaterialIndex = 0;
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    out->mNumVertices = vertex_count;
    out->mVertices = new aiVector3D[vertex_count];
    out->mNormals = new aiVector3D[vertex_count];
    // A non-null first colour set is what tells Assimp that the mesh has vertex colours.
    out->mColors[0] = new aiColor4D[vertex_count];
    for (unsigned i = 0; i < vertex_count; ++i)
    {
        ruk::MeshVertex const &v = vertices[used[i]];
        out->mVertices[i] = aiVector3D(v.position.x, v.position.y, v.position.z);
        out->mNormals[i] = aiVector3D(v.normal.x, v.normal.y, v.normal.z);
        out->mColors[0][i] = aiColor4D(v.color.x, v.color.y, v.color.z, v.color.w);
    }
    out->mNumFaces = face_count;
    out->mFaces = new aiFace[face_count];
    for (unsigned f = 0; f < face_count; ++f)
    {
        aiFace &face = out->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (unsigned k = 0; k < 3; ++k)
            face.mIndices[k] = (unsigned)remap[indices[(int)(f * 3 + k)]];
    }
    return scene;
}

} // namespace

// The result is Assimp's format id, which differs from the extension for .stl and .glb. The option
// parser calls this too, so a bad name is refused before any script is compiled.
char const *ExportFormatFor(std::string const &path)
{
    std::string ext = LowerExtension(path);
    if (ext == "obj")
        return "obj";
    if (ext == "stl")
        return "stlb";
    if (ext == "ply")
        return "ply";
    if (ext == "glb")
        return "glb2";
    return nullptr;
}

char const *ExportExtensions()
{
    return ".obj, .stl, .ply or .glb";
}

bool ExportMesh(ruk::EasyMesh const &mesh, std::string const &path, std::string *error)
{
    char const *format = ExportFormatFor(path);
    if (!format)
    {
        *error =
            "cannot tell the format of " + path + ": its name must end in " + ExportExtensions();
        return false;
    }
    // Matches the division in BuildScene: fewer than three indices would give a scene with no
    // faces.
    if (mesh.IndexCount() < 3)
    {
        *error = "the mesh has no triangles; nothing written to " + path;
        return false;
    }
    // Held by unique_ptr, so the scene is freed on the failing path as well.
    std::unique_ptr<aiScene> scene = BuildScene(mesh);
    Assimp::Exporter exporter;
    // No post-processing: the file holds the mesh as it was built, its
    // vertex copies (flat normals, colour seams) included.
    if (exporter.Export(scene.get(), format, path, 0) != aiReturn_SUCCESS)
    {
        *error = "cannot write " + path + ": " + exporter.GetErrorString();
        return false;
    }
    return true;
}

} // namespace preview
