// Arbitrary directory strings and file names through the data-directory
// set-up and lookup: never a crash, overrun, sanitizer report or hang, and
// every candidate path is a data directory followed by the name.
//
// The input is up to five NUL-separated fields: argv[0], the demo
// directory, the build directory, the source sub-directory and the name
// looked up. A first field that is empty means no argument at all (argc 0).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datadir.h"

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool EndsWith(char const *text, char const *tail)
{
    size_t a = strlen(text), b = strlen(tail);
    return a >= b && strcmp(text + a - b, tail) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\0' && fields.size() < 5)
            fields.emplace_back();
        else if (data[i] != '\0')
            fields.back() += char(data[i]);
    }
    fields.resize(5);

    char const *argv[] = { fields[0].c_str(), nullptr };
    int argc = fields[0].empty() ? 0 : 1;
    ruk::SetupDataDirs(argc, argv, fields[1].c_str(), fields[2].c_str(), fields[3].c_str());

    ruk::Array<ruk::String> paths = ruk::CandidatePaths(fields[4].c_str());
    Check(paths.Count() == 2);
    for (ruk::String const &path : paths)
        Check(EndsWith(path.C(), fields[4].c_str()));
    return 0;
}
