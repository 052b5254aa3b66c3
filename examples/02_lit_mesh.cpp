// Lesson 2: a lit EasyMesh shape turning under a camera and two lights.
//
// An EasyMesh is built on the CPU from a script in the mesh language (see
// docs/easymesh.md), then copied to the GPU once, on the main thread, and
// drawn with a model matrix under the camera on top of the scene's stack
// and the lights registered in this frame.
//
// Cameras and lights are entities too. They draw-tick in group 7, before
// ordinary entities (group 8): each light adds itself to the scene then,
// so a mesh drawn in group 8 is lit by every light of the frame.
#include "application.h"
#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "light.h"
#include "scene.h"
#include "snapshot.h"
#include "ticker.h"

using namespace ruk;

constexpr int Width = 640, Height = 360;

class Turntable : public Entity
{
public:
    Turntable()
    {
        // A torus with a ball in its hole. Building the mesh is plain CPU
        // work and may run on any thread.
        m_mesh.Compile("sc#fc7 [ato24 2 5] sc#6bd [asph3 1.6]");

        m_camera = new Camera;
        m_camera->SetProjection(mat4::perspective(45.0f, Width, Height, 0.1f, 100.0f));
        m_camera->SetView(mat4::lookat(vec3(0, 3, 7), vec3(0, 0, 0), vec3(0, 1, 0)));

        // A directional light reads m_position as the direction it travels,
        // in eye space; a point light as its place in the world.
        m_key = new Light;
        m_key->m_position = normalize(vec3(0.5f, -0.7f, -0.5f));
        m_key->m_color = vec4(1.0f, 0.95f, 0.85f, 1.0f);
        m_fill = new Light;
        m_fill->m_point = true;
        m_fill->m_position = vec3(-4, 1, 3);
        m_fill->m_color = vec4(0.25f, 0.3f, 0.5f, 1.0f);

        // New entities are the Ticker's until someone takes a reference:
        // this entity keeps them alive for as long as it lives itself.
        Ticker::Ref(m_camera);
        Ticker::Ref(m_key);
        Ticker::Ref(m_fill);
    }

    ~Turntable() override
    {
        // The destructor runs on the game thread: no OpenGL here. The mesh
        // hands its GPU buffers to the main thread to delete.
        Ticker::Unref(m_camera);
        Ticker::Unref(m_key);
        Ticker::Unref(m_fill);
    }

    char const *Name() override { return "<turntable>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        m_angle += 40.0f * seconds; // degrees per second
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        // The first draw tick is the first moment on the OpenGL thread.
        if (!m_on_gpu)
        {
            m_mesh.ConvertForGpu();
            m_on_gpu = true;
        }
        Scene &scene = *Scene::GetDefault();
        scene.PushCamera(m_camera);
        m_mesh.Render(mat4::rotate(m_angle, 0, 1, 0) * mat4::rotate(20.0f, 1, 0, 0));
        scene.PopCamera(m_camera);
    }

private:
    EasyMesh m_mesh;
    Camera *m_camera;
    Light *m_key, *m_fill;
    float m_angle = 0.0f;
    bool m_on_gpu = false;
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    Application app(Width, Height);
    new Turntable;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
