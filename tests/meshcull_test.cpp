/*
 * Checks that meshes outside the camera's view volume are skipped when drawing, and that the
 * uniforms shared between draws are rebuilt when the camera or the lights change. A mesh is
 * compiled from a script and converted for the GPU; a camera is then pushed on the default scene,
 * because the visibility test and Render take their view from there. The draw and build counters
 * keep running, so results are compared with a reading taken beforehand. The culling switch, the
 * scene and the bound program outlive a test, which is why the fixture resets them.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <cmath>
#include <string>

#include "camera.h"
#include "easymesh/easymesh.h"
#include "gpu/video.h"
#include "light.h"
#include "render/framestate.h"
#include "render/meshdata.h"
#include "scene.h"
#include "support/gl_context.h"
#include "support/ticker_run.h"

using namespace ruk;

namespace
{

// Each test leaves the scene with its default camera only, no lights, and
// culling on.
class MeshCullTest : public ruk_test::GLTest
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return; // no display: no GL context to clean up
        // A failed ASSERT leaves a test early, so the static switch is put back here and not at
        // the end of the test that turned it off.
        GpuEasyMeshData::SetCulling(true);
        if (Scene::GetDefault())
            Scene::Reset();
        Video::SetProgram(0);
    }
};

// The cameras and lights the tests make are entities: the Ticker deletes
// them when the program ends.
class QuitTickerAtExit : public testing::Environment
{
public:
    void TearDown() override { EXPECT_TRUE(ruk_test::QuitTicker()); }
};

// The initialiser registers the environment before RUN_ALL_TESTS starts; googletest then owns the
// object and deletes it.
testing::Environment *const quit_ticker = testing::AddGlobalTestEnvironment(new QuitTickerAtExit);

// At the origin looking down -z, 90 degrees across, seeing from 1 to 100:
// at depth d the view reaches d to each side.
Camera *PerspectiveCamera()
{
    Camera *camera = new Camera();
    camera->SetProjection(mat4::frustum(-1, 1, -1, 1, 1, 100));
    camera->SetView(mat4::lookat(vec3(0, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0)));
    return camera;
}

mat4 Shear()
{
    mat4 m(1.f);
    // Matrices are indexed column first: column 1, row 0 makes x depend on y, so (0, 1, 0) goes to
    // (2, 1, 0).
    m[1][0] = 2.f; // x += 2 y
    return m;
}

mat4 Projective()
{
    mat4 m = mat4::translate(0, 0, 50);
    // The bottom row is no longer 0 0 0 1: w becomes 1 + 0.5 x, so this matrix does not turn a
    // sphere into a moved centre and a scaled radius.
    m[0][3] = 0.5f;
    return m;
}

} // namespace

TEST_F(MeshCullTest, BoundingSphereHoldsEveryVertex)
{
    for (char const *script : { "[asph5 4]", "[ato20 2 5]",
                                "[acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]", "[ab 1 2 3 tx 10]" })
    {
        SCOPED_TRACE(script);
        EasyMesh mesh;
        ASSERT_TRUE(mesh.Compile(script));
        mesh.ConvertForGpu();
        GpuEasyMeshData const *gpu = mesh.GpuData();
        ASSERT_NE(gpu, nullptr);
        vec3 const centre = gpu->GetBoundingCenter();
        float const radius = gpu->GetBoundingRadius();
        // With a radius of 0 and all vertices at the centre both comparisons below would hold, so
        // an unfilled bound has to fail here.
        EXPECT_GT(radius, 0.f);
        float farthest = 0.f;
        for (MeshVertex const &v : mesh.Vertices())
            farthest = std::fmax(farthest, length(v.position - centre));
        EXPECT_LE(farthest, radius * 1.0001f);
        // Not much larger than it needs to be.
        EXPECT_GE(farthest, radius * 0.9999f);
    }
}

// The sphere of radius 4 around the origin, moved by each model matrix,
// against the perspective camera's view volume.
TEST_F(MeshCullTest, SpheresWhollyOutsideTheViewAreTheOnlyOnesCulled)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("[asph5 4]"));
    mesh.ConvertForGpu();
    GpuEasyMeshData const *gpu = mesh.GpuData();
    float const r = gpu->GetBoundingRadius();
    // The far plane cases rest on r being about 2: a centre at depth 101 is 1 past the plane and
    // still reaches in, one at 103 is 3 past it and does not.
    ASSERT_NEAR(r, 2.f, 0.01f); // asph takes the diameter

    Camera *camera = PerspectiveCamera();
    Scene::GetDefault()->PushCamera(camera);
    struct Case
    {
        char const *name;
        mat4 model;
        bool visible;
    };
    // The right side of the volume is the plane x = -z: a centre at depth
    // 20 and x = 20 + k is k / sqrt(2) from it.
    float const s2 = std::sqrt(2.f);
    // With r = 2 a factor of 1.1 gives k = 3.11, which is 2.2 from the plane and just out of
    // reach. Scaling by 1.2 makes the radius 2.4, so the mesh must be kept. A stretch along y
    // alone is kept too: the largest scale counts in all directions, which may keep a hidden mesh
    // but does not drop a visible one. The projective case has its centre at z = 70, behind the
    // eye, and must still be kept.
    Case const cases[] = {
        { "in front", mat4::translate(0, 0, -20), true },
        { "behind the eye", mat4::translate(0, 0, 20), false },
        { "across the near plane", mat4::translate(0, 0, 0), true },
        { "beyond the far plane", mat4::translate(0, 0, -103), false },
        { "across the far plane", mat4::translate(0, 0, -101), true },
        { "touching the right side", mat4::translate(20 + 0.9f * r * s2, 0, -20), true },
        { "off the right side", mat4::translate(20 + 1.1f * r * s2, 0, -20), false },
        { "off the left side", mat4::translate(-20 - 1.1f * r * s2, 0, -20), false },
        { "above", mat4::translate(0, 20 + 1.1f * r * s2, -20), false },
        { "below", mat4::translate(0, -20 - 1.1f * r * s2, -20), false },
        { "off the side, scaled up",
          mat4::translate(20 + 1.1f * r * s2, 0, -20) * mat4::scale(1.2f), true },
        { "off the side, stretched along y",
          mat4::translate(20 + 1.1f * r * s2, 0, -20) * mat4::scale(1, 1.2f, 1), true },
        { "off the side, squashed",
          mat4::translate(20 + 1.1f * r * s2, 0, -20) * mat4::scale(0.5f, 1, 1), false },
        { "off the side, rotated",
          mat4::translate(20 + 1.1f * r * s2, 0, -20) * mat4::rotate(40.f, vec3(0, 1, 0)), false },
        // x + 2y reaches sqrt(5) r sideways
        { "off the side, sheared", mat4::translate(20 + 1.5f * r * s2, 0, -20) * Shear(), true },
        { "behind, projective", mat4::translate(0, 0, 20) * Projective(), true },
    };
    for (Case const &c : cases)
        EXPECT_EQ(gpu->MayBeVisible(c.model), c.visible) << c.name;
    Scene::GetDefault()->PopCamera(camera);

    // Under an orthographic camera the volume is a box.
    Camera *flat = new Camera();
    // The view is the identity, so model positions compare directly with the box. With r = 2, x =
    // 101 is 1 past the right side and kept, while x = 103, y = -3 and z = 13 are 3 past a side
    // and culled.
    flat->SetProjection(mat4::ortho(0, 100, 0, 50, -10, 10));
    flat->SetView(mat4(1.f));
    Scene::GetDefault()->PushCamera(flat);
    EXPECT_TRUE(gpu->MayBeVisible(mat4::translate(50, 25, 0)));
    EXPECT_TRUE(gpu->MayBeVisible(mat4::translate(101, 25, 0)));
    EXPECT_FALSE(gpu->MayBeVisible(mat4::translate(103, 25, 0)));
    EXPECT_FALSE(gpu->MayBeVisible(mat4::translate(50, -3, 0)));
    EXPECT_FALSE(gpu->MayBeVisible(mat4::translate(50, 25, 13)));
    Scene::GetDefault()->PopCamera(flat);
}

TEST_F(MeshCullTest, CulledDrawsTouchNothingAndAreCounted)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("[asph5 4]"));
    mesh.ConvertForGpu();
    Camera *camera = PerspectiveCamera();
    Scene::GetDefault()->PushCamera(camera);

    GpuEasyMeshData::Counters const before = GpuEasyMeshData::GetCounters();
    // Start with no program bound, so that a draw that got past culling would show as a program
    // left behind.
    Video::SetProgram(0);
    mesh.Render(mat4::translate(0, 0, 20));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0) << "a culled draw binds no program";
    EXPECT_EQ(GpuEasyMeshData::GetCounters().culled, before.culled + 1);
    EXPECT_EQ(GpuEasyMeshData::GetCounters().submitted, before.submitted);

    mesh.Render(mat4::translate(0, 0, -20));
    EXPECT_EQ(GpuEasyMeshData::GetCounters().submitted, before.submitted + 1);

    GpuEasyMeshData::SetCulling(false);
    EXPECT_FALSE(GpuEasyMeshData::IsCulling());
    // The matrix that was culled above is now submitted, and the culled count stays where it was.
    mesh.Render(mat4::translate(0, 0, 20));
    EXPECT_EQ(GpuEasyMeshData::GetCounters().submitted, before.submitted + 2);
    EXPECT_EQ(GpuEasyMeshData::GetCounters().culled, before.culled + 1);
    Scene::GetDefault()->PopCamera(camera);
}

// What all draws share is built once for them, and again as soon as the
// camera or the lights change; the draws then see the change.
TEST_F(MeshCullTest, SharedStateIsRebuiltOnlyWhenCameraOrLightsChange)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("[asph5 4]"));
    mesh.ConvertForGpu();
    GLuint const program = mesh.GpuData()->GetShaderData(0)->GetDrawShader()->GetProgram();
    // The array holds two entries per light, position and then colour, so entry 1 is the first
    // light's colour.
    auto first_light = [&]()
    {
        vec4 v(-1.f);
        glGetUniformfv(program, glGetUniformLocation(program, "u_Lights[1]"), &v.x);
        return v;
    };
    auto view_x = [&]()
    {
        float m[16];
        glGetUniformfv(program, glGetUniformLocation(program, "in_View"), m);
        // OpenGL returns the matrix column by column: element 12 is column 3, row 0, the x
        // translation.
        return m[12];
    };

    Camera *camera = PerspectiveCamera();
    Scene::Reset();
    Scene::GetDefault()->PushCamera(camera);
    Light *light = new Light();
    light->m_color = vec4(0.25f, 0.5f, 0.75f, 1.f);
    Scene::GetDefault()->AddLight(light);

    // Read after the camera and the light are in place, so the draws below must account for
    // exactly one build.
    int const builds = MeshFrameStateBuilds();
    // Depths run from 20 to 69, inside the far plane at 100, so none of these draws is culled.
    for (int i = 0; i < 50; ++i)
        mesh.Render(mat4::translate(0, 0, -20.f - (float)i));
    EXPECT_EQ(MeshFrameStateBuilds(), builds + 1) << "once for 50 draws";
    EXPECT_EQ(first_light(), vec4(0.25f, 0.5f, 0.75f, 1.f));

    Light *second = new Light();
    second->m_color = vec4(1.f);
    // Written before AddLight, so the rebuild that follows has to read the first light again
    // instead of reusing its stored colour.
    light->m_color = vec4(0.5f);
    Scene::GetDefault()->AddLight(second);
    mesh.Render(mat4::translate(0, 0, -20));
    mesh.Render(mat4::translate(0, 0, -21));
    EXPECT_EQ(MeshFrameStateBuilds(), builds + 2) << "after a light was added";
    EXPECT_EQ(first_light(), vec4(0.5f));

    camera->SetView(mat4::translate(3, 0, 0));
    mesh.Render(mat4::translate(0, 0, -20));
    EXPECT_EQ(MeshFrameStateBuilds(), builds + 3) << "after the view was set";
    EXPECT_EQ(view_x(), 3.f);

    // The push and the pop cost one build each, since the view in force changes both times: its x
    // goes from 3 to 0 and back to 3.
    Camera *other = PerspectiveCamera();
    Scene::GetDefault()->PushCamera(other);
    mesh.Render(mat4::translate(0, 0, -20));
    EXPECT_EQ(view_x(), 0.f);
    Scene::GetDefault()->PopCamera(other);
    mesh.Render(mat4::translate(0, 0, -20));
    EXPECT_EQ(view_x(), 3.f);
    EXPECT_EQ(MeshFrameStateBuilds(), builds + 5) << "after a push and a pop";

    // Reset drops the lights and makes the shared state stale although no camera was pushed or
    // changed; the emptied entries must read 0, not the old colour.
    Scene::Reset();
    mesh.Render(mat4::translate(0, 0, -20));
    EXPECT_EQ(MeshFrameStateBuilds(), builds + 6) << "in the next frame";
    EXPECT_EQ(first_light(), vec4(0.f)) << "the lights went with the frame";
    Scene::GetDefault()->PopCamera(camera);
}
