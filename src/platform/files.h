#pragma once

// What a path names in the file system, asked before a data file is
// opened.
//
// Threads: any.
//
//     if (NamesRegularFile(path)) ... fopen(path, "rb") ...
//
// (The Lua file reader has its own IsRegularFile, which opens the file to
// ask; this one only asks the file system.)

namespace ruk
{

// Whether path names a regular file (following symbolic links). Opening
// anything else for reading may wait without end (a named pipe with no
// writer) or never reach an end (a device).
bool NamesRegularFile(char const *path);

} // namespace ruk
