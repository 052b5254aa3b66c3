#pragma once

// Lua's string matching functions replaced by equivalents that a time
// budget can stop.
//
// Threads: the main thread, at set-up and while scripts run.

struct lua_State;

namespace ruk
{

// string.find, string.match, string.gmatch and string.gsub as Lua 5.2 has
// them, with the same patterns and results, but stoppable: Lua's own
// matcher backtracks inside one C call, where no count hook reaches, and a
// pattern such as string.rep('a*', 30) .. 'b' would run for ever. These
// ask the time budget (LuaCheckBudget) as they go. Main thread, at set-up:
//
//     luaL_requiref(state, "string", luaopen_string, 1); ...
//     ReplaceLuaPatternFunctions(state); // on the string table, on top
void ReplaceLuaPatternFunctions(lua_State *state);

} // namespace ruk
