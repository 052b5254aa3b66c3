// Lesson 1: an entity in a window.
//
// Everything that lives across frames is an Entity. The Ticker owns it and,
// 30 times a second, gives it two calls:
//
//   GameTick(seconds)  on the game thread: think, move, decide. No OpenGL.
//   DrawTick(seconds)  on the main thread, which owns the window and the
//                      OpenGL context: draw what the game tick decided.
//
// The two never run at the same time (the Ticker hands each frame from one
// thread to the other), so fields written in one tick and read in the other
// need no lock. Each override calls its base version: the Ticker checks
// that every tick reaches it.
#include <SDL.h>

#include "application.h"
#include "camera.h"
#include "entity.h"
#include "gpu/video.h"
#include "scene.h"
#include "snapshot.h"

using namespace ruk;

constexpr int Width = 640, Height = 360;

// A square that bounces off the window's edges.
class Bouncer : public Entity
{
public:
    char const *Name() override { return "<bouncer>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        // seconds is the length of this frame (1/30 s).
        m_position += m_velocity * seconds;
        if (m_position.x < Side || m_position.x > Width - Side)
            m_velocity.x = -m_velocity.x;
        if (m_position.y < Side || m_position.y > Height - Side)
            m_velocity.y = -m_velocity.y;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        // Lines are queued on the scene and drawn after this draw group,
        // under the default camera: one unit is one pixel, (0, 0) at the
        // bottom left of the window.
        Scene &scene = *Scene::GetDefault();
        vec4 const yellow(1.0f, 0.85f, 0.2f, 1.0f);
        vec2 p = m_position;
        vec3 corners[4] = { vec3(p.x - Side, p.y - Side, 0), vec3(p.x + Side, p.y - Side, 0),
                            vec3(p.x + Side, p.y + Side, 0), vec3(p.x - Side, p.y + Side, 0) };
        for (int i = 0; i < 4; ++i)
            scene.AddLine(corners[i], corners[(i + 1) % 4], yellow);
        // The diagonals fill the square a little.
        scene.AddLine(corners[0], corners[2], yellow);
        scene.AddLine(corners[1], corners[3], yellow);
    }

private:
    static constexpr float Side = 40.0f;
    vec2 m_position = vec2(Width / 2.0f, Height / 2.0f);
    vec2 m_velocity = vec2(170.0f, 110.0f); // pixels per second
};

int main(int argc, char **argv)
{
    // --frames N and --png FILE, for the tests and the screenshots.
    if (!SetupSnapshot(argc, argv))
        return 2;

    // Opens the window, starts the Ticker's game thread and the renderer.
    Application app(Width, Height);
    // SDL 1.2 is underneath, and may be called directly: the title.
    SDL_WM_SetCaption("Lesson 1: an entity in a window", nullptr);
    // Every frame starts with a full clear in this colour.
    Video::SetClearColor(vec4(0.08f, 0.1f, 0.16f, 1.0f));
    // The scene's default camera maps one unit to one pixel but looks at
    // the scene from 45 degrees above (the engine's 2.5D view, with tiles
    // standing in the xy plane or lying in the xz plane). Flat 2D wants it
    // straight on.
    Scene::GetDefault()->GetCamera()->SetView(mat4(1.0f));

    // Entities are made with new and never deleted by their makers: the
    // Ticker holds this one until the program shuts down.
    new Bouncer;

    // Runs frames until every entity is gone: closing the window starts
    // the shutdown.
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
