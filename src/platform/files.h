#pragma once

// What a path names in the file system, asked before a data file is
// opened. Any thread.
//
//     if (IsRegularFile(path)) ... fopen(path, "rb") ...

namespace ruk
{

// Whether path names a regular file (following symbolic links). Opening
// anything else for reading may wait without end (a named pipe with no
// writer) or never reach an end (a device).
bool IsRegularFile(char const *path);

} // namespace ruk
