#pragma once

// Where data files are found: an ordered list of directories decided once
// at start-up, and the candidate paths of a relative name in it.
//
// Threads: SetupDataDirs on the main thread before anything loads a file
// or starts a thread; CandidatePaths afterwards from any thread (the list
// stays as it is).
//
//   ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");
//   for (String const &path : ruk::CandidatePaths("data/glyphs.png"))
//       ...try path...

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
