// Lesson 5: mouse, keys and pads, shown on screen.
//
// The engine's input entities read SDL's events once a frame, in their
// draw tick on the main thread (events belong to the window's thread), and
// keep what they read in Input: the mouse position and buttons, one state
// per key, and one Stick per joystick or pad. Game ticks read Input in the
// other half of the frame; the Ticker's hand-off orders the two, so no
// lock is needed.
#include <SDL.h>

#include "application.h"
#include "camera.h"
#include "entity.h"
#include "input.h"
#include "scene.h"
#include "snapshot.h"
#include "stick.h"

using namespace ruk;

constexpr int Width = 640, Height = 360;

namespace
{

// A rectangle outline, filled with lines when on.
void Box(Scene &scene, vec2 a, vec2 b, bool on, vec4 color)
{
    scene.AddLine(vec3(a.x, a.y, 0), vec3(b.x, a.y, 0), color);
    scene.AddLine(vec3(b.x, a.y, 0), vec3(b.x, b.y, 0), color);
    scene.AddLine(vec3(b.x, b.y, 0), vec3(a.x, b.y, 0), color);
    scene.AddLine(vec3(a.x, b.y, 0), vec3(a.x, a.y, 0), color);
    if (on)
        for (float y = a.y + 2; y < b.y - 1; y += 2)
            scene.AddLine(vec3(a.x + 2, y, 0), vec3(b.x - 2, y, 0), color);
}

// The keys shown, left to right.
int const keys[] = { SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT, SDLK_UP, SDLK_SPACE, SDLK_RETURN };
int const key_count = sizeof(keys) / sizeof(keys[0]);
int const max_sticks = 4;

} // namespace

class InputView : public Entity
{
public:
    char const *Name() override { return "<input view>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        m_mouse = Input::GetMousePos();
        m_buttons = Input::GetMouseButtons();
        for (int i = 0; i < key_count; ++i)
            m_keys[i] = Input::GetKey(keys[i]) != 0;
        m_sticks = Input::GetStickCount() < max_sticks ? Input::GetStickCount() : max_sticks;
        for (int i = 0; i < m_sticks; ++i)
        {
            Stick *stick = Input::GetStick(i);
            m_axes[i] = vec2(stick->GetAxisCount() > 0 ? stick->GetAxis(0) : 0.0f,
                             stick->GetAxisCount() > 1 ? stick->GetAxis(1) : 0.0f);
            m_pad_button[i] = stick->GetButtonCount() > 0 && stick->GetButton(0);
        }
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Scene &scene = *Scene::GetDefault();
        vec4 const grey(0.6f, 0.6f, 0.65f, 1), orange(1.0f, 0.6f, 0.2f, 1), green(0.3f, 1, 0.5f, 1);

        // Keys along the bottom.
        for (int i = 0; i < key_count; ++i)
            Box(scene, vec2(40 + i * 60, 30), vec2(90 + i * 60, 80), m_keys[i], orange);
        // Mouse buttons 1 to 3 at the top right.
        for (int i = 0; i < 3; ++i)
            Box(scene, vec2(460 + i * 50, 280), vec2(500 + i * 50, 330), m_buttons >> i & 1, green);
        // One square per pad, its first two axes as a cross inside.
        for (int i = 0; i < m_sticks; ++i)
        {
            vec2 c(80 + i * 110, 200);
            Box(scene, c - vec2(40, 40), c + vec2(40, 40), m_pad_button[i], grey);
            // Pads report y downwards; the window's y goes up.
            vec2 p = c + vec2(m_axes[i].x, -m_axes[i].y) * 36.0f;
            scene.AddLine(vec3(p.x - 6, p.y, 0), vec3(p.x + 6, p.y, 0), orange);
            scene.AddLine(vec3(p.x, p.y - 6, 0), vec3(p.x, p.y + 6, 0), orange);
        }
        // The mouse, as cross hairs over the window (x, y from the bottom
        // left; (-1, -1) while the pointer is elsewhere).
        if (m_mouse.x >= 0)
        {
            scene.AddLine(vec3(m_mouse.x, 0, 0), vec3(m_mouse.x, Height, 0), green);
            scene.AddLine(vec3(0, m_mouse.y, 0), vec3(Width, m_mouse.y, 0), green);
        }
    }

private:
    ivec2 m_mouse = ivec2(-1, -1);
    uint32_t m_buttons = 0;
    bool m_keys[key_count] = {};
    int m_sticks = 0;
    vec2 m_axes[max_sticks];
    bool m_pad_button[max_sticks] = {};
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    Application app(Width, Height);
    Scene::GetDefault()->GetCamera()->SetView(mat4(1.0f));
    new InputView;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
