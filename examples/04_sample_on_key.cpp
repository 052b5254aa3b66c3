// Lesson 4: a sample played on a key.
//
// A Sample is a sound file decoded whole into memory (on a thread of its
// own, so loading never stalls a frame). Like tile sets, samples are shared
// by file name: RegisterSample returns a handle, PlaySample plays it on a
// free mixer channel, DeregisterSample gives it back. A file that cannot
// be loaded (or a machine without sound) gives a silent sample: the
// program goes on.
//
// Keys come from Input, refreshed by the engine's input entity in its draw
// tick and read here in the game tick of the next frame.
#include <SDL.h>
#include <cmath>

#include "application.h"
#include "camera.h"
#include "datadir.h"
#include "entity.h"
#include "input.h"
#include "sample.h"
#include "scene.h"
#include "snapshot.h"

#ifndef RUK_EXAMPLES_DIR
#define RUK_EXAMPLES_DIR "./"
#endif

using namespace ruk;

constexpr int Width = 640, Height = 360;

class Chime : public Entity
{
public:
    Chime() : m_sample(RegisterSample("data/chime.wav")) {}
    ~Chime() override { DeregisterSample(m_sample); }

    char const *Name() override { return "<chime>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        // Space plays the chime once per press; the first frame plays it
        // too, so that the program is heard (and seen) at once.
        bool down = Input::GetKey(SDLK_SPACE) != 0;
        if ((down && !m_was_down) || m_first)
        {
            PlaySample(m_sample);
            m_ring = 1.0f;
            // Waits for the decoding, which is long over by now.
            m_loaded = GetSample(m_sample)->IsLoaded();
        }
        m_was_down = down;
        m_first = false;
        m_ring = m_ring > seconds ? m_ring - seconds : 0.0f;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Scene &scene = *Scene::GetDefault();
        // A ring that widens and fades after each chime: green when the
        // sample loaded, red when it plays silently.
        vec4 color = m_loaded ? vec4(0.3f, 1.0f, 0.5f, m_ring) : vec4(1.0f, 0.3f, 0.3f, m_ring);
        float radius = 40.0f + 120.0f * (1.0f - m_ring);
        int const sides = 48;
        for (int i = 0; i < sides; ++i)
        {
            float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
            scene.AddLine(
                vec3(Width / 2 + radius * std::cos(a0), Height / 2 + radius * std::sin(a0), 0),
                vec3(Width / 2 + radius * std::cos(a1), Height / 2 + radius * std::sin(a1), 0),
                color);
        }
        // The key itself: a bar that lights up while space is down.
        vec4 key = m_was_down ? vec4(1, 1, 1, 1) : vec4(0.4f, 0.4f, 0.4f, 1);
        for (int y = 20; y < 40; y += 2)
            scene.AddLine(vec3(Width / 2 - 100, y, 0), vec3(Width / 2 + 100, y, 0), key);
    }

private:
    int m_sample;
    bool m_was_down = false, m_first = true, m_loaded = false;
    float m_ring = 0.0f;
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    SetupDataDirs(argc, argv, RUK_EXAMPLES_DIR, RUK_EXAMPLES_DIR, "");
    Application app(Width, Height);
    Scene::GetDefault()->GetCamera()->SetView(mat4(1.0f));
    new Chime;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
