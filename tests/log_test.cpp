#include <gtest/gtest.h>
#include <thread>

#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "support/death.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(Log, EachLevelWritesItsPrefixAndTheMessage)
{
    CaptureStderr();
    ruk::Log::Debug("d\n");
    ruk::Log::Info("i %s\n", "x");
    ruk::Log::Warn("%i\n", 5);
    ruk::Log::Error("e\n");
    EXPECT_EQ(GetCapturedStderr(), "DEBUG: d\nINFO: i x\nWARN: 5\nERROR: e\n");
}

TEST(Log, LongMessagesAreWrittenWhole)
{
    std::string text(50000, 'y');
    CaptureStderr();
    ruk::Log::Info("%s\n", text.c_str());
    EXPECT_EQ(GetCapturedStderr(), "INFO: " + text + "\n");
}

TEST(LogDeathTest, AssertWithMessageEndsInItsOwnNewlinePlusOne)
{
    int const line = __LINE__ + 1;
    auto fail = [] { ASSERT(false, "still %i entities in ticker\n", 3); };
    std::string file = __FILE__; // not under src/: printed as the build saw it
    file.erase(file.rfind('.'));
    EXPECT_DEATH(fail(), ruk_test::Literal("ERROR: assertion at " + file + ":" + std::to_string(line)
                                           + ": still 3 entities in ticker\n\n"));
}

TEST(LogDeathTest, FailedAssertOnAnotherThreadStopsTheProcess)
{
    auto fail = [] {
        std::thread t([] { ASSERT(1 + 1 == 3); });
        t.join();
    };
    EXPECT_DEATH(fail(), "1 \\+ 1 == 3\n");
}
