// Lesson 8: a CSG model built from code.
//
// Every command of the mesh language is also a method of EasyMesh, so a
// model can be built from C++ with loops and numbers of its own. The
// boolean operations (union, subtraction, intersection) combine the two
// innermost sub-meshes, as brackets do in a script:
//
//   [ A [ B csgs ] ]          A minus B
//
// becomes MeshOpen(); build A; MeshOpen(); build B; CsgSubstract();
// MeshClose(); MeshClose(). Here: a rounded block, minus a sphere at its
// centre, minus three cylinders through it along x, y and z, plus a torus
// around its waist.
#include "application.h"
#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "light.h"
#include "ruk/base/log.h"
#include "scene.h"
#include "snapshot.h"
#include "ticker.h"

using namespace ruk;

constexpr int Width = 640, Height = 360;

namespace
{

void BuildModel(EasyMesh &m)
{
    vec4 const copper(0.93f, 0.53f, 0.33f, 1), steel(0.42f, 0.73f, 0.87f, 1),
        brass(0.95f, 0.8f, 0.3f, 1);
    m.MeshOpen();
    {
        m.BuildState().color = copper;
        m.AppendSmoothChamfBox(vec3(2.4f, 2.4f, 2.4f), 0.15f);

        // A ball carved out of the middle. The faces a subtraction makes
        // inside the block take the colour of the shape that cut them.
        m.MeshOpen();
        m.BuildState().color = steel;
        m.AppendSphere(3, 3.3f);
        m.CsgSubstract();
        m.MeshClose();

        // A bore along each axis: a cylinder made along y, turned.
        for (int axis = 0; axis < 3; ++axis)
        {
            m.MeshOpen();
            m.BuildState().color = steel;
            m.AppendCylinder(16, 4.0f, 1.1f, 1.1f, 0, 0, 1);
            if (axis == 0)
                m.RotateZ(90.0f);
            else if (axis == 2)
                m.RotateX(90.0f);
            m.CsgSubstract();
            m.MeshClose();
        }

        // A ring around the waist, joined to the block.
        m.MeshOpen();
        m.BuildState().color = brass;
        m.AppendTorus(24, 3.0f, 3.9f);
        m.CsgUnion();
        m.MeshClose();
    }
    m.MeshClose();
    if (m.HasFailed())
        Log::Error("the model could not be built\n");
}

} // namespace

class Model : public Entity
{
public:
    Model()
    {
        BuildModel(m_mesh);
        m_camera = new Camera;
        m_camera->SetProjection(mat4::perspective(40.0f, Width, Height, 0.1f, 100.0f));
        m_camera->SetView(mat4::lookat(vec3(0, 3.5f, 7.5f), vec3(0, 0, 0), vec3(0, 1, 0)));
        m_key = new Light;
        m_key->m_position = normalize(vec3(0.45f, -0.75f, -0.5f));
        m_key->m_color = vec4(0.95f, 0.92f, 0.88f, 1);
        m_fill = new Light;
        m_fill->m_position = normalize(vec3(-0.85f, -0.15f, -0.5f));
        m_fill->m_color = vec4(0.3f, 0.33f, 0.42f, 1);
        Ticker::Ref(m_camera);
        Ticker::Ref(m_key);
        Ticker::Ref(m_fill);
    }

    ~Model() override
    {
        Ticker::Unref(m_camera);
        Ticker::Unref(m_key);
        Ticker::Unref(m_fill);
    }

    char const *Name() override { return "<csg model>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        m_angle += 30.0f * seconds;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        if (!m_on_gpu)
        {
            m_mesh.ConvertForGpu();
            m_on_gpu = true;
        }
        Scene &scene = *Scene::GetDefault();
        scene.PushCamera(m_camera);
        m_mesh.Render(mat4::rotate(m_angle + 30.0f, 0, 1, 0));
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
    new Model;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
