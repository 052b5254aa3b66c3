#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.hpp>

#include "datadir.h"
#include "luascript.h"
#include "support/death.h"
#include "support/process.h"

using ruk::ExecLuaFile;
using ruk::LuaDoFile;
using ruk::LuaState;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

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
    void SetUp() override
    {
        char pattern[] = "/tmp/ruk-lua-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        for (char const *dir : { "/src", "/src/lua", "/demo", "/demo/lua", "/build", "/build/x" })
            mkdir((m_root + dir).c_str(), 0755);
        m_first = m_root + "/build/x/../../src/";
        m_second = m_root + "/demo/";
        char const *argv[] = { "/nowhere/app" };
        CaptureStderr();
        ruk::SetupDataDirs(1, argv, (m_root + "/demo/").c_str(), (m_root + "/build/x/").c_str(), "");
        GetCapturedStderr();
    }

    void TearDown() override
    {
        std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    // dir is "src" or "demo".
    void Write(char const *dir, char const *name, std::string const &text)
    {
        std::ofstream(m_root + "/" + dir + "/" + name, std::ios::binary) << text;
    }

    // Runs a file through ExecLuaFile and returns what was logged.
    std::string Exec(char const *name, bool expect_ok)
    {
        CaptureStderr();
        bool ok = ExecLuaFile(name);
        std::string log = GetCapturedStderr();
        EXPECT_EQ(ok, expect_ok) << name << "\n" << log;
        EXPECT_EQ(lua_gettop(LuaState()), 0) << name;
        return log;
    }

    std::string m_root, m_first, m_second;
};

TEST_F(LuaScript, MissingScriptIsLoggedAndReturnsFalse)
{
    EXPECT_EQ(Exec("lua/init.lua", false), "ERROR: could not find Lua file lua/init.lua\n");
}

TEST_F(LuaScript, NestedDofileSearchesTheDataDirectoriesInOrder)
{
    Write("demo", "lua/init.lua", "dofile('lua/second.lua')\nruk.log('init done')\n");
    Write("src", "lua/second.lua", "ruk.log('second', 2, nil, true)\n");
    Write("demo", "lua/second.lua", "ruk.log('the later directory must not be used')\n");
    EXPECT_EQ(Exec("lua/init.lua", true), "DEBUG: loading Lua file " + m_second + "lua/init.lua\n"
                                          "DEBUG: loading Lua file " + m_first + "lua/second.lua\n"
                                          "INFO: second\t2\tnil\ttrue\n"
                                          "INFO: init done\n");
}

TEST_F(LuaScript, LoaderStatusAndStack)
{
    struct Case
    {
        char const *name;
        std::string contents;
        int status;
        char const *logged; // a piece of the log
    };
    std::string const none = "(none)";
    // A directory opens as a file here but cannot be read.
    mkdir((m_root + "/src/lua/subdir").c_str(), 0755);
    for (Case const &c : {
             Case{ "lua/ok.lua", "local x = 1 + 1\nreturn x, x\n", 0, "loading Lua file" },
             Case{ "lua/syntax.lua", "local = 3\n", 1, "syntax.lua:1: <name> expected near '='" },
             Case{ "lua/runtime.lua", "error('broken on purpose')\n", 1, "runtime.lua:1: broken on purpose" },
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
        lua_pushstring(state, c.name);
        CaptureStderr();
        int status = LuaDoFile(state);
        std::string log = GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.name << "\n" << log;
        EXPECT_TRUE(Contains(log, c.logged)) << c.name;
        EXPECT_EQ(lua_gettop(state), 0) << c.name;
    }
}

TEST_F(LuaScript, ScriptsSeeTheFailureMessage)
{
    Write("demo", "lua/bad.lua", "this is not Lua\n");
    Write("demo", "lua/init.lua", "local r = { dofile('lua/bad.lua') }\n"
                                  "ruk.log(#r, r[1])\n");
    std::string log = Exec("lua/init.lua", true);
    EXPECT_TRUE(Contains(log, "INFO: 1\t" + m_second + "lua/bad.lua:1: syntax error near 'is'\n"));
}

TEST_F(LuaScript, DofileWithoutAUsableNameGivesNilAndAReason)
{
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
    EXPECT_TRUE(Contains(log, "INFO: function\t2\tnil\tLua file name is a function, not a string\n"));
    EXPECT_TRUE(Contains(log, "ERROR: could not find Lua file 42\n"
                               "INFO: number\t2\tnil\tcould not find Lua file 42\n"));
    EXPECT_TRUE(Contains(log, "INFO: done\t0\n"));
}

TEST_F(LuaScript, LoaderCalledWithoutANameReturnsMissing)
{
    CaptureStderr();
    EXPECT_EQ(LuaDoFile(LuaState()), 7);
    lua_pushnil(LuaState());
    EXPECT_EQ(LuaDoFile(LuaState()), 7);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(lua_gettop(LuaState()), 0);
}

TEST_F(LuaScript, ScriptIncludingItselfStopsWithAnError)
{
    Write("demo", "lua/init.lua", "dofile('lua/init.lua')\n");
    CaptureStderr();
    ExecLuaFile("lua/init.lua");
    std::string log = GetCapturedStderr();
    EXPECT_TRUE(Contains(log, "too many C levels"));
    EXPECT_EQ(lua_gettop(LuaState()), 0);
}

TEST_F(LuaScript, OnlyTheChosenLibrariesAreOpen)
{
    Write("demo", "lua/init.lua",
          "local names = {}\n"
          "for name in pairs(package.loaded) do names[#names + 1] = name end\n"
          "table.sort(names)\n"
          "ruk.log(table.concat(names, ' '), io, os, loadfile ~= nil)\n"
          "local preload = debug.getregistry()._PRELOAD\n"
          "ruk.log(type(preload), preload == package.preload, _G._G == _G)\n");
    EXPECT_EQ(Exec("lua/init.lua", true), "DEBUG: loading Lua file " + m_second + "lua/init.lua\n"
                                          "INFO: _G bit32 coroutine debug math package string table\tnil\tnil\ttrue\n"
                                          "INFO: table\ttrue\ttrue\n");
}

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
