#pragma once

// Closes the doors Lua's standard libraries leave open (binary chunks,
// native code, unbounded files, unstoppable handlers and finalizers).
//
// Threads: the main thread, once, at set-up.

struct lua_State;

namespace ruk
{

// Shuts the ways out of the interpreter that its standard libraries leave
// open, once they are opened; main thread, at set-up.
//
//     luaL_requiref(state, "_G", luaopen_base, 1); ...
//     BoxLuaLibraries(state);
//
// Afterwards:
// - load, loadstring, loadfile and require compile text only: a damaged
//   binary chunk can bring the interpreter down;
// - no native code can be loaded (package.loadlib and the C searchers are
//   gone), so io and os stay out of reach;
// - files are read only when they are regular files of a bounded size
//   (a pipe or device could block or never end);
// - string.find, match, gmatch and gsub are stoppable (luapatterns.h);
// - xpcall's message handler is skipped for the error that stops a script
//   (Lua calls it with hooks off, where nothing could stop it);
// - setmetatable refuses finalizers: Lua runs them with hooks off, so no
//   time budget could stop one that loops;
// - the debug library keeps only what reads: what writes into frames,
//   upvalues or the registry can corrupt the interpreter's own state, and
//   debug.sethook could switch the time budget off.
void BoxLuaLibraries(lua_State *state);

} // namespace ruk
