/*
 * Runs a table of find, match, gmatch and gsub calls twice in one fresh Lua state, once through
 * Lua's string library and once through the functions under test, and compares the outcomes as
 * text. The comparison itself is a Lua script held in a string; the C++ side builds the state,
 * puts the functions into a global table, runs the script and reads its two results. No expected
 * values are written down: the Lua library the program is linked with is the reference.
 */
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "luapatterns.h"

// The stoppable pattern functions against Lua's own, in a state of their
// own: each case must give the same results, or the same error.

namespace
{

// args keeps the count in n because a nil argument or result would make the length of the table
// unreliable. run calls through pcall, so an error becomes a result to compare. For gmatch the
// whole loop sits inside the pcall, since an iterator can fail while it is being used, and it
// stops after 51 matches in case a pattern never ends. show puts the type before each value, so
// the number 1 and the string '1' differ: the first case gives "boolean:true number:5 number:7". A
// new case needs only a line in the table.
char const comparison[] = R"lua(
local function args(...) return { n = select('#', ...), ... } end
local cases = {
  -- find
  { 'find', args('hello world', 'o w') }, { 'find', args('hello', 'l+') },
  { 'find', args('hello', 'l+', 1, true) }, { 'find', args('a.b', '.', 1, true) },
  { 'find', args('a+b', '+') }, { 'find', args('hello', 'xyz') }, { 'find', args('', '') },
  { 'find', args('abc', '', 10) }, { 'find', args('abc', '', 4) }, { 'find', args('abc', 'b', -1) },
  { 'find', args('abc', 'b', -10) }, { 'find', args('abc', 'c', -1) }, { 'find', args('hello', '(h)(e)') },
  { 'find', args('hello', '()ll()') }, { 'find', args('  trim me  ', '^%s*(.-)%s*$') },
  { 'find', args('THE (quick) fox', '%((%a+)%)') }, { 'find', args('f(a(b)c)d', '%b()') },
  { 'find', args('f(a(b c)d', '%b()') }, { 'find', args('THE (quick) fox', '%f[%a]%a+', 5) },
  { 'find', args('hello', '%f[%z]') }, { 'find', args('hello', '^h') }, { 'find', args('hello', '^e') },
  { 'find', args('hello', 'o$') }, { 'find', args('a$b', '$b') }, { 'find', args('abcabc', '(abc)%1') },
  { 'find', args('key = value', '(%w+)%s*=%s*(%w+)') }, { 'find', args('x-', '[%a-]+') },
  { 'find', args('a-b', '[a-]+') }, { 'find', args(']', '[]]') }, { 'find', args('^', '[%^]') },
  { 'find', args('abc', '[^b]+') }, { 'find', args('0x1F', '%x+', 3) }, { 'find', args('\0a\0', '%z') },
  { 'find', args('a\0b', 'a\0b') }, { 'find', args('a\0b', '%z') }, { 'find', args('aaa', 'a-b') },
  { 'find', args('aaab', 'a-b') }, { 'find', args('ab', 'a?b') }, { 'find', args('b', 'a?b') },
  { 'find', args('caaat', 'ca*t') }, { 'find', args('ct', 'ca+t') }, { 'find', args('A1 _!', '%u%d%s%p+') },
  { 'find', args('aB\t', '%l%u%c') }, { 'find', args('x y', '%g%G%g') }, { 'find', args('a1', '%W') },
  { 'find', args('a-z', '[a%-z]+') }, { 'find', args('q', '[a-c-e]') }, { 'find', args('x', '[x-]') },
  { 'find', args(12345, 34) }, { 'find', args('hello', 'l', 1.5) },
  -- errors
  { 'find', args('hello', '%') }, { 'find', args('hello', '[a') }, { 'find', args('hello', '[') },
  { 'find', args('hello', '(()') }, { 'find', args('hello', '%b') }, { 'find', args('hello', '%ba') },
  { 'find', args('hello', '%f') }, { 'find', args('hello', '%fa') }, { 'find', args('hello', '%1') },
  { 'find', args('hello', '(h)%2') }, { 'find', args('hello', ')') }, { 'find', args('hello', '(h(%1))') },
  { 'find', args(string.rep('a', 40), string.rep('(a)', 33)) }, { 'find', args('hello') },
  { 'find', args(nil, 'x') }, { 'find', args('x', {}) },
  { 'find', args(string.rep('a', 300), string.rep('a?', 300)) },
  -- match
  { 'match', args('hello', '()') }, { 'match', args('2024-01-02', '(%d+)-(%d+)-(%d+)') },
  { 'match', args('hello', '.-') }, { 'match', args('hello', '.-$') }, { 'match', args('hello', 'l+', -2) },
  { 'match', args('hello', '(l)(l)', 1) }, { 'match', args('hello', 'x') }, { 'match', args('hello', '') },
  { 'match', args('[[x]]', '%[(%b[])%]') }, { 'match', args('hello', '((l)(l))') },
  { 'match', args('abc', '^(a)(b)(c)$') }, { 'match', args('a.b', '^(.-)%.(.*)$') },
  -- gmatch
  { 'gmatch', args('one two  three', '%a+') }, { 'gmatch', args('k=v, a=b', '(%w+)=(%w+)') },
  { 'gmatch', args('abc', '') }, { 'gmatch', args('abc', '()') }, { 'gmatch', args('aaa', 'a*') },
  { 'gmatch', args('hello', '^h') }, { 'gmatch', args('^hello', '^h') }, { 'gmatch', args('abc', '.-') },
  { 'gmatch', args('a,b,,c', '([^,]*)') }, { 'gmatch', args('hello', '%') },
  -- gsub
  { 'gsub', args('hello world', 'o', '0') }, { 'gsub', args('hello world', 'o', '0', 1) },
  { 'gsub', args('hello', '', '-') }, { 'gsub', args('hello', 'l*', 'x') },
  { 'gsub', args('hello world', '(%w+)', '<%1>') }, { 'gsub', args('hello', '%w', '%0%0') },
  { 'gsub', args('hello', '(h)(e)', '%2%1') }, { 'gsub', args('hello', 'l', '%%') },
  { 'gsub', args('hello', 'l', '%') }, { 'gsub', args('hello', 'l', '%9') }, { 'gsub', args('hello', 'l', '%x') },
  { 'gsub', args('hello', '^h', 'H') }, { 'gsub', args('hhh', '^h', 'H') }, { 'gsub', args('abc', '%w', { a = '1', b = true }) },
  { 'gsub', args('abc', '%w', { a = '1' }) }, { 'gsub', args('abc', '%w', { a = 7 }) },
  { 'gsub', args('abc', '%w', function(c) if c == 'b' then return false end return c:upper() end) },
  { 'gsub', args('abc', '%w', function(c) return {} end) }, { 'gsub', args('abc', '%w', 5) },
  { 'gsub', args('abc', 'b', nil) }, { 'gsub', args('abc', 'b', true) },
  { 'gsub', args('abc', '(b)()', function(...) return select('#', ...) end) },
  { 'gsub', args('hello', 'l', 'L', -1) }, { 'gsub', args('hello', 'l', 'L', 0) },
  { 'gsub', args('hello', 'l', 'L', 1.9) }, { 'gsub', args('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1') },
  { 'gsub', args('$x$', '%$(%w+)%$', 'v') }, { 'gsub', args('abc', '.', {}) },
  { 'gsub', args('abc', '', '%0') }, { 'gsub', args('a\0b', '%z', '0') }, { 'gsub', args('abc', '(', 'x') },
}
local function show(result)
  local parts = {}
  for i = 1, result.n do
    -- Argument errors name the function by the table it was found in.
    local text = tostring(result[i]):gsub("'stoppable%.", "'string.")
    parts[i] = type(result[i]) .. ':' .. text
  end
  return table.concat(parts, ' ')
end
local function run(library, name, a)
  local f = library[name]
  if name == 'gmatch' then
    return args(pcall(function()
      local out = {}
      for x, y in f(table.unpack(a, 1, a.n)) do
        out[#out + 1] = tostring(x) .. ',' .. tostring(y)
        if #out > 50 then break end
      end
      return table.concat(out, ';')
    end))
  end
  return args(pcall(f, table.unpack(a, 1, a.n)))
end
local differences = {}
for i, case in ipairs(cases) do
  local theirs, ours = show(run(string, case[1], case[2])), show(run(stoppable, case[1], case[2]))
  if theirs ~= ours then
    differences[#differences + 1] = i .. ' ' .. case[1] .. ': ' .. theirs .. '  /  ' .. ours
  end
end
return #cases, table.concat(differences, '\n')
)lua";

TEST(LuaPatterns, GiveWhatLuasOwnGive)
{
    lua_State *state = luaL_newstate();
    ASSERT_TRUE(state);
    luaL_openlibs(state);
    // The functions go into a table of their own, so that string keeps Lua's originals to compare
    // with. ReplaceLuaPatternFunctions gets the table on top of the stack, and lua_setglobal then
    // pops it and gives it the name the script uses.
    lua_newtable(state);
    ruk::ReplaceLuaPatternFunctions(state);
    lua_setglobal(state, "stoppable");
    ASSERT_EQ(luaL_loadstring(state, comparison), LUA_OK) << lua_tostring(state, -1);
    // Two results are asked for: the number of cases, then the list of differences on top. An
    // error outside the script's own pcall leaves its message on top instead.
    ASSERT_EQ(lua_pcall(state, 0, 2, 0), LUA_OK) << lua_tostring(state, -1);
    // Without this check a script that had lost its cases would pass, as it would find no
    // differences.
    EXPECT_GT(lua_tointeger(state, -2), 100);
    // Empty means that no case differed; otherwise each line gives the case's index and function,
    // then Lua's outcome and ours.
    EXPECT_STREQ(lua_tostring(state, -1), "");
    // The strings read above belong to the state, so it is closed last.
    lua_close(state);
}

} // namespace
