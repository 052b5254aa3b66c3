// Lesson 6: a start-up script that sets something up.
//
// The Application runs "lua/init.lua" from the data directories once, when
// it is built, before the first frame (a missing script is logged and the
// program goes on). The script runs in the engine's one Lua state on the
// main thread; what it leaves in globals is read here through Lua's own C
// API. See examples/lua/init.lua: it chooses the background colour and
// the bars drawn below.
#include <lua.hpp>

#include "application.h"
#include "camera.h"
#include "datadir.h"
#include "entity.h"
#include "gpu/video.h"
#include "luascript.h"
#include "ruk/base/array.h"
#include "ruk/base/log.h"
#include "scene.h"
#include "snapshot.h"

#ifndef RUK_EXAMPLES_DIR
#define RUK_EXAMPLES_DIR "./"
#endif

using namespace ruk;

constexpr int Width = 640, Height = 360;

struct Settings
{
    vec4 background = vec4(0, 0, 0, 1);
    vec4 bar_color = vec4(1, 1, 1, 1);
    Array<float> bars;
};

namespace
{

// Field `name` of the table on top of the stack, as { r, g, b }.
vec4 Color(lua_State *L, char const *name, vec4 fallback)
{
    lua_getfield(L, -1, name);
    if (lua_istable(L, -1))
        for (int i = 0; i < 3; ++i)
        {
            lua_rawgeti(L, -1, i + 1);
            if (lua_isnumber(L, -1))
                fallback[i] = (float)lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
    lua_pop(L, 1);
    return fallback;
}

// Reads the global table `example`; keeps the defaults for anything the
// script did not set (or when there was no script).
Settings ReadSettings()
{
    Settings s;
    lua_State *L = LuaState();
    lua_getglobal(L, "example");
    if (!lua_istable(L, -1))
        Log::Warn("lua/init.lua set no table \"example\"; using the defaults\n");
    else
    {
        s.background = Color(L, "background", s.background);
        s.bar_color = Color(L, "bar_color", s.bar_color);
        lua_getfield(L, -1, "bars");
        if (lua_istable(L, -1))
            for (int i = 1; i <= (int)lua_rawlen(L, -1) && i <= 64; ++i)
            {
                lua_rawgeti(L, -1, i);
                s.bars.Push(lua_isnumber(L, -1) ? (float)lua_tonumber(L, -1) : 0.0f);
                lua_pop(L, 1);
            }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return s;
}

} // namespace

class Bars : public Entity
{
public:
    explicit Bars(Settings const &settings) : m_settings(settings) {}

    char const *Name() override { return "<bars>"; }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Scene &scene = *Scene::GetDefault();
        int n = m_settings.bars.Count();
        for (int i = 0; i < n; ++i)
        {
            float x = Width / 2 + (i - n / 2.0f) * 40 + 8;
            for (float dx = 0; dx < 24; dx += 1)
                scene.AddLine(vec3(x + dx, 60, 0), vec3(x + dx, 60 + m_settings.bars[i], 0),
                              m_settings.bar_color);
        }
    }

private:
    Settings m_settings;
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    // The script is looked up in the data directories: lua/init.lua
    // beside this file.
    SetupDataDirs(argc, argv, RUK_EXAMPLES_DIR, RUK_EXAMPLES_DIR, "");
    Application app(Width, Height); // runs lua/init.lua
    Settings settings = ReadSettings();
    Video::SetClearColor(settings.background);
    Scene::GetDefault()->GetCamera()->SetView(mat4(1.0f));
    new Bars(settings);
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
