#pragma once

// The engine's log lines collected for a test to read, in place of
// standard error:
//
//   CaptureLog();
//   mesh.Compile("ab 1 1");
//   EXPECT_EQ(GetCapturedLog(), "ERROR: EasyMesh syntax error ...\n");
//
// Lines logged on any thread between the two calls are kept in the order
// they were written. What a library or another process prints on standard
// error is not a log line; tests of it read standard error itself.

#include <string>

namespace ruk_test
{

// Sends every log line to the collection (emptied first) until the next
// GetCapturedLog.
void CaptureLog();

// Gives back the default log sink and returns the lines collected.
std::string GetCapturedLog();

} // namespace ruk_test
