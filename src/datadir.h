#pragma once

#include "ruk/base/array.h"
#include "ruk/base/string.h"

namespace ruk
{

// Decides, once at start-up, the ordered list of directories that data
// files ("data/glyphs.png", "lua/init.lua") are looked up in. demo_dir and
// build_dir are absolute paths fixed by the build; source_subdir is a
// relative sub-directory of the source tree (empty in this program).
void SetupDataDirs(int argc, char const *const *argv, String const &demo_dir,
                   String const &build_dir, String const &source_subdir);

// The full paths to try for a relative name, in order: each data
// directory followed by name, or name alone when there is none.
Array<String> CandidatePaths(char const *name);

} // namespace ruk
