#pragma once

// Writing pictures as PNG files.
//
// Threads: any; nothing is shared between calls.
//
//   std::vector<uint8_t> rgb(3 * w * h);
//   glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
//   WritePng("frame.png", w, h, rgb.data(), true);   // rows bottom up

#include <cstdint>

namespace ruk
{

// Writes 8-bit RGB pixels as a PNG file (the demo's capture and the mesh
// preview tool write their pictures with it). rows_bottom_up takes rows in
// OpenGL's order (first row at the bottom). Returns false (and logs) when
// the file cannot be written.
bool WritePng(char const *path, int width, int height, uint8_t const *rgb, bool rows_bottom_up);

} // namespace ruk
