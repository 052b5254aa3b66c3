#pragma once

// The bounds Lua scripts run in: a memory limit in the state's allocator,
// a time budget checked by a count hook, a size limit on the files read.
//
// Threads: the thread that runs the scripts (the main thread): the limits,
// the stop check and the budget of the current run are process-wide and
// unlocked. ReadLuaFile and IsRegularFile from any thread (files are read
// one at a time under a lock).

#include <cstddef>

#include "ruk/base/string.h"

struct lua_State;

namespace ruk
{

// What a Lua script may use: memory (through the state's allocator), time
// (through a count hook) and the size of the files it reads. Used by the
// loader in luascript.cpp, on the thread that runs the scripts.
//
//     lua_State *state = NewBoundedLuaState();
//     LuaRun run(state, "/path/init.lua");
//     ... luaL_loadbufferx + lua_pcall ...
//     if (run.Stopped()) { /* already logged; the script was cut short */ }

// A state whose allocator refuses to hold more than the memory limit (Lua
// then raises its own "not enough memory") and whose threads carry the
// count hook that enforces the time budget.
lua_State *NewBoundedLuaState();

// The limits of every outermost run (a file run by the program, with all it
// runs itself). Tests shorten them.
struct LuaLimits
{
    double seconds = 5.0;
    size_t memory_bytes = size_t(256) << 20;
    size_t file_bytes = size_t(16) << 20;
};
LuaLimits const &GetLuaLimits();
void SetLuaLimits(LuaLimits const &limits);

// Asked about every 50 ms while a script runs; when it returns true the
// script is stopped because the program is closing.
void SetLuaStopCheck(bool (*closing)());

// One file being run. The first of a nesting starts the time budget;
// inner ones only name the file that messages are about. Once the budget
// is spent or the program is closing, one line is logged and every Lua
// instruction raises an error, so no pcall in the script can go on.
class LuaRun
{
public:
    LuaRun(lua_State *state, char const *file);
    ~LuaRun();

    LuaRun(LuaRun const &) = delete;
    LuaRun &operator=(LuaRun const &) = delete;

    // True once the outermost run has been stopped.
    static bool Stopped();

private:
    char const *m_outer_file;
};

// For C functions that may run long: raises the error that stops the
// script once the time budget is spent or the program is closing. Cheap
// enough for every few thousand steps.
void LuaCheckBudget(lua_State *state);

// Reads a whole regular file of at most the file limit. Devices, pipes and
// directories count as absent: reading them could block or never end.
enum class LuaFileRead
{
    Read,
    Absent,
    Unreadable, // too large or a read error; reason says which
};
LuaFileRead ReadLuaFile(char const *path, String &text, String &reason);

// True when path names a regular file that can be opened for reading.
bool IsRegularFile(char const *path);

} // namespace ruk
