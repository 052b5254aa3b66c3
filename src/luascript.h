#pragma once

// The process's Lua interpreter and the loader that runs script files from
// the data directories, in bounds (no native code, limited time, memory
// and file sizes).
//
// Threads: the main thread only; the interpreter has no lock.
//
//   if (!ruk::ExecLuaFile("lua/init.lua"))
//       ...;            // what went wrong is logged; the program goes on

struct lua_State;

namespace ruk
{

// Loader results; 7 is what Lua itself uses for an unreadable file.
enum LuaFileStatus
{
    LuaFileOk = 0,      // found, compiled and ran
    LuaFileFailed = 1,  // found, but did not compile or raised an error
    LuaFileMissing = 7, // no readable candidate, or no usable name
};

// The one interpreter of the process, created before main() with the
// base, package, coroutine, table, string, bit32, math and debug
// libraries (no io, no os) and with "dofile" looking files up in the data
// directories. Scripts run in bounds (luabounds.h, luabox.h): text only,
// no native code, 5 s and 256 MiB. Main thread only.
//
//     ExecLuaFile("lua/init.lua"); // logs what went wrong, if anything
lua_State *LuaState();

// Runs the file named by the only value on the stack, tried in every data
// directory in order, and removes that value. Returns a LuaFileStatus.
// Compile and run errors are logged; nothing is thrown past the caller.
int LuaDoFile(lua_State *state);

// Runs name (relative to the data directories) in the process-wide state;
// true when it was found and ran without error.
bool ExecLuaFile(char const *name);

} // namespace ruk
