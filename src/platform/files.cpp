/*
 * Asks stat about the path; a failed call, as for a missing file, gives false.
 */
#include "platform/files.h"

#include <sys/stat.h>

namespace ruk
{

bool NamesRegularFile(char const *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace ruk
