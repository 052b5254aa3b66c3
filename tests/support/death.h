#pragma once

#include <string>

namespace ruk_test
{

// A regular expression that matches text literally (for death tests,
// which match standard error against a regex).
std::string Literal(std::string const &text);

// The line of the occurrence-th line of src/<file> that contains needle,
// so death tests can expect exact messages without copying line numbers.
int SourceLine(char const *file, char const *needle, int occurrence = 1);

// The regex of the exact line a failed ASSERT(text) in src/<file> logs,
// e.g. "ERROR: assertion at ruk/base/array:114: pos + todelete <= m_count".
std::string AssertLine(char const *file, char const *text, int occurrence = 1);

// Same for ASSERT(condition, message): needle finds the line, message is
// the formatted text that follows "assertion at FILE:LINE: ".
std::string AssertMessage(char const *file, char const *needle, std::string const &message,
                          int occurrence = 1);

} // namespace ruk_test
