#include "ruk/base/hash.h"

namespace ruk
{

namespace
{

struct Crc32Table
{
    uint32_t entries[256];
};

constexpr Crc32Table MakeCrc32Table()
{
    Crc32Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xedb88320u : 0u);
        table.entries[i] = crc;
    }
    return table;
}

// Computed by the compiler, so the table is complete before any static
// constructor of another file can ask for a hash.
constexpr Crc32Table crc32_table = MakeCrc32Table();

static_assert(crc32_table.entries[1] == 0x77073096u, "CRC-32 table");
static_assert(crc32_table.entries[255] == 0x2d02ef8du, "CRC-32 table");

} // namespace

uint32_t Hash(char const *text)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char const *p = (unsigned char const *)text; *p; ++p)
        crc = (crc >> 8) ^ crc32_table.entries[(crc ^ *p) & 0xff];
    return ~crc;
}

} // namespace ruk
