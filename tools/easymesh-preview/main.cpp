// easymesh-preview: compiles an EasyMesh script, prints its counts and
// renders it into PNG pictures. See docs/easymesh.md.

#include <cstdio>
#include <string>

#include "compile_report.h"
#include "easymesh/easymesh.h"
#include "mesh_export.h"
#include "options.h"
#include "preview_render.h"
#include "watch_window.h"

namespace
{

enum ExitStatus
{
    Done = 0,
    Failed = 1,
    SyntaxError = 2,
    MeshFailed = 3, // the vertex limit, or a boolean that gave up
};

// Takes the command line through parsing, compiling, exporting and rendering, and returns the exit
// status of the first stage that fails.
int Run(int argc, char **argv)
{
    preview::Options options;
    std::string error;
    if (!preview::ParseOptions(argc, argv, &options, &error))
    {
        fprintf(stderr, "easymesh-preview: %s\n(easymesh-preview --help lists the options)\n",
                error.c_str());
        return Failed;
    }
    if (options.help)
    {
        fputs(preview::UsageText(), stdout);
        return Done;
    }

    // Watching leaves before anything is compiled here, so its status is only ever Done or Failed,
    // never SyntaxError or MeshFailed.
    if (!options.watch.empty())
        return preview::RunWatchWindow(options) ? Done : Failed;

    ruk::EasyMesh mesh;
    preview::CompileReport report = preview::CompileScript(mesh, options.script);
    // The specific failures are tested before report.ok, so that each gets its own message and
    // status.
    if (report.syntax_error)
    {
        fputs(preview::CaretDisplay(options.script, options.script_name, report.column).c_str(),
              stderr);
        return SyntaxError;
    }
    if (report.vertex_limit)
    {
        fprintf(stderr,
                "easymesh-preview: the mesh passes the vertex limit: one mesh holds at "
                "most %d vertices (16-bit indices); nothing rendered\n",
                ruk::EasyMesh::MaxVertices);
        return MeshFailed;
    }
    if (report.gave_up)
    {
        fprintf(stderr, "easymesh-preview: a boolean operation gave up: its operands cut each "
                        "other into too many pieces; nothing rendered\n");
        return MeshFailed;
    }
    // Catches a failed compile that set none of the flags above.
    if (!report.ok)
    {
        fprintf(stderr, "easymesh-preview: the script did not compile\n");
        return Failed;
    }

    // Flushed before the slower work, so that a reader on a pipe has the counts even if an export
    // or the rendering fails.
    printf("vertices: %d\ntriangles: %d\n", mesh.VertexCount(), mesh.IndexCount() / 3);
    fflush(stdout);
    // Files are written in the order given. The first failure ends the run: earlier files stay on
    // disk and no picture is rendered.
    for (std::string const &path : options.exports)
    {
        if (!preview::ExportMesh(mesh, path, &error))
        {
            fprintf(stderr, "easymesh-preview: %s\n", error.c_str());
            return Failed;
        }
        printf("wrote %s\n", path.c_str());
        fflush(stdout);
    }
    // Cleared by --no-render, or by ParseOptions when there are exports but no --output.
    if (!options.render)
        return Done;
    return preview::RenderPictures(mesh, options) ? Done : Failed;
}

} // namespace

int main(int argc, char **argv)
{
    return Run(argc, argv);
}
