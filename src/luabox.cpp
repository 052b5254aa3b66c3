#include "luabox.h"

#include <cstring>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "luabounds.h"
#include "luapatterns.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

// A mode that does not allow text allows nothing here.
bool AllowsText(lua_State *state, int index)
{
    char const *mode = luaL_optstring(state, index, "bt");
    if (strchr(mode, 't'))
        return true;
    lua_pushnil(state);
    lua_pushfstring(state, "cannot load in mode '%s': only text chunks can be loaded", mode);
    return false;
}

// load's and loadfile's results: the function, with env as its first
// upvalue when one was given (env_index 0: none), or nil and the message.
int Loaded(lua_State *state, int status, int env_index)
{
    if (status != LUA_OK)
    {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    if (env_index)
    {
        lua_pushvalue(state, env_index);
        if (!lua_setupvalue(state, -2, 1))
            lua_pop(state, 1);
    }
    return 1;
}

// A reader function's last piece is kept here while the parser reads it.
int const piece_slot = 5;

char const *ReadPiece(lua_State *state, void *, size_t *size)
{
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, piece_slot);
    return lua_tolstring(state, piece_slot, size);
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring: Lua's own,
// for text.
int LoadText(lua_State *state)
{
    int const env_index = lua_isnone(state, 4) ? 0 : 4;
    if (!AllowsText(state, 3))
        return 2;
    size_t length = 0;
    char const *text = lua_tolstring(state, 1, &length);
    int status;
    if (text)
    {
        status = luaL_loadbufferx(state, text, length, luaL_optstring(state, 2, text), "t");
    }
    else
    {
        char const *name = luaL_optstring(state, 2, "=(load)");
        luaL_checktype(state, 1, LUA_TFUNCTION);
        lua_settop(state, piece_slot);
        status = lua_load(state, ReadPiece, nullptr, name, "t");
    }
    return Loaded(state, status, env_index);
}

// Compiles a file's text as a chunk named after the file, its first line
// skipped when it starts with '#' (a "#!" line); the line numbers stay.
int LoadFileText(lua_State *state, char const *path)
{
    String text, reason;
    switch (ReadLuaFile(path, text, reason))
    {
    case LuaFileRead::Absent:
        lua_pushfstring(state, "cannot open %s", path);
        return LUA_ERRFILE;
    case LuaFileRead::Unreadable:
        lua_pushstring(state, reason.C());
        return LUA_ERRFILE;
    case LuaFileRead::Read:
        break;
    }
    char const *start = text.C();
    if (*start == '#')
        while (*start && *start != '\n')
            ++start;
    lua_pushfstring(state, "@%s", path);
    int status = luaL_loadbufferx(state, start, (size_t)(text.C() + text.Count() - start),
                                  lua_tostring(state, -1), "t");
    lua_remove(state, -2);
    return status;
}

// loadfile(filename [, mode [, env]]): always from a named file, as Lua's
// would read standard input (and wait for it) without one.
int LoadFileFromLua(lua_State *state)
{
    char const *path = luaL_checkstring(state, 1);
    int const env_index = lua_isnone(state, 3) ? 0 : 3;
    if (!AllowsText(state, 2))
        return 2;
    return Loaded(state, LoadFileText(state, path), env_index);
}

// package.searchpath(name, path [, sep [, rep]]): the first template of
// path, with '?' replaced by name, that is a regular file; or nil and the
// list of what was tried.
int SearchPath(lua_State *state)
{
    char const *name = luaL_checkstring(state, 1);
    char const *path = luaL_checkstring(state, 2);
    char const *separator = luaL_optstring(state, 3, ".");
    char const *replacement = luaL_optstring(state, 4, LUA_DIRSEP);
    if (*separator)
        name = luaL_gsub(state, name, separator, replacement);
    luaL_Buffer tried;
    luaL_buffinit(state, &tried);
    for (char const *start = path;;)
    {
        while (*start == ';')
            ++start;
        if (!*start)
            break;
        char const *end = strchr(start, ';');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        lua_pushlstring(state, start, length);
        char const *file = luaL_gsub(state, lua_tostring(state, -1), "?", name);
        lua_remove(state, -2);
        if (IsRegularFile(file))
            return 1;
        lua_pushfstring(state, "\n\tno file '%s'", file);
        lua_remove(state, -2);
        luaL_addvalue(&tried);
        start += length;
    }
    luaL_pushresult(&tried);
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// require's searcher for Lua files: package.path through SearchPath, and
// text only.
int SearchLuaModule(lua_State *state)
{
    char const *name = luaL_checkstring(state, 1);
    lua_getfield(state, lua_upvalueindex(1), "path");
    char const *path = lua_tostring(state, -1);
    if (!path)
        return luaL_error(state, "'package.path' must be a string");
    lua_pushcfunction(state, SearchPath);
    lua_pushstring(state, name);
    lua_pushstring(state, path);
    lua_call(state, 2, 2);
    if (lua_isnil(state, -2))
        return 1; // what was tried
    lua_pop(state, 1);
    char const *file = lua_tostring(state, -1);
    if (LoadFileText(state, file) != LUA_OK)
        return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(state, -1));
    lua_pushstring(state, file);
    return 2;
}

// setmetatable(table, metatable): Lua's own, without finalizers.
int SetMetatable(lua_State *state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    int const type = lua_type(state, 2);
    luaL_argcheck(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (type == LUA_TTABLE)
    {
        lua_pushliteral(state, "__gc");
        lua_rawget(state, 2);
        bool const finalizer = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (finalizer)
            return luaL_error(state, "finalizers (__gc) are not available to scripts");
    }
    if (luaL_getmetafield(state, 1, "__metatable"))
        return luaL_error(state, "cannot change a protected metatable");
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// The script's message handler, skipped once the script is stopped: the
// error then comes from the time budget's hook, and Lua calls the handler
// with hooks off, where a handler that loops could never be stopped.
int HandleUnlessStopped(lua_State *state)
{
    if (LuaRun::Stopped())
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

// xpcall's results: the status first, then what the call returned.
int FinishXPCall(lua_State *state, bool ok)
{
    if (!lua_checkstack(state, 1))
    {
        lua_settop(state, 0);
        lua_pushboolean(state, 0);
        lua_pushliteral(state, "stack overflow");
        return 2;
    }
    lua_pushboolean(state, ok);
    lua_replace(state, 1);
    return lua_gettop(state);
}

int ContinueXPCall(lua_State *state)
{
    return FinishXPCall(state, lua_getctx(state, nullptr) == LUA_YIELD);
}

// xpcall(f, handler, ...): Lua's own, through HandleUnlessStopped.
int XPCall(lua_State *state)
{
    int const count = lua_gettop(state);
    luaL_argcheck(state, count >= 2, 2, "value expected");
    // The handler, wrapped, goes to slot 1 and f to slot 2.
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, HandleUnlessStopped, 1);
    lua_replace(state, 1);
    lua_replace(state, 2);
    int status = lua_pcallk(state, count - 2, LUA_MULTRET, 1, 0, ContinueXPCall);
    return FinishXPCall(state, status == LUA_OK);
}

// Sets table[name] (the table on top of the stack) to the function, when
// the entry exists.
void Replace(lua_State *state, char const *name, lua_CFunction function)
{
    lua_getfield(state, -1, name);
    bool const present = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (!present)
        return;
    lua_pushcfunction(state, function);
    lua_setfield(state, -2, name);
}

void Remove(lua_State *state, char const *name)
{
    lua_pushnil(state);
    lua_setfield(state, -2, name);
}

} // namespace

void BoxLuaLibraries(lua_State *state)
{
    lua_pushglobaltable(state);
    Replace(state, "load", LoadText);
    Replace(state, "loadstring", LoadText); // where Lua is built with it
    Replace(state, "loadfile", LoadFileFromLua);
    Replace(state, "setmetatable", SetMetatable);
    Replace(state, "xpcall", XPCall);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_LOADLIBNAME);
    Remove(state, "loadlib");
    Replace(state, "searchpath", SearchPath);
    // Searchers: the preload table first, then Lua files; the C searchers go.
    lua_getfield(state, -1, "searchers");
    lua_pushvalue(state, -2);
    lua_pushcclosure(state, SearchLuaModule, 1);
    lua_rawseti(state, -2, 2);
    for (int i = (int)lua_rawlen(state, -1); i > 2; --i)
    {
        lua_pushnil(state);
        lua_rawseti(state, -2, i);
    }
    lua_pop(state, 2);

    lua_getglobal(state, LUA_STRLIBNAME);
    ReplaceLuaPatternFunctions(state);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_DBLIBNAME);
    for (char const *name : { "sethook", "setlocal", "setupvalue", "upvaluejoin", "setuservalue",
                              "setmetatable", "getregistry" })
        Remove(state, name);
    lua_pop(state, 1);
}

} // namespace ruk
