/*
 * Checks when released OpenGL objects are deleted: at once on the thread that owns the context,
 * but not before the next DeleteReleasedObjects call when another thread let them go.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <thread>

#include "gpu/deferred_release.h"
#include "gpu/video.h"
#include "support/gl_context.h"

// Entities are destroyed on the game thread, which has no OpenGL context:
// what they release there must wait for the main thread.

class DeferredReleaseTest : public ruk_test::GLTest
{
};

TEST_F(DeferredReleaseTest, ObjectsReleasedOnAnotherThreadGoAtTheNextFrame)
{
    GLuint buffer, texture;
    glGenBuffers(1, &buffer);
    // glGenBuffers merely reserves a name; glIsBuffer reports true once the name has been bound,
    // so the checks below need this bind.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &texture);
    ruk::Video::SetTexture(0, texture);
    ruk::Video::SetTexture(0, 0);

    // The join ends the other thread before the checks, so both objects are released but still
    // waiting.
    std::thread(
        [&]
        {
            EXPECT_FALSE(ruk::OnGlThread());
            ruk::ReleaseBuffer(buffer);
            ruk::ReleaseTexture(texture);
        })
        .join();
    EXPECT_TRUE(glIsBuffer(buffer));
    EXPECT_TRUE(glIsTexture(texture));

    ruk::DeleteReleasedObjects();
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(DeferredReleaseTest, OnTheOpenGLThreadObjectsGoAtOnce)
{
    EXPECT_TRUE(ruk::OnGlThread());
    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ruk::ReleaseBuffer(buffer);
    EXPECT_FALSE(glIsBuffer(buffer));
}
