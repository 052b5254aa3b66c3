#include "luabounds.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <lauxlib.h>
#include <lua.h>

#include "ruk/base/array.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

using Clock = std::chrono::steady_clock;

// Budget of the current run: how deep runs nest, whether this one was
// stopped and why, when it must stop and when to ask the stop check next.
struct Budget
{
    int depth = 0;
    bool stopped = false;
    Clock::time_point deadline;
    Clock::time_point next_check;
    char const *file = nullptr; // the innermost file being run
    char reason[128] = "";
};

// The process-wide state of luabounds, in one record, made on first use and
// never destroyed: the interpreter is built by a static initialiser and
// closed by a static destructor, both through Allocate.
struct LuaBoundsState
{
    static LuaBoundsState &Get()
    {
        static LuaBoundsState *const state = new LuaBoundsState;
        return *state;
    }

    // SetLuaLimits and SetLuaStopCheck, on the thread that runs the scripts.
    LuaLimits limits;
    bool (*stop_check)() = nullptr;

    // Allocate, on the thread that runs the scripts: what the interpreter
    // holds now, in bytes.
    size_t memory_used = 0;

    // LuaRun and the hook, on the thread that runs the scripts.
    Budget budget;

    // ReadLuaFile, any thread: files are read one at a time.
    std::mutex file_lock;
};

// Lua's allocator contract: size 0 frees, anything else is realloc.
void *Allocate(void *, void *block, size_t old_size, size_t size)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    // Without a block, old_size tells the kind of object, not a size.
    size_t const held = block ? old_size : 0;
    if (size == 0)
    {
        free(block);
        bounds.memory_used -= held;
        return nullptr;
    }
    if (size > held && (size > bounds.limits.memory_bytes ||
                        bounds.memory_used - held > bounds.limits.memory_bytes - size))
        return nullptr;
    void *moved = realloc(block, size);
    if (!moved)
        // Lua counts on shrinking never failing; the old block still serves.
        return size <= held ? block : nullptr;
    bounds.memory_used = bounds.memory_used - held + size;
    return moved;
}

// Often enough to stop within a millisecond, rarely enough to cost nothing.
int const hook_instructions = 10000;
auto const stop_check_interval = std::chrono::milliseconds(50);

// where: the running function, or null for the Lua function that called
// the running C function.
void Stop(lua_State *state, lua_Debug *where, bool closing)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    bounds.budget.stopped = true;
    if (closing)
        snprintf(bounds.budget.reason, sizeof(bounds.budget.reason),
                 "Lua script stopped: the program is closing");
    else
        snprintf(bounds.budget.reason, sizeof(bounds.budget.reason),
                 "Lua script stopped: still running after %g s", bounds.limits.seconds);

    // Where it was: the file and line of the code running now, or the file
    // whose code built it (load() of a string).
    lua_Debug caller;
    if (!where && lua_getstack(state, 1, &caller))
        where = &caller;
    char const *file = bounds.budget.file ? bounds.budget.file : "?";
    int line = -1;
    if (where && lua_getinfo(state, "Sl", where) && where->source[0] == '@')
    {
        file = where->source + 1;
        line = where->currentline;
    }
    char at[16] = "";
    if (line > 0)
        snprintf(at, sizeof(at), ":%d", line);
    if (closing)
        Log::Warn("%s%s: %s\n", file, at, bounds.budget.reason);
    else
        Log::Error("%s%s: %s\n", file, at, bounds.budget.reason);
}

// Whether the running script must stop now; decided once a run.
bool MustStop(lua_State *state, lua_Debug *where)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    if (bounds.budget.depth == 0)
        return false;
    if (bounds.budget.stopped)
        return true;
    Clock::time_point const now = Clock::now();
    bool closing = false;
    if (now < bounds.budget.deadline)
    {
        if (!bounds.stop_check || now < bounds.budget.next_check)
            return false;
        bounds.budget.next_check = now + stop_check_interval;
        if (!bounds.stop_check())
            return false;
        closing = true;
    }
    Stop(state, where, closing);
    return true;
}

void Hook(lua_State *state, lua_Debug *where);

// From now on every instruction of every thread fails at once, so a pcall
// in the script catches the error only to meet it again.
int RaiseStop(lua_State *state)
{
    lua_sethook(state, Hook, LUA_MASKCOUNT, 1);
    lua_pushstring(state, LuaBoundsState::Get().budget.reason);
    return lua_error(state);
}

void Hook(lua_State *state, lua_Debug *where)
{
    if (MustStop(state, where))
        RaiseStop(state);
}

// Reads to the end with growing reads (512 bytes, then 3/2 each time),
// never past the limit: the file may grow while it is read.
LuaFileRead ReadAll(int file, char const *path, String &text, String &reason)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    Array<char> buffer;
    buffer.Resize(512);
    size_t total = 0;
    for (;;)
    {
        ssize_t got = read(file, buffer.Data(), (size_t)buffer.Count());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            reason = String::Printf("could not read Lua file %s: %s", path, strerror(errno));
            return LuaFileRead::Unreadable;
        }
        if (got == 0)
            return LuaFileRead::Read;
        total += (size_t)got;
        if (total > bounds.limits.file_bytes)
            break;
        text += String(buffer.Data(), (int)got);
        if (buffer.Count() < (1 << 24))
            buffer.Resize(buffer.Count() * 3 / 2);
    }
    reason = String::Printf("Lua file %s is larger than %zu bytes, the most a script may have",
                            path, bounds.limits.file_bytes);
    return LuaFileRead::Unreadable;
}

// A descriptor for reading, or -1 unless path is a regular file. Opened
// without blocking, as opening a pipe would wait for a writer.
int OpenRegular(char const *path)
{
    int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(file);
        return -1;
    }
    return file;
}

} // namespace

lua_State *NewBoundedLuaState()
{
    lua_State *state = lua_newstate(Allocate, nullptr);
    // Threads inherit the hook of the thread that creates them, so every
    // coroutine of the script carries it too.
    if (state)
        lua_sethook(state, Hook, LUA_MASKCOUNT, hook_instructions);
    return state;
}

void LuaCheckBudget(lua_State *state)
{
    if (MustStop(state, nullptr))
        RaiseStop(state);
}

LuaLimits const &GetLuaLimits()
{
    return LuaBoundsState::Get().limits;
}

void SetLuaLimits(LuaLimits const &new_limits)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    ASSERT(new_limits.seconds > 0 && new_limits.memory_bytes > 0 && new_limits.file_bytes > 0);
    bounds.limits = new_limits;
}

void SetLuaStopCheck(bool (*closing)())
{
    LuaBoundsState::Get().stop_check = closing;
}

LuaRun::LuaRun(lua_State *state, char const *file) : m_outer_file(LuaBoundsState::Get().budget.file)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    bounds.budget.file = file;
    if (bounds.budget.depth++ > 0)
        return;
    bounds.budget.stopped = false;
    Clock::time_point const now = Clock::now();
    bounds.budget.deadline = now + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(bounds.limits.seconds));
    bounds.budget.next_check = now;
    // A stop leaves the thread's hook on every instruction.
    lua_sethook(state, Hook, LUA_MASKCOUNT, hook_instructions);
}

LuaRun::~LuaRun()
{
    Budget &budget = LuaBoundsState::Get().budget;
    budget.file = m_outer_file;
    --budget.depth;
}

bool LuaRun::Stopped()
{
    return LuaBoundsState::Get().budget.stopped;
}

bool IsRegularFile(char const *path)
{
    int file = OpenRegular(path);
    if (file < 0)
        return false;
    close(file);
    return true;
}

LuaFileRead ReadLuaFile(char const *path, String &text, String &reason)
{
    LuaBoundsState &bounds = LuaBoundsState::Get();
    std::lock_guard<std::mutex> hold(bounds.file_lock);
    int file = OpenRegular(path);
    if (file < 0)
        return LuaFileRead::Absent;
    struct stat info;
    LuaFileRead result;
    if (fstat(file, &info) != 0)
    {
        reason = String::Printf("could not read Lua file %s: %s", path, strerror(errno));
        result = LuaFileRead::Unreadable;
    }
    else if ((uint64_t)info.st_size > bounds.limits.file_bytes)
    {
        reason = String::Printf("Lua file %s is %lld bytes, more than the %zu a script may have",
                                path, (long long)info.st_size, bounds.limits.file_bytes);
        result = LuaFileRead::Unreadable;
    }
    else
    {
        result = ReadAll(file, path, text, reason);
    }
    close(file);
    return result;
}

} // namespace ruk
