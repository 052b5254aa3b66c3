#include "luascript.h"

#include <cstdlib>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "datadir.h"
#include "luabounds.h"
#include "luabox.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

int Panic(lua_State *state)
{
    char const *message = lua_tostring(state, -1);
    Log::Error("%s\n", message ? message : "unprotected Lua error");
    abort();
}

char const *ErrorText(lua_State *state, int index)
{
    char const *text = lua_tostring(state, index);
    return text ? text : "Lua error object is not a string";
}

// Runs the file named by stack slot 1 of the current frame. On return the
// stack holds what it held before, plus one message unless the status is
// LuaFileOk: the error object after LuaFileFailed, a reason after
// LuaFileMissing.
int RunFile(lua_State *state)
{
    int const base = lua_gettop(state);
    if (base < 1 || lua_isnil(state, 1))
    {
        lua_pushliteral(state, "no Lua file name given");
        return LuaFileMissing;
    }
    // Strings and numbers have a text form; a number is converted in place.
    if (!lua_isstring(state, 1))
    {
        Log::Error("Lua file name is a %s, not a string\n", luaL_typename(state, 1));
        lua_pushfstring(state, "Lua file name is a %s, not a string", luaL_typename(state, 1));
        return LuaFileMissing;
    }
    char const *name = lua_tostring(state, 1);

    for (String const &candidate : CandidatePaths(name))
    {
        String text, reason;
        LuaFileRead read = ReadLuaFile(candidate.C(), text, reason);
        if (read == LuaFileRead::Absent)
            continue;
        if (read == LuaFileRead::Unreadable)
        {
            Log::Error("%s\n", reason.C());
            lua_pushstring(state, reason.C());
            return LuaFileFailed;
        }

        Log::Debug("loading Lua file %s\n", candidate.C());
        LuaRun run(state, candidate.C());
        // Named after the file so that messages say where the fault is.
        String chunk_name = String("@") + candidate;
        int status = luaL_loadbufferx(state, text.C(), (size_t)text.Count(), chunk_name.C(), "t");
        if (status == LUA_OK)
            status = lua_pcall(state, 0, LUA_MULTRET, 0);
        if (status != LUA_OK)
        {
            // A stopped script has had its line; Lua's memory error names
            // no place of its own.
            if (status == LUA_ERRMEM && !LuaRun::Stopped())
                Log::Error("%s: %s\n", candidate.C(), ErrorText(state, -1));
            else if (!LuaRun::Stopped())
                Log::Error("%s\n", ErrorText(state, -1));
            return LuaFileFailed;
        }
        lua_settop(state, base);
        return LuaFileOk;
    }

    Log::Error("could not find Lua file %s\n", name);
    lua_pushfstring(state, "could not find Lua file %s", name);
    return LuaFileMissing;
}

// The global "dofile": nothing after success, the error after a failure,
// and nil with the reason when there was no file to run.
int DoFileFromLua(lua_State *state)
{
    int status = RunFile(state);
    if (status == LuaFileOk)
        return 0;
    if (status == LuaFileFailed)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// ruk.log(...): one info line, the arguments as print() would show them.
int LogFromLua(lua_State *state)
{
    int count = lua_gettop(state);
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
            luaL_addchar(&line, '\t');
        luaL_tolstring(state, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    Log::Info("%s\n", lua_tostring(state, -1));
    return 0;
}

// A Lua frame of its own for ExecLuaFile, so the name is slot 1 whatever
// the state's stack holds, and nothing escapes unprotected. The name comes
// as a pointer: turning it into a Lua string allocates, and that may fail.
int ExecFrame(lua_State *state)
{
    char const *name = static_cast<char const *>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    lua_pushstring(state, name);
    lua_pushinteger(state, LuaDoFile(state));
    return 1;
}

// The only process-wide state of the script layer, on the main thread: the
// one interpreter, built before main() (startup_interpreter below) and
// closed by its static destructor.
class Interpreter
{
public:
    Interpreter() : m_state(NewBoundedLuaState())
    {
        ASSERT(m_state, "cannot create the Lua state");
        lua_atpanic(m_state, Panic);

        static luaL_Reg const libraries[] = {
            { "_G", luaopen_base },
            { LUA_LOADLIBNAME, luaopen_package },
            { LUA_COLIBNAME, luaopen_coroutine },
            { LUA_TABLIBNAME, luaopen_table },
            { LUA_STRLIBNAME, luaopen_string },
            { LUA_BITLIBNAME, luaopen_bit32 },
            { LUA_MATHLIBNAME, luaopen_math },
            { LUA_DBLIBNAME, luaopen_debug },
        };
        for (luaL_Reg const &library : libraries)
        {
            luaL_requiref(m_state, library.name, library.func, 1);
            lua_pop(m_state, 1);
        }
        luaL_getsubtable(m_state, LUA_REGISTRYINDEX, "_PRELOAD");
        lua_pop(m_state, 1);

        lua_pushcfunction(m_state, DoFileFromLua);
        lua_setglobal(m_state, "dofile");
        BoxLuaLibraries(m_state);

        static luaL_Reg const engine[] = { { "log", LogFromLua }, { nullptr, nullptr } };
        luaL_newlib(m_state, engine);
        lua_setglobal(m_state, "ruk");
    }

    ~Interpreter() { lua_close(m_state); }

    Interpreter(Interpreter const &) = delete;
    Interpreter &operator=(Interpreter const &) = delete;

    lua_State *State() const { return m_state; }

private:
    lua_State *m_state;
};

Interpreter &TheInterpreter()
{
    static Interpreter interpreter;
    return interpreter;
}

// Built before main() even if nothing asks for it earlier.
Interpreter &startup_interpreter = TheInterpreter();

} // namespace

lua_State *LuaState()
{
    return TheInterpreter().State();
}

int LuaDoFile(lua_State *state)
{
    int status = RunFile(state);
    lua_settop(state, 0);
    return status;
}

bool ExecLuaFile(char const *name)
{
    ASSERT(name);
    lua_State *state = LuaState();
    int const top = lua_gettop(state);
    lua_pushcfunction(state, ExecFrame);
    lua_pushlightuserdata(state, const_cast<char *>(name));
    int status = LuaFileFailed;
    if (lua_pcall(state, 1, 1, 0) == LUA_OK)
        status = (int)lua_tointeger(state, -1);
    else
        Log::Error("%s\n", ErrorText(state, -1));
    lua_settop(state, top);
    return status == LuaFileOk;
}

} // namespace ruk
