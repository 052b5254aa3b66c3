/*
 * Runs small Lua scripts through the interpreter's entry points and checks what they log, since
 * ruk.log is how a script reports what it saw. The fixture builds a temporary tree with two data
 * directories, points the data search at them and sets tight limits. A test then writes scripts
 * with Write and runs them with Exec, which returns the captured log for comparison. Limits, stop
 * check and the state from LuaState() are reached through free functions and outlast a fixture
 * object, so TearDown puts the settings back and the tests check that the Lua stack ends up empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.hpp>

#include "datadir.h"
#include "luabounds.h"
#include "luascript.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/process.h"

using ruk::ExecLuaFile;
using ruk::LuaDoFile;
using ruk::LuaState;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

// The log's ERROR lines.
std::string ErrorLines(std::string const &log)
{
    std::string errors;
    for (size_t start = 0; start < log.size();)
    {
        // end is moved one past the newline so that the line keeps its ending; a last line without
        // one ends at log.size(). For "INFO: a\nERROR: b\n" the newline is at 7, end becomes 8 and
        // the next round starts at the E.
        size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end + 1;
        // 7 is the length of "ERROR: ". compare stops at the end of the log, so a shorter last
        // line is simply unequal.
        if (log.compare(start, 7, "ERROR: ") == 0)
            errors += log.substr(start, end - start);
        start = end;
    }
    return errors;
}

// Returning an AssertionResult lets a failing EXPECT_TRUE print the whole text that was searched,
// which a plain bool could not. It also works inside EXPECT_FALSE.
testing::AssertionResult Contains(std::string const &text, std::string const &piece)
{
    if (text.find(piece) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << piece << "\" not in:\n" << text;
}

// Two data directories laid out as a source-tree build sees them:
// ROOT/build/x/../../src/ first, then ROOT/demo/.
class LuaScript : public testing::Test
{
protected:
    // A fatal failure in here makes gtest skip the test body, so no test runs without its
    // directory tree.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ruk-lua-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // Parents come before their children, because mkdir creates one level at a time.
        for (char const *dir : { "/src", "/src/lua", "/demo", "/demo/lua", "/build", "/build/x" })
            mkdir((m_root + dir).c_str(), 0755);
        // Left unresolved on purpose: the log shows the path in this form and the tests compare it
        // literally. /build/x must exist for the ".." steps to work.
        m_first = m_root + "/build/x/../../src/";
        m_second = m_root + "/demo/";
        char const *argv[] = { "/nowhere/app" };
        // Capturing starts before the data directories are set up, so that messages from the
        // set-up stay out of the text a test compares.
        CaptureLog();
        // The tests rely on the source directory, reached from the build path, being searched
        // before demo, although the demo path is passed first.
        ruk::SetupDataDirs(1, argv, (m_root + "/demo/").c_str(), (m_root + "/build/x/").c_str(),
                           "");
        GetCapturedLog();
        // Short enough for tests, far above what any test script needs.
        ruk::LuaLimits limits;
        // These values show up in expected texts: 0.3 in the time-out message and 1 << 20 =
        // 1048576 in the file size message. Changing one means changing those tests too. The
        // memory cap is 32 << 20 = 33554432 bytes.
        limits.seconds = 0.3;
        limits.memory_bytes = 32 << 20;
        limits.file_bytes = 1 << 20;
        ruk::SetLuaLimits(limits);
    }

    // The limits and the stop check would otherwise stay in force for whatever test runs next in
    // the same process.
    void TearDown() override
    {
        ruk::SetLuaLimits(ruk::LuaLimits());
        ruk::SetLuaStopCheck(nullptr);
        // The quotes keep the path one shell word. system gives 0 when rm succeeded.
        std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    // dir is "src" or "demo".
    void Write(char const *dir, char const *name, std::string const &text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a script can be run right after. Binary mode keeps bytes as they are, which the tests
        // with NUL bytes and dumped chunks need. An existing file is replaced.
        std::ofstream(m_root + "/" + dir + "/" + name, std::ios::binary) << text;
    }

    // Runs a file through ExecLuaFile and returns what was logged.
    std::string Exec(char const *name, bool expect_ok)
    {
        CaptureLog();
        bool ok = ExecLuaFile(name);
        std::string log = GetCapturedLog();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the log.
        EXPECT_EQ(ok, expect_ok) << name << "\n" << log;
        // Success and failure alike must leave nothing on the stack; leftovers would pile up from
        // one script to the next.
        EXPECT_EQ(lua_gettop(LuaState()), 0) << name;
        return log;
    }

    // m_root has no trailing slash, while m_first and m_second end in one, so "lua/init.lua" can
    // be appended to those directly.
    std::string m_root, m_first, m_second;
};

// Nothing is written beforehand, so the search fails in both directories. Comparing the whole log
// also shows that no "loading" line comes before the error.
TEST_F(LuaScript, MissingScriptIsLoggedAndReturnsFalse)
{
    EXPECT_EQ(Exec("lua/init.lua", false), "ERROR: could not find Lua file lua/init.lua\n");
}

TEST_F(LuaScript, NestedDofileSearchesTheDataDirectoriesInOrder)
{
    Write("demo", "lua/init.lua", "dofile('lua/second.lua')\nruk.log('init done')\n");
    Write("src", "lua/second.lua", "ruk.log('second', 2, nil, true)\n");
    Write("demo", "lua/second.lua", "ruk.log('the later directory must not be used')\n");
    EXPECT_EQ(Exec("lua/init.lua", true), "DEBUG: loading Lua file " + m_second +
                                              "lua/init.lua\n"
                                              "DEBUG: loading Lua file " +
                                              m_first +
                                              "lua/second.lua\n"
                                              "INFO: second\t2\tnil\ttrue\n"
                                              "INFO: init done\n");
}

// Calls the loader directly to see its status, which ExecLuaFile reduces to a bool: 0 for a script
// that ran, 1 for one that was found but failed to compile or run, 7 for one that could not be
// found or read.
TEST_F(LuaScript, LoaderStatusAndStack)
{
    struct Case
    {
        char const *name;
        std::string contents;
        int status;
        char const *logged; // a piece of the log
    };
    // Marks a case for which no file is written: absent.lua must not exist, and subdir is the
    // directory created below.
    std::string const none = "(none)";
    // A directory opens as a file here but cannot be read.
    mkdir((m_root + "/src/lua/subdir").c_str(), 0755);
    for (Case const &c : {
             // The first script returns two values, and the stack must still be empty afterwards.
             // The NUL case passes its length, 5 + 1 + 4 = 10, because a plain literal would be
             // cut at the NUL and leave a valid script. error({}) raises a value that has no text,
             // so the loader has to supply a message of its own.
             Case{ "lua/ok.lua", "local x = 1 + 1\nreturn x, x\n", 0, "loading Lua file" },
             Case{ "lua/syntax.lua", "local = 3\n", 1, "syntax.lua:1: <name> expected near '='" },
             Case{ "lua/runtime.lua", "error('broken on purpose')\n", 1,
                   "runtime.lua:1: broken on purpose" },
             Case{ "lua/errtable.lua", "error({})\n", 1, "Lua error object is not a string" },
             Case{ "lua/binary.lua", "\x1bLua\x52", 1, "attempt to load a binary chunk" },
             Case{ "lua/nul.lua", std::string("x = 1\0junk", 10), 1, "nul.lua:1:" },
             Case{ "lua/absent.lua", none, 7, "could not find Lua file lua/absent.lua" },
             Case{ "lua/subdir", none, 7, "could not find Lua file lua/subdir" },
         })
    {
        if (c.contents != none)
            Write("demo", c.name, c.contents);
        lua_State *state = LuaState();
        // The loader takes the name from the stack and has to remove it again; the lua_gettop
        // check at the end of the loop would catch a name left behind.
        lua_pushstring(state, c.name);
        CaptureLog();
        int status = LuaDoFile(state);
        std::string log = GetCapturedLog();
        EXPECT_EQ(status, c.status) << c.name << "\n" << log;
        EXPECT_TRUE(Contains(log, c.logged)) << c.name;
        EXPECT_EQ(lua_gettop(state), 0) << c.name;
    }
}

// A file that fails to compile does not stop the script that included it. The count of 1 shows
// that dofile returns the message as its single result, unlike the nil and reason it gives for a
// missing file.
TEST_F(LuaScript, ScriptsSeeTheFailureMessage)
{
    Write("demo", "lua/bad.lua", "this is not Lua\n");
    Write("demo", "lua/init.lua",
          "local r = { dofile('lua/bad.lua') }\n"
          "ruk.log(#r, r[1])\n");
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: 1\t" + m_second + "lua/bad.lua:1: syntax error near 'is'\n"));
}

// Bad arguments to dofile are answered with nil and a reason, and do not raise an error, so the
// script reaches its last line.
TEST_F(LuaScript, DofileWithoutAUsableNameGivesNilAndAReason)
{
    // select('#', ...) counts nils as well, so the 2 in the expected lines proves that nil and the
    // reason were both returned. The plain call with 'done' gives 0.
    Write("demo", "lua/init.lua",
          "local function show(what, ...) ruk.log(what, select('#', ...), ...) end\n"
          "show('none', dofile())\n"
          "show('nil', dofile(nil))\n"
          "show('table', dofile({}))\n"
          "show('boolean', dofile(false))\n"
          "show('function', dofile(print))\n"
          "show('number', dofile(42))\n"
          "show('done')\n");
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: none\t2\tnil\tno Lua file name given\n"));
    EXPECT_TRUE(Contains(log, "INFO: nil\t2\tnil\tno Lua file name given\n"));
    EXPECT_TRUE(Contains(log, "ERROR: Lua file name is a table, not a string\n"
                              "INFO: table\t2\tnil\tLua file name is a table, not a string\n"));
    EXPECT_TRUE(Contains(log, "INFO: boolean\t2\tnil\tLua file name is a boolean, not a string\n"));
    EXPECT_TRUE(
        Contains(log, "INFO: function\t2\tnil\tLua file name is a function, not a string\n"));
    // Lua turns a number into a string where a string is wanted, so 42 is looked up as a file name
    // and fails as a missing file, not as a wrong type.
    EXPECT_TRUE(Contains(log, "ERROR: could not find Lua file 42\n"
                              "INFO: number\t2\tnil\tcould not find Lua file 42\n"));
    EXPECT_TRUE(Contains(log, "INFO: done\t0\n"));
}

// An empty stack and a nil both give 7, the status of a missing file, but without any log line.
// The single capture spans both calls.
TEST_F(LuaScript, LoaderCalledWithoutANameReturnsMissing)
{
    CaptureLog();
    EXPECT_EQ(LuaDoFile(LuaState()), 7);
    lua_pushnil(LuaState());
    EXPECT_EQ(LuaDoFile(LuaState()), 7);
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(lua_gettop(LuaState()), 0);
}

// The inclusion nests until Lua's own limit on C calls raises an error. That error comes back to
// the including script as a dofile result, so whether the outermost run counts as a success is
// left open; this is why Exec, which demands an answer, is not used.
TEST_F(LuaScript, ScriptIncludingItselfStopsWithAnError)
{
    Write("demo", "lua/init.lua", "dofile('lua/init.lua')\n");
    CaptureLog();
    ExecLuaFile("lua/init.lua");
    std::string log = GetCapturedLog();
    EXPECT_TRUE(Contains(log, "too many C levels"));
    EXPECT_EQ(lua_gettop(LuaState()), 0);
}

TEST_F(LuaScript, OnlyTheChosenLibrariesAreOpen)
{
    // pairs has no fixed order, so the names are sorted before they are compared. They are
    // collected before require runs, because require would add 'early' to package.loaded.
    Write("demo", "lua/init.lua",
          "local names = {}\n"
          "for name in pairs(package.loaded) do names[#names + 1] = name end\n"
          "table.sort(names)\n"
          "ruk.log(table.concat(names, ' '), io, os, loadfile ~= nil)\n"
          "package.preload.early = function() return 'preloaded' end\n"
          "ruk.log(type(package.preload), require('early'), _G._G == _G)\n");
    EXPECT_EQ(Exec("lua/init.lua", true),
              "DEBUG: loading Lua file " + m_second +
                  "lua/init.lua\n"
                  "INFO: _G bit32 coroutine debug math package string table\tnil\tnil\ttrue\n"
                  "INFO: table\tpreloaded\ttrue\n");
}

// Every way of compiling Lua text refuses binary chunks, above all damaged
// ones, which would crash the interpreter.
TEST_F(LuaScript, ScriptsCompileTextOnly)
{
    Write("demo", "lua/binary.lua", "");
    // The damaged chunk has byte 41 replaced and keeps its length. The reader case hands the chunk
    // over in two pieces, so a check of one whole string would not be enough. (loadstring or load)
    // works whether or not the interpreter has loadstring. The last two calls show that text still
    // loads and that the environment argument is honoured.
    Write("demo", "lua/init.lua",
          "local dump = string.dump(function(a) return a + 1 end)\n"
          // One byte of the body changed, as a hand-made chunk would be.
          "local broken = dump:sub(1, 40) .. '\\255' .. dump:sub(42)\n"
          "local function show(what, f, err) ruk.log(what, f, err) end\n"
          "show('load', load(dump))\n"
          "show('broken', load(broken))\n"
          "show('mode b', load(dump, 'x', 'b'))\n"
          "show('mode bt', load(broken, 'x', 'bt'))\n"
          "local pieces = { broken:sub(1, 5), broken:sub(6) }\n"
          "show('reader', load(function() return table.remove(pieces, 1) end))\n"
          "show('loadstring', (loadstring or load)(broken))\n"
          "show('text', type(load('return 1')), load('return ...', 'x', 't', {})(7))\n"
          "show('env', load('return x', 'x', 't', { x = 'from env' })())\n");
    // The mode named here is 't' even where the script passed 'bt' or no mode at all, so the
    // permitted mode is narrowed whatever the caller asks for.
    std::string const binary = "attempt to load a binary chunk (mode is 't')";
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: load\tnil\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: broken\tnil\t" + binary + "\n"));
    // Mode 'b' leaves nothing that may be loaded once binary is ruled out, so it gets a message of
    // its own.
    EXPECT_TRUE(Contains(
        log, "INFO: mode b\tnil\tcannot load in mode 'b': only text chunks can be loaded\n"));
    EXPECT_TRUE(Contains(log, "INFO: mode bt\tnil\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: reader\tnil\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: loadstring\tnil\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: text\tfunction\t7\n"));
    EXPECT_TRUE(Contains(log, "INFO: env\tfrom env\tnil\n"));

    // Files: loadfile, require and dofile.
    lua_State *state = LuaState();
    // The chunk is made from C++ because scripts have no io library with which to write it to a
    // file.
    lua_pushcfunction(state,
                      [](lua_State *s)
                      {
                          luaL_loadstring(s, "return string.dump(function() end)");
                          lua_call(s, 0, 1);
                          return 1;
                      });
    lua_call(state, 0, 1);
    // The length is needed because a dumped chunk contains NUL bytes.
    size_t length = 0;
    char const *dump = lua_tolstring(state, -1, &length);
    // dump points into the Lua string, which is sure to live only while it is on the stack, so
    // both files are written before lua_pop.
    Write("demo", "lua/binary.lua", std::string(dump, length));
    Write("src", "lua/binmod.lua", std::string(dump, length));
    lua_pop(state, 1);
    // Three routes to a file: loadfile gets a full path, require goes through package.path, and
    // dofile searches the data directories.
    Write("demo", "lua/init.lua",
          "ruk.log('loadfile', loadfile('" + m_second +
              "lua/binary.lua'))\n"
              "package.path = '" +
              m_first +
              "lua/?.lua'\n"
              "ruk.log('require', pcall(require, 'binmod'))\n"
              "ruk.log('dofile', dofile('lua/binary.lua'))\n");
    log = Exec("lua/init.lua", true);
    // The same refusal arrives in three shapes: loadfile returns nil and the message, require
    // raises an error that pcall turns into false, and dofile returns the message alone.
    EXPECT_TRUE(Contains(log, "INFO: loadfile\tnil\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: require\tfalse\terror loading module 'binmod' from file '" +
                                  m_first + "lua/binmod.lua':\n\t" + binary + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: dofile\t" + binary + "\n"));
}

// Text files still load through loadfile and require, a "#!" line skipped.
TEST_F(LuaScript, LoadfileAndRequireReadTextFiles)
{
    // The module's "..." holds what its loader passes in: the module name from require, or the
    // argument of the call on loadfile's result.
    Write("src", "lua/mod.lua", "#!/usr/bin/env lua\nlocal name = ...\nreturn 'module ' .. name\n");
    // The first template matches nothing, so require has to go on to the second. In the searchpath
    // call the dot in 'a.b' becomes a directory separator and the empty templates between
    // semicolons are skipped, which leaves exactly the two names expected below.
    Write("demo", "lua/init.lua",
          "package.path = 'nowhere/?.lua;" + m_first +
              "lua/?.lua'\n"
              "ruk.log(require('mod'), package.loaded.mod)\n"
              "ruk.log(loadfile('" +
              m_first +
              "lua/mod.lua')('x'))\n"
              "ruk.log(loadfile('" +
              m_first +
              "lua/mod.lua', 't', {})('y'))\n"
              "ruk.log(package.searchpath('a.b', ';one/?.x;;two/?.y;'))\n"
              "ruk.log(pcall(require, 'absent'))\n");
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: module mod\tmodule mod\n"));
    EXPECT_TRUE(Contains(log, "INFO: module x\n"));
    EXPECT_TRUE(Contains(log, "INFO: module y\n"));
    EXPECT_TRUE(Contains(log, "INFO: nil\t\n\tno file 'one/a/b.x'\n\tno file 'two/a/b.y'\n"));
    EXPECT_TRUE(Contains(log, "INFO: false\tmodule 'absent' not found:\n"
                              "\tno field package.preload['absent']\n"
                              "\tno file 'nowhere/absent.lua'\n"
                              "\tno file '" +
                                  m_first + "lua/absent.lua'\n"));
}

// No native code: the C loaders are gone, so are io and os, and the debug
// functions that write into the interpreter's own state.
TEST_F(LuaScript, ScriptsCannotReachNativeCodeOrTheInterpreter)
{
    // The count of 2 is what remains of package.searchers. The second cpath template has no '?',
    // so it would name the same library for any module if cpath were still used. The loop logs a
    // debug function only if it is still there, and the last line checks that the harmless ones
    // were kept.
    Write("demo", "lua/init.lua",
          "ruk.log(package.loadlib, #package.searchers, package.loaders == nil or package.loaders "
          "== package.searchers)\n"
          "ruk.log(pcall(function() return package.loadlib('liblua5.2.so.0', 'luaopen_os') end))\n"
          "package.cpath = "
          "'/usr/lib/x86_64-linux-gnu/lib?.so;/usr/lib/x86_64-linux-gnu/liblua5.2.so.0'\n"
          "ruk.log(pcall(require, 'lua5.2'))\n"
          "for _, name in ipairs({ 'sethook', 'setlocal', 'setupvalue', 'upvaluejoin', "
          "'setuservalue',\n"
          "                        'setmetatable', 'getregistry' }) do\n"
          "  if debug[name] then ruk.log('still there', name) end\n"
          "end\n"
          "ruk.log(type(debug.traceback), type(debug.getinfo), type(debug.getlocal))\n");
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: nil\t2\ttrue\n"));
    EXPECT_TRUE(
        Contains(log, "INFO: false\t" + m_second +
                          "lua/init.lua:2: attempt to call field 'loadlib' (a nil value)\n"));
    EXPECT_TRUE(Contains(
        log, "INFO: false\tmodule 'lua5.2' not found:\n\tno field package.preload['lua5.2']\n"));
    EXPECT_FALSE(Contains(log, "still there"));
    EXPECT_TRUE(Contains(log, "INFO: function\tfunction\tfunction\n"));
}

// Lua runs finalizers with its hooks off, where no time budget reaches.
TEST_F(LuaScript, FinalizersAreRefused)
{
    // setmetatable looks at whether __gc is present, so even the value true is refused. Lua marks
    // an object for finalization when the metatable is set, so a __gc added later has no effect;
    // if it had, collectgarbage() would hang in the endless loop and 'collected' would not appear.
    // The other calls show that ordinary and protected metatables keep their usual behaviour.
    Write("demo", "lua/init.lua",
          "ruk.log(pcall(setmetatable, {}, { __gc = function() while true do end end }))\n"
          "ruk.log(pcall(setmetatable, {}, { __gc = true }))\n"
          "local mt = { __index = function() return 'indexed' end }\n"
          "local t = setmetatable({}, mt)\n"
          "mt.__gc = function() while true do end end -- set afterwards: never a finalizer\n"
          "ruk.log(t.x, getmetatable(t) == mt, pcall(setmetatable, {}, 1))\n"
          "local locked = setmetatable({}, { __metatable = 'locked' })\n"
          "ruk.log(pcall(setmetatable, locked, {}))\n"
          "t, mt = nil, nil\n"
          "collectgarbage()\n"
          "ruk.log('collected')\n");
    std::string log = Exec("lua/init.lua", true);
    std::string const refused = "INFO: false\tfinalizers (__gc) are not available to scripts\n";
    EXPECT_TRUE(Contains(log, refused + refused));
    // The text is checked in two pieces that leave out what stands directly before the function's
    // name.
    EXPECT_TRUE(Contains(log, "INFO: indexed\ttrue\tfalse\tbad argument #2 to "));
    EXPECT_TRUE(Contains(log, "setmetatable' (nil or table expected)\n"
                              "INFO: false\tcannot change a protected metatable\n"));
    EXPECT_TRUE(Contains(log, "INFO: collected\n"));
}

// Scripts that never end are stopped once their time is up, with one error
// line that names the file, however they try to hold on; the next script
// runs as usual.
TEST_F(LuaScript, EndlessScriptsAreStoppedInTime)
{
    // Included by the "dofile" case below, which expects this file and its second line in the
    // message.
    Write("demo", "lua/loop.lua", "ruk.log('looping')\nwhile true do end\n");
    struct Case
    {
        char const *what;
        std::string script;
        std::string where; // the file and line in the error line
    };
    // A stop that was a plain Lua error could be swallowed: pcall would catch it and the outer
    // loop would go on, and an error handler could loop in its turn. The cases therefore put the
    // endless part behind pcall, xpcall, a coroutine, a nested file and a C function that calls
    // back.
    for (Case const &c : {
             // The "load" case expects no line number, since its loop runs in a chunk made from a
             // string. From "find" on, the time is spent inside one C function, where no Lua
             // instructions run that could trigger a count hook. Plain find has about half a
             // million starting points and compares half a million letters at each before the 'b'
             // fails.
             Case{ "loop", "while true do end\n", "init.lua:1" },
             Case{ "pcall",
                   "local n = 0\nwhile true do\n  pcall(function() while true do n = n + 1 end "
                   "end)\nend\n",
                   "init.lua:3" },
             Case{ "error handler", "xpcall(error, function() while true do end end)\n",
                   "init.lua:1" },
             Case{ "coroutine", "local f = coroutine.wrap(function() while true do end end)\nf()\n",
                   "init.lua:1" },
             Case{ "load", "load('while true do end')()\n", "init.lua" },
             Case{ "recursion", "local function f() pcall(f) f() end\nf()\n", "init.lua:1" },
             Case{ "dofile", "dofile('lua/loop.lua')\nruk.log('not after the loop')\n",
                   "loop.lua:2" },
             Case{ "sort",
                   "local t = {}\nfor i = 1, 100 do t[i] = i end\n"
                   "table.sort(t, function(a, b) while true do end end)\n",
                   "init.lua:3" },
             // Inside one call of a pattern function, which backtracks.
             Case{ "find", "string.find(string.rep('a', 30), string.rep('a*', 30) .. 'b')\n",
                   "init.lua:1" },
             Case{
                 "match",
                 "local s = string.rep('a', 30)\nlocal m = s:match(string.rep('.-', 30) .. 'b')\n",
                 "init.lua:2" },
             Case{ "gmatch",
                   "for x in string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. 'b') do "
                   "end\n",
                   "init.lua:1" },
             Case{ "gsub", "string.gsub(string.rep('a', 30), string.rep('a-', 30) .. 'b', '')\n",
                   "init.lua:1" },
             Case{ "plain find",
                   "local s = string.rep('a', 1e6)\nstring.find(s, s:sub(5e5) .. 'b', 1, true)\n",
                   "init.lua:2" },
         })
    {
        // Names the case in a failure message, since all of them run under the name init.lua.
        SCOPED_TRACE(c.what);
        Write("demo", "lua/init.lua", c.script);
        auto start = std::chrono::steady_clock::now();
        std::string log = Exec("lua/init.lua", false);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // More than six times the 0.3 s budget, which leaves room for a slow machine.
        EXPECT_LT(seconds, 2.0);
        // Comparing all error lines at once also proves that there is just one, even where the
        // loop sits in a nested file.
        EXPECT_EQ(ErrorLines(log), "ERROR: " + m_second + "lua/" + c.where +
                                       ": Lua script stopped: still running after 0.3 s\n");
        // Other failures in a nested file let the including script go on; a stop must end that one
        // as well.
        EXPECT_FALSE(Contains(log, "not after"));
    }
    // After all these stops, ordinary errors must again reach a script's own handler. The message
    // is a bare 'x' because error is called by xpcall, a C function, which has no line to put in
    // front.
    Write("demo", "lua/init.lua",
          "ruk.log('runs again', xpcall(error, function(m) return 'handled ' .. m end, 'x'))\n");
    EXPECT_TRUE(Contains(Exec("lua/init.lua", true), "INFO: runs again\tfalse\thandled x\n"));
}

// A close request while the script runs stops it at once.
TEST_F(LuaScript, ClosingTheProgramStopsTheScript)
{
    // Static, so that the lambda can use it without a capture. It is reset by hand because it
    // keeps its value if the test is repeated in one process.
    static int checks;
    checks = 0;
    // The first query says go on and the second says stop, so the script is under way when the
    // request comes. The count of exactly 2 below shows that nothing asks again after a yes.
    ruk::SetLuaStopCheck([] { return ++checks >= 2; });
    Write("demo", "lua/init.lua", "ruk.log('started')\nwhile true do end\n");
    std::string log = Exec("lua/init.lua", false);
    EXPECT_EQ(checks, 2);
    // Closing is a warning, not an error, and the second query has to come before the 0.3 s run
    // out, or the other stop message would appear.
    EXPECT_TRUE(Contains(log, "INFO: started\nWARN: " + m_second +
                                  "lua/init.lua:2: Lua script stopped: the program is closing\n"));
    EXPECT_EQ(ErrorLines(log), "");
}

// Past the memory limit scripts get Lua's own error; the interpreter goes on.
TEST_F(LuaScript, MemoryIsCapped)
{
    // Time enough to fill the memory under a sanitizer too.
    ruk::LuaLimits limits = ruk::GetLuaLimits();
    // Changes a copy of the current limits, so the memory cap from SetUp stays in force.
    limits.seconds = 30;
    ruk::SetLuaLimits(limits);
    Write("demo", "lua/grow.lua", "local t = {}\nfor i = 1, 1e9 do t[i] = i end\n");
    // Three ways to reach the cap: one huge request, a table that grows step by step, and a string
    // that doubles. The string fails at the latest at 2^25 = 33554432 bytes, which is the whole
    // cap.
    Write("demo", "lua/init.lua",
          "ruk.log(pcall(string.rep, 'x', 1e9))\n"
          "ruk.log(pcall(function() local t = {} for i = 1, 1e9 do t[i] = i end end))\n"
          "ruk.log(pcall(function() local s = 'x' while true do s = s .. s end end))\n"
          "ruk.log('after', dofile('lua/grow.lua'))\n"
          "collectgarbage()\n"
          "ruk.log('room again', #string.rep('z', 1e6))\n");
    std::string log = Exec("lua/init.lua", true);
    // With an "INFO: false" line in the log, equal positions mean that the three refusals follow
    // one another directly, starting at the first such line.
    EXPECT_EQ(log.find("INFO: false\tnot enough memory\n"
                       "INFO: false\tnot enough memory\n"
                       "INFO: false\tnot enough memory\n"),
              log.find("INFO: false"));
    // The log line names the file, while the including script gets the bare message as its one
    // result.
    EXPECT_TRUE(Contains(log, "ERROR: " + m_second +
                                  "lua/grow.lua: not enough memory\n"
                                  "INFO: after\tnot enough memory\n"));
    // Memory that the collector frees counts as available again, so a string of a million bytes
    // fits.
    EXPECT_TRUE(Contains(log, "INFO: room again\t1000000\n"));

    // The limit of the program: a gigabyte is refused at once.
    ruk::SetLuaLimits(ruk::LuaLimits());
    Write("demo", "lua/init.lua", "local s = string.rep('x', 1e9)\n");
    // No pcall here, so the error ends the script. Lua gives memory errors no position, hence a
    // file name without a line.
    EXPECT_EQ(Exec("lua/init.lua", false), "DEBUG: loading Lua file " + m_second +
                                               "lua/init.lua\n"
                                               "ERROR: " +
                                               m_second + "lua/init.lua: not enough memory\n");
}

// Files that could block the start-up or never end: pipes, devices, files
// above the size limit.
TEST_F(LuaScript, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // Opening a pipe for reading waits for a writer, so a loader that simply opened it would hang
    // here.
    ASSERT_EQ(mkfifo((m_root + "/demo/lua/pipe.lua").c_str(), 0644), 0);
    // 3 + 1048576 + 1 = 1048580 bytes, four above the limit. The content is one valid comment, so
    // size is the only ground for refusing it.
    Write("demo", "lua/huge.lua", "-- " + std::string(1 << 20, 'x') + "\n");
    // The eight ".." steps are more than the data directories are deep, and further steps at the
    // root stay there, so the name reaches /dev/zero. Through "/dev/?" the module 'stdin' becomes
    // /dev/stdin. Standard loadfile without a name reads standard input, which would wait for a
    // terminal; here it must raise an error.
    Write("demo", "lua/init.lua",
          "ruk.log('pipe', dofile('lua/pipe.lua'))\n"
          "ruk.log('device', dofile('../../../../../../../../dev/zero'))\n"
          "ruk.log('huge', dofile('lua/huge.lua'))\n"
          "ruk.log('loadfile', loadfile('" +
              m_second +
              "lua/pipe.lua'))\n"
              "ruk.log('loadfile', loadfile('/dev/zero'))\n"
              "ruk.log('no name', pcall(loadfile))\n"
              "package.path = '" +
              m_second +
              "lua/?.lua;/dev/?'\n"
              "ruk.log('require', pcall(require, 'pipe'))\n"
              "ruk.log('require', pcall(require, 'stdin'))\n");
    // The script as a whole succeeds, because the refusals come back as results or are caught by
    // pcall.
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: pipe\tnil\tcould not find Lua file lua/pipe.lua\n"));
    EXPECT_TRUE(Contains(log, "INFO: device\tnil\tcould not find Lua file ../"));
    std::string const huge =
        "Lua file " + m_second +
        "lua/huge.lua is 1048580 bytes, more than the 1048576 a script may have";
    EXPECT_TRUE(Contains(log, "ERROR: " + huge + "\nINFO: huge\t" + huge + "\n"));
    EXPECT_TRUE(Contains(log, "INFO: loadfile\tnil\tcannot open " + m_second + "lua/pipe.lua\n"));
    EXPECT_TRUE(Contains(log, "INFO: loadfile\tnil\tcannot open /dev/zero\n"));
    EXPECT_TRUE(Contains(log, "loadfile' (string expected, got no value)\n"));
    EXPECT_TRUE(Contains(log, "INFO: require\tfalse\tmodule 'pipe' not found:"));
    EXPECT_TRUE(Contains(log, "INFO: require\tfalse\tmodule 'stdin' not found:"));
}

// With no protected call around it, lua_error leads to Lua's panic handling, which ends the
// process. The statement is run in a child process, so the interpreter of the test program is not
// harmed, and the text is looked for in the child's error output.
TEST(LuaScriptDeath, UnprotectedErrorLogsAndStops)
{
    EXPECT_DEATH(
        {
            lua_pushliteral(LuaState(), "out of every protected call");
            lua_error(LuaState());
        },
        "ERROR: out of every protected call\n");
}

} // namespace
