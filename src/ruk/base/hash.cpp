#include "ruk/base/hash.h"

namespace ruk
{

namespace
{

struct Crc32Table
{
    uint32_t entries[256];

    Crc32Table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t crc = i;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xedb88320u : 0u);
            entries[i] = crc;
        }
    }
};

// Built once during static initialisation.
Crc32Table const crc32_table;

} // namespace

uint32_t Hash(char const *text)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char const *p = (unsigned char const *)text; *p; ++p)
        crc = (crc >> 8) ^ crc32_table.entries[(crc ^ *p) & 0xff];
    return ~crc;
}

} // namespace ruk
