#pragma once

// The platform's end of the log: how one finished line reaches standard
// error. Log (ruk/base/log.h) calls it; nothing else should.
//
// Threads: any; each line is one write, so lines never interleave.

namespace ruk
{

// Hands one finished log line to standard error in a single write.
void WriteLogLine(char const *text, int length);

} // namespace ruk
