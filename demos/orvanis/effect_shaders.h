#pragma once

namespace orvanis
{

// The demo's three full-screen effect programs, as texts in the engine's
// shader source format. Each draws the clip-space quad; the vertex stage
// passes the position on as pass_Position.

// Procedural water: four octaves of value noise mixed between two colours.
extern char const water_shader[];
// A narrow window of the scroll-text atlas, stretched over the target.
extern char const scroll_shader[];
// The final pass: every cell becomes one glyph in two palette colours.
extern char const glyph_shader[];
// The same pass made once per cell into a 256 x 64 float target (cells
// -64..63 by -32..31 around the window's centre, two texels each), then
// per pixel from it.
extern char const glyph_cells_shader[];
extern char const glyph_pixels_shader[];

} // namespace orvanis
