#include "datadir.h"

#include <cstdlib>
#include <unistd.h>

#include "ruk/base/log.h"

namespace ruk
{

namespace
{

char const separator = '/';

// The data folders' only state, searched in order: written by
// SetupDataDirs on the main thread before any thread starts, read from any
// thread after. Constant-initialised (empty) before any constructor runs.
Array<String> data_dirs;

bool EndsWithSeparator(String const &s)
{
    return s.Count() > 0 && s.Last() == separator;
}

String WithTrailingSeparator(String s)
{
    if (!EndsWithSeparator(s))
        s += separator;
    return s;
}

String BinaryDir(int argc, char const *const *argv)
{
    String dir = ".";
    if (char *cwd = getcwd(nullptr, 0))
    {
        dir = cwd;
        free(cwd);
    }
    dir += separator;

    if (argc > 0 && argv[0])
    {
        if (char const *last = strrchr(argv[0], separator))
            dir = String(argv[0], (int)(last - argv[0]) + 1);
    }
    return dir;
}

} // namespace

void SetupDataDirs(int argc, char const *const *argv, String const &demo_dir,
                   String const &build_dir, String const &source_subdir)
{
    data_dirs.Clear();
    String binary_dir = BinaryDir(argc, argv);

    int common = 0;
    while (demo_dir[common] == build_dir[common] && demo_dir[common] != '\0')
        ++common;

    if (common > 0)
    {
        // Built from a source tree: take data from the engine's src/ beside
        // the build directory, then from the demo's own directory.
        data_dirs.Push(WithTrailingSeparator(build_dir) + "../../src/");
        data_dirs.Push(WithTrailingSeparator(demo_dir));
    }
    else
    {
        String d = binary_dir;
        if (d.Count() > 0 && !EndsWithSeparator(d))
            d += separator;
        // One "../" per path component of the sub-directory.
        for (int j = 1; j < source_subdir.Count(); ++j)
        {
            bool component_ends =
                source_subdir[j] == separator && source_subdir[j - 1] != separator;
            if (component_ends || j == source_subdir.Count() - 1)
                d += "../";
        }
        d += "src/";
        data_dirs.Push(d);
        data_dirs.Push(binary_dir);
    }

    Log::Debug("binary dir: \u201c%s\u201d\n", binary_dir.C());
    for (int k = 1; k <= data_dirs.Count(); ++k)
        Log::Debug("data dir %d/%d: \u201c%s\u201d\n", k, data_dirs.Count(), data_dirs[k - 1].C());
}

Array<String> CandidatePaths(char const *name)
{
    Array<String> paths;
    if (data_dirs.Count() == 0)
        paths.Push(name);
    for (String const &dir : data_dirs)
        paths.Push(dir + name);
    return paths;
}

} // namespace ruk
