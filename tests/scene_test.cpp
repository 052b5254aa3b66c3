/*
 * Checks how the scene keeps its camera stack, collects lights, and sorts, batches and draws tiles
 * and lines. Tests queue work on the default scene, call Scene::Render, which empties the queues,
 * and then read pixels or counters; Scene::Reset drops the batch buffers and the light list.
 * Entities belong to the Ticker, so a test that gives up its references runs a few frames for the
 * deletion to happen. The scene is shared state, which is why tests pop their cameras and release
 * their lights before they end.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <array>
#include <string>
#include <unistd.h>
#include <vector>

#include "camera.h"
#include "gpu/video.h"
#include "light.h"
#include "ruk/base/matrix.h"
#include "scene.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "support/ticker_run.h"
#include "ticker.h"
#include "tileset.h"
#include "worldentity.h"

using namespace ruk;
using ruk_test::ReadPixel;
using ruk_test::RunFrames;
using Rgba = std::array<uint8_t, 4>;

namespace
{

// The alias below it gives death tests the same fixture under a suite name ending in DeathTest,
// which googletest runs ahead of the other suites.
class SceneTest : public ruk_test::GLTest
{
protected:
    Scene *scene() { return Scene::GetDefault(); }
};
using SceneDeathTest = SceneTest;

std::string Fixture(char const *name)
{
    return std::string(RUK_TEST_DATA_DIR) + name;
}

// Tile sets of two fixtures, uploaded.
struct TwoTileSets
{
    TwoTileSets()
    {
        a = RegisterTileSet(Fixture("rgb.png").c_str());
        b = RegisterTileSet(Fixture("rgba.png").c_str());
        // The first tile of each set covers its whole picture, and tests draw it as id 0.
        a->AddTile(ibox2(0, 0, 4, 2));
        b->AddTile(ibox2(0, 0, 3, 2));
        // The upload happens while frames run, so a test can draw as soon as the constructor
        // returns.
        RunFrames(2);
    }
    ~TwoTileSets()
    {
        DeregisterTileSet(a);
        DeregisterTileSet(b);
    }
    TileSet *a, *b;
};

// A camera that maps world x and y straight to window pixels, pushed for
// as long as it lives (the default camera keeps its tilted default view).
struct PixelCamera
{
    PixelCamera(int width, int height) : cam(new Camera())
    {
        cam->SetView(mat4(1.0f));
        // With the identity view, a world point (100, 100) lands on window position (100, 100),
        // and any z between -1000 and 1000 stays visible.
        cam->SetProjection(mat4::ortho(0, (float)width, 0, (float)height, -1000, 1000));
        Scene::GetDefault()->PushCamera(cam);
    }
    // The stack's reference is the only one, so cam must not be used after this.
    ~PixelCamera() { Scene::GetDefault()->PopCamera(cam); }
    Camera *cam;
};

// Notes the order in which lights get their draw tick. The list is static and outlives each light,
// so a test clears it before the frame it wants to look at.
class RecordingLight : public Light
{
public:
    void DrawTick(float seconds) override
    {
        // The base class enters the light in the scene's list; without this call there would be
        // nothing to compare ticked with.
        Light::DrawTick(seconds);
        ticked.push_back(this);
    }
    static std::vector<Light *> ticked;
};
std::vector<Light *> RecordingLight::ticked;

} // namespace

TEST_F(SceneTest, VideoSetupCreatesItWithAnOrthographicDefaultCamera)
{
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->CameraCount(), 1);
    Camera *cam = scene()->GetCamera();
    EXPECT_STREQ(cam->Name(), "<camera>");
    EXPECT_EQ(cam->GetProjection(),
              mat4::ortho(0, (float)m_width, 0, (float)m_height, -1000, 1000));
    // The view stays the camera's default.
    EXPECT_EQ(cam->GetView(), mat4::lookat(vec3(0, 50, 50), vec3(0, 0, 0), vec3(0, 1, 0)));
}

TEST_F(SceneTest, NewCameraLooksAtTheOriginFromAbove)
{
    Camera *cam = new Camera();
    EXPECT_FLOAT_EQ(cam->m_position.x, 0);
    EXPECT_FLOAT_EQ(cam->m_position.y, 50);
    EXPECT_FLOAT_EQ(cam->m_position.z, 50);
    mat4 view = cam->GetView(), proj = cam->GetProjection();
    EXPECT_FLOAT_EQ(view[3].x, 0);
    EXPECT_FLOAT_EQ(view[3].y, 0);
    // The eye at (0, 50, 50) is sqrt(50 * 50 + 50 * 50) = 70.710678 from the origin, which
    // therefore lies that far down the view's negative z axis.
    EXPECT_FLOAT_EQ(view[3].z, -70.710678f);
    EXPECT_FLOAT_EQ(view[3].w, 1);
    // The y scale is 1 / tan(22.5 degrees) = 2.4142134, and the x scale is three quarters of it.
    EXPECT_FLOAT_EQ(proj[0][0], 1.8106601f);
    EXPECT_FLOAT_EQ(proj[1][1], 2.4142134f);
    EXPECT_FLOAT_EQ(proj[2][3], -1);
    EXPECT_FLOAT_EQ(proj[3][2], 1000);

    // The position follows the eye of whatever view is set.
    cam->SetView(mat4::translate(1, 2, 3));
    // A view that moves the world by (1, 2, 3) is that of an eye at the opposite point.
    EXPECT_EQ(cam->m_position, vec3(-1, -2, -3));
    cam->SetProjection(mat4(1.0f));
    EXPECT_EQ(cam->GetProjection(), mat4(1.0f));
}

TEST_F(SceneTest, NewLightIsDarkAndDirectional)
{
    Light *light = new Light();
    EXPECT_STREQ(light->Name(), "<light>");
    EXPECT_EQ(light->m_color, vec4(0, 0, 0, 0));
    EXPECT_EQ(light->m_position, vec3(0, 0, 0));
    EXPECT_FALSE(light->m_point);
    WorldEntity *thing = new WorldEntity();
    EXPECT_STREQ(thing->Name(), "<worldentity>");
    EXPECT_EQ(thing->m_rotation.w, 1);
    // Gone before the light-list tests below.
    Ticker::Ref(light);
    // Giving back the only reference is what lets the Ticker collect the light during the frames
    // below.
    Ticker::Unref(light);
    RunFrames(3);
}

TEST_F(SceneTest, PoppingACameraRemovesItsTopmostEntry)
{
    Camera *a = new Camera(), *b = new Camera();
    Camera *base = scene()->GetCamera();
    scene()->PushCamera(a);
    scene()->PushCamera(b);
    scene()->PushCamera(a);
    EXPECT_EQ(scene()->CameraCount(), 4);
    EXPECT_EQ(scene()->GetCamera(), a);

    // From the bottom the stack is base, a, b, a. The first pop of a takes the top entry and
    // uncovers b; the second takes the a beneath b, so b stays current; popping b then leaves the
    // base camera.
    scene()->PopCamera(a);
    EXPECT_EQ(scene()->CameraCount(), 3);
    EXPECT_EQ(scene()->GetCamera(), b);
    scene()->PopCamera(a);
    EXPECT_EQ(scene()->GetCamera(), b);
    scene()->PopCamera(b);
    EXPECT_EQ(scene()->GetCamera(), base);
    // The stack's references were the only ones: both cameras go.
    RunFrames(3);
}

TEST_F(SceneDeathTest, PoppingACameraNotOnTheStackStops)
{
    Camera *stranger = new Camera();
    EXPECT_DEATH(scene()->PopCamera(stranger),
                 ruk_test::AssertMessage("scene.cpp", "trying to pop a nonexistent camera",
                                         "trying to pop a nonexistent camera from the scene"));
}

namespace
{

// Ends the Ticker and prints whether it finished, with everything it
// logged meanwhile, between markers.
[[noreturn]] void QuitAndReport()
{
    // Flushed first, so that nothing written earlier can end up in the temporary file.
    fflush(stderr);
    FILE *log = tmpfile();
    int saved = dup(2);
    // Redirecting the descriptor, not the stream, catches whatever reaches standard error by any
    // route.
    dup2(fileno(log), 2);
    bool finished = ruk_test::QuitTicker();
    // Standard error must be back in place before the report is printed, since that is where the
    // death test reads it.
    dup2(saved, 2);
    close(saved);

    std::string text;
    // Descriptor 2 was a duplicate sharing this file's offset, which now stands at the end of the
    // log.
    rewind(log);
    for (int c; (c = fgetc(log)) != EOF;)
        text += (char)c;
    fprintf(stderr, "[%s|%s]\n", finished ? "finished" : "stuck", text.c_str());
    // Leaves without running exit handlers or static destructors, as the Ticker has already been
    // ended.
    _exit(0);
}

} // namespace

TEST_F(SceneDeathTest, ShutdownLetsTheDefaultCameraGoOnceItIsTheLastEntity)
{
    // In child processes, since each ends the Ticker. Quitting logs
    // nothing: no entity had to be poked.
    EXPECT_EXIT(QuitAndReport(), testing::ExitedWithCode(0), ruk_test::Literal("[finished|]"));
    // A camera someone still holds is a real leftover: the poke pass finds
    // it, and the default camera with it.
    EXPECT_EXIT(
        {
            Ticker::Ref(new Camera());
            QuitAndReport();
        },
        testing::ExitedWithCode(0),
        ruk_test::Literal("[finished|ERROR: poking <camera>\n"
                          "ERROR: poking <camera>\n"
                          "ERROR: 2 entities stuck after 20 frames, poked 2\n]"));
}

TEST_F(SceneTest, LightsRegisterOncePerDrawTickUntilTheNextReset)
{
    RecordingLight *l1 = new RecordingLight(), *l2 = new RecordingLight();
    // These references keep both lights alive until the test gives them back one at a time.
    Ticker::Ref(l1);
    Ticker::Ref(l2);
    RunFrames(2);

    RecordingLight::ticked.clear();
    RunFrames(1);
    ASSERT_EQ(RecordingLight::ticked.size(), 2u);
    // Copied out of the scene's own container, so that the comparison covers the order as well as
    // the members. The frames run earlier must have left no entries behind.
    std::vector<Light *> listed(scene()->GetLights().begin(), scene()->GetLights().end());
    EXPECT_EQ(listed, RecordingLight::ticked);

    Scene::Reset();
    EXPECT_EQ(scene()->GetLights().Count(), 0);

    // A light nobody ticks any more stops lighting.
    Ticker::Unref(l1);
    // Three frames pass, yet l2 is expected just once: the list starts afresh with each frame and
    // does not pile up.
    RunFrames(3);
    EXPECT_EQ(std::vector<Light *>(scene()->GetLights().begin(), scene()->GetLights().end()),
              std::vector<Light *>{ l2 });
    Ticker::Unref(l2);
    RunFrames(3);
}

TEST_F(SceneTest, TilesAreDrawnInOneBatchPerRunOfATileSet)
{
    TwoTileSets sets;
    TileSet *A = sets.a, *B = sets.b;
    // A batch is a run of neighbouring tiles from one set after sorting by z. Queued as A at 2, A
    // at 0, B at 1, the tiles sort to A, B, A and need three batches; A at 2, B at -1, A at 1 sort
    // to B, A, A and need two.
    struct Case
    {
        char const *what;
        std::vector<std::pair<TileSet *, float>> tiles; // tile set and z, in queue order
        int batches;
    } const cases[] = {
        { "A B A", { { A, 0 }, { B, 1 }, { A, 2 } }, 3 },
        { "A A B", { { A, 0 }, { A, 1 }, { B, 2 } }, 2 },
        // Batches follow the depth order, not the queue order.
        { "A A B sorted to A B A", { { A, 2 }, { A, 0 }, { B, 1 } }, 3 },
        { "A B A sorted to B A A", { { A, 2 }, { B, -1 }, { A, 1 } }, 2 },
        { "one", { { B, 0 } }, 1 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.what);
        for (auto const &t : c.tiles)
            scene()->AddTile(t.first, 0, vec3(0, 0, t.second), 0, vec2(1, 1));
        EXPECT_EQ(scene()->TileCount(), (int)c.tiles.size());
        Scene::Render();
        EXPECT_EQ(scene()->TileCount(), 0);
        // Each batch takes two buffers, so the three batches of A B A leave six.
        EXPECT_EQ(scene()->BatchBufferCount(), 2 * c.batches);
        // The frame's batch buffers live until the next frame starts.
        Scene::Reset();
        EXPECT_EQ(scene()->BatchBufferCount(), 0);
    }
}

TEST_F(SceneTest, TileShowsItsImageTopRowAtItsTopEdge)
{
    TwoTileSets sets;
    PixelCamera pixels(m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The 4 x 2 picture magnified ten times at (100, 100).
    scene()->AddTile(sets.a, 0, vec3(100, 100, 0), 0, vec2(10, 10));
    Scene::Render();
    // The picture covers x 100 to 140 and y 100 to 120, ten window pixels to each of its own.
    // Window y grows upwards, so y 115 is in its top row and y 105 in its bottom row; each sample
    // is taken from the middle of a magnified pixel.
    EXPECT_EQ(ReadPixel(105, 115), (Rgba{ 255, 0, 0, 255 }));
    EXPECT_EQ(ReadPixel(135, 115), (Rgba{ 10, 20, 30, 255 }));
    EXPECT_EQ(ReadPixel(105, 105), (Rgba{ 40, 50, 60, 255 }));
    EXPECT_EQ(ReadPixel(135, 105), (Rgba{ 255, 255, 255, 255 }));
    // Five pixels past the right edge, where the clear colour must remain.
    EXPECT_EQ(ReadPixel(145, 105), (Rgba{ 0, 0, 0, 255 }));
    Scene::Reset();
}

TEST_F(SceneTest, NegativeScalesMirrorTheTileAlongTheirAxis)
{
    TwoTileSets sets;
    PixelCamera pixels(m_width, m_height);
    glClearColor(0, 0, 0, 1);
    // The 4 x 2 picture magnified ten times at (100, 100): where its red
    // top-left and its white bottom-right pixels show. Every one faces the
    // viewer; a tile wound the wrong way is culled and leaves black.
    struct Case
    {
        vec2 scale;
        // The sample points are the mirrored centres of those pixels. Red's centre is 0.5 and
        // white's 3.5 picture pixels from the left, so an x scale of -10 puts them at 100 - 5 = 95
        // and 100 - 35 = 65. In y the centres are 1.5 and 0.5 up, so -10 gives 85 and 95.
        ivec2 red, white;
    } const cases[] = {
        { vec2(10, 10), ivec2(105, 115), ivec2(135, 105) },
        { vec2(-10, 10), ivec2(95, 115), ivec2(65, 105) },
        { vec2(10, -10), ivec2(105, 85), ivec2(135, 95) },
        { vec2(-10, -10), ivec2(95, 85), ivec2(65, 95) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << ", " << c.scale.y);
        // Each case starts from black, or a tile left by the one before could pass for this one's.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene()->AddTile(sets.a, 0, vec3(100, 100, 0), 0, c.scale);
        Scene::Render();
        EXPECT_EQ(ReadPixel(c.red.x, c.red.y), (Rgba{ 255, 0, 0, 255 }));
        EXPECT_EQ(ReadPixel(c.white.x, c.white.y), (Rgba{ 255, 255, 255, 255 }));
    }
    Scene::Reset();
}

TEST_F(SceneTest, TranslucentTilesBlendFromTheFarthestToTheNearest)
{
    TwoTileSets sets;
    TileSet *layers = RegisterTileSet(Fixture("layers.png").c_str());
    int const red = layers->AddTile(ibox2(0, 0, 1, 1));
    int const green = layers->AddTile(ibox2(1, 0, 2, 1)); // half opaque
    int const blue = layers->AddTile(ibox2(2, 0, 3, 1));  // half opaque
    // Set a already holds its whole picture as a tile, so this one pixel, the white bottom-right
    // one, needs the id returned here.
    int const white = sets.a->AddTile(ibox2(3, 1, 4, 2)); // another tile set
    // The set registered in this test has to be uploaded too, after the two that TwoTileSets
    // waited for.
    RunFrames(2);
    PixelCamera pixels(m_width, m_height);
    glClearColor(0, 0, 0, 1);

    // What a half-opaque colour over `below` shows.
    auto half = [](vec3 colour, vec3 below)
    {
        // Green over red, for example, gives 255 * 127 / 255 = 127 red and 128 green.
        float const alpha = 128.0f / 255.0f;
        return colour * alpha + below * (1.0f - alpha);
    };
    vec3 const r(255, 0, 0), g(0, 255, 0), b(0, 0, 255), w(255, 255, 255), black(0, 0, 0);
    struct Layer
    {
        TileSet *tileset;
        int id;
        float z; // the larger, the nearer
    };
    struct Case
    {
        char const *what;
        std::vector<Layer> queue;
        // The nesting runs from the nearest layer outside to the farthest inside: green over blue
        // over white is about (63, 191, 127). Cases with the same layers in another queue order
        // expect the same colour, so only z may decide.
        vec3 expected;
    } const cases[] = {
        { "green before red", { { layers, green, 1 }, { layers, red, 0 } }, half(g, r) },
        { "red, then green before it", { { layers, red, 0 }, { layers, green, 1 } }, half(g, r) },
        { "green before blue",
          { { layers, green, 2 }, { layers, blue, -1 } },
          half(g, half(b, black)) },
        { "blue before green",
          { { layers, green, -2 }, { layers, blue, 1 } },
          half(b, half(g, black)) },
        { "across tile sets", { { layers, green, 5 }, { sets.a, white, -5 } }, half(g, w) },
        { "three, near first",
          { { layers, green, 3 }, { layers, blue, 0 }, { sets.a, white, -3 } },
          half(g, half(b, w)) },
        { "three, middle first",
          { { layers, blue, 0 }, { sets.a, white, -3 }, { layers, green, 3 } },
          half(g, half(b, w)) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One picture pixel scaled by 20 covers 100 to 120 both ways, so the layers overlap
        // completely and (110, 110) is their middle.
        for (Layer const &l : c.queue)
            scene()->AddTile(l.tileset, l.id, vec3(100, 100, l.z), 0, vec2(20, 20));
        Scene::Render();
        Rgba got = ReadPixel(110, 110);
        // Blended results are rounded to whole bytes, hence the tolerance; the alpha channel is
        // not compared.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1.5f) << "channel " << i;
    }
    Scene::Reset();
    // TwoTileSets gives back only its own two sets.
    DeregisterTileSet(layers);
}

TEST_F(SceneTest, LinesAreDrawnInTheirColour)
{
    PixelCamera pixels(m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The half puts the line through the centres of pixel row 50, not along the border between two
    // rows; the vertical line does the same for column 200.
    scene()->AddLine(vec3(0, 50.5f, 0), vec3((float)m_width, 50.5f, 0), vec4(0, 1, 0, 1));
    scene()->AddLine(vec3(200.5f, 0, 0), vec3(200.5f, (float)m_height, 0), vec4(0, 0, 1, 1));
    EXPECT_EQ(scene()->LineCount(), 2);
    Scene::Render();
    EXPECT_EQ(scene()->LineCount(), 0);
    // One sample on each line, away from where they cross, and one that lies on neither.
    EXPECT_EQ(ReadPixel(320, 50), (Rgba{ 0, 255, 0, 255 }));
    EXPECT_EQ(ReadPixel(200, 100), (Rgba{ 0, 0, 255, 255 }));
    EXPECT_EQ(ReadPixel(320, 100), (Rgba{ 0, 0, 0, 255 }));
}

TEST_F(SceneTest, RenderWithNothingQueuedOnlyTogglesTheAlphaTest)
{
    DepthFunc depth = Video::GetDepthFunc();
    BlendFunc src = Video::GetBlendSrc(), dst = Video::GetBlendDst();
    AlphaFunc alpha = Video::GetAlphaFunc();
    float alpha_value = Video::GetAlphaValue();

    // Read right before Render, so the difference below counts the state calls of that one call.
    long calls = Video::StateCallCount();
    Scene::Render();
    // glAlphaFunc and glEnable, then glDisable when the context restores.
    EXPECT_EQ(Video::StateCallCount() - calls, 3);
    // Switching the alpha test on and off must leave the depth, blend and alpha settings as the
    // caller had them.
    EXPECT_EQ(Video::GetDepthFunc(), depth);
    EXPECT_EQ(Video::GetBlendSrc(), src);
    EXPECT_EQ(Video::GetBlendDst(), dst);
    EXPECT_EQ(Video::GetAlphaFunc(), alpha);
    EXPECT_EQ(Video::GetAlphaValue(), alpha_value);
}
