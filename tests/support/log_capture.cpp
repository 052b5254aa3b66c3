/*
 * Routes the engine's log text into one string under a mutex, since lines may arrive on other
 * threads while a test starts or ends a capture.
 */
#include "support/log_capture.h"

#include <mutex>

#include "ruk/base/log.h"

namespace ruk_test
{

namespace
{

std::mutex mutex;
std::string captured;

void Collect(char const *text, int length)
{
    std::lock_guard<std::mutex> lock(mutex);
    captured.append(text, (size_t)length);
}

} // namespace

void CaptureLog()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        captured.clear();
    }
    ruk::Log::SetSink(Collect);
}

std::string GetCapturedLog()
{
    ruk::Log::SetSink(nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    std::string lines;
    // The swap empties the collection as it hands it over.
    lines.swap(captured);
    return lines;
}

} // namespace ruk_test
