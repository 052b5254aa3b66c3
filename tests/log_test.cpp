#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>

#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "support/death.h"
#include "support/log_capture.h"

using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

// The longest message written whole (the prefix and ": " not counted).
size_t const max_message = 64 * 1024;

// While set, any allocation through operator new ends the test program.
std::atomic<bool> refuse_allocations{ false };

// What the sink of the test below received.
std::string sunk;

void Sink(char const *text, int length)
{
    sunk.append(text, (size_t)length);
}

} // namespace

// GCC takes the replacements below for a mismatch of new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(size_t size)
{
    if (refuse_allocations)
    {
        fprintf(stderr, "operator new(%zu) called while allocations are refused\n", size);
        abort();
    }
    if (void *block = malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void *block) noexcept
{
    free(block);
}

void operator delete(void *block, size_t) noexcept
{
    free(block);
}

TEST(Log, EachLevelWritesItsPrefixAndTheMessage)
{
    CaptureLog();
    ruk::Log::Debug("d\n");
    ruk::Log::Info("i %s\n", "x");
    ruk::Log::Warn("%i\n", 5);
    ruk::Log::Error("e\n");
    EXPECT_EQ(GetCapturedLog(), "DEBUG: d\nINFO: i x\nWARN: 5\nERROR: e\n");
}

TEST(Log, MessagesUpToTheBoundAreWrittenWhole)
{
    std::string text(max_message, 'y');
    CaptureLog();
    ruk::Log::Info("%s\n", text.c_str());
    EXPECT_EQ(GetCapturedLog(), "INFO: " + text + "\n");
}

TEST(Log, LongerMessagesAreCutWithAMarker)
{
    struct Case
    {
        std::string text;
        char const *format;
        std::string expected; // after "WARN: "
    };
    std::string const full(max_message, 'a');
    // A two-byte character across the bound goes as a whole.
    std::string const split = std::string(max_message - 1, 'a') + "\xc3\xa9" + "z";
    for (Case const &c : {
             Case{ full + "b", "%s", full + "... [1 more byte cut]" },
             Case{ full + "bc", "%s\n", full + "... [2 more bytes cut]\n" },
             Case{ std::string(10 * max_message, 'a'), "%s\n",
                   full + "... [" + std::to_string(9 * max_message) + " more bytes cut]\n" },
             Case{ split, "%s\n", std::string(max_message - 1, 'a') + "... [3 more bytes cut]\n" },
         })
    {
        CaptureLog();
        ruk::Log::Warn(c.format, c.text.c_str());
        EXPECT_EQ(GetCapturedLog(), "WARN: " + c.expected) << c.text.size();
    }
}

// The default sink, read on standard error where it writes.
TEST(Log, AllocatesNothing)
{
    std::string text(4 * max_message, 'x');
    CaptureStderr();
    refuse_allocations = true;
    ruk::Log::Error("%s %d %s\n", "short", 42, text.c_str());
    ruk::Log::Debug("%s\n", "after");
    refuse_allocations = false;
    std::string log = GetCapturedStderr();
    EXPECT_EQ(log.substr(0, 20), "ERROR: short 42 xxxx");
    EXPECT_NE(log.find(" more bytes cut]\nDEBUG: after\n"), std::string::npos);
}

// An installed sink receives every whole line in place of standard error;
// given back, lines reach standard error again.
TEST(Log, AnInstalledSinkReceivesEachLine)
{
    CaptureStderr();
    ruk::Log::Sink before = ruk::Log::SetSink(Sink);
    ruk::Log::Warn("a %d\n", 1);
    ruk::Log::Info("b\n");
    EXPECT_EQ(ruk::Log::SetSink(nullptr), &Sink);
    ruk::Log::Error("c\n");
    ruk::Log::SetSink(before);
    EXPECT_EQ(GetCapturedStderr(), "ERROR: c\n");
    EXPECT_EQ(sunk, "WARN: a 1\nINFO: b\n");
}

TEST(LogDeathTest, AssertWithMessageEndsInItsOwnNewlinePlusOne)
{
    int const line = __LINE__ + 1;
    auto fail = [] { ASSERT(false, "still %i entities in ticker\n", 3); };
    std::string file = __FILE__; // not under src/: printed as the build saw it
    file.erase(file.rfind('.'));
    EXPECT_DEATH(fail(),
                 ruk_test::Literal("ERROR: assertion at " + file + ":" + std::to_string(line) +
                                   ": still 3 entities in ticker\n\n"));
}

TEST(LogDeathTest, FailedAssertOnAnotherThreadStopsTheProcess)
{
    auto fail = []
    {
        std::thread t([] { ASSERT(1 + 1 == 3); });
        t.join();
    };
    EXPECT_DEATH(fail(), "1 \\+ 1 == 3\n");
}
