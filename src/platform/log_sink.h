#pragma once

namespace ruk
{

// Hands one finished log line to standard error in a single write.
void WriteLogLine(char const *text, int length);

} // namespace ruk
