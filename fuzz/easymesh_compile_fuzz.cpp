// Arbitrary bytes as a mesh script: Compile must never crash, trip a
// sanitizer, hang or grow without bound, whatever it is given.

#include <cstddef>
#include <cstdint>
#include <string>

#include "easymesh/easymesh.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    // Scripts are C strings: an embedded NUL simply ends the script there.
    std::string script(reinterpret_cast<char const *>(data), size);
    ruk::EasyMesh mesh;
    mesh.Compile(script.c_str());
    return 0;
}
