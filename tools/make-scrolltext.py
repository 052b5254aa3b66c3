#!/usr/bin/python3
"""Render the scroll-text atlas of Orvanis.

The atlas is 512 x 512 pixels of eight lines of text, one per 64-pixel band,
top to bottom, on a transparent background (the scroll pass blends it over
the scene).  The scroll pass shows a window 0.144 of a line wide (74 texels)
stretched over the whole width and a band's 64 rows over the lower two
thirds of the screen, and moves it to the right through a line and on to
the next one, so the lines read as one continuous ticker.

The viewer sees the text through the glyph pass, one sample per cell of the
120 x 40 grid: across, an atlas texel spans 1.63 cells; down, a cell row
reads one band row in about 2.4 (row 61 for the second cell row from the
bottom, 59 for the third, 56, 54, 51, ...).  Letters drawn with a smooth
font at that scale lose strokes and close their counters, so the text is
set in a bitmap font, one font pixel per atlas texel across and one per
cell row down: each font row fills the band rows nearest the one its cell
row reads, and every cell shows a whole font pixel.  The font is the X
misc-fixed 6 x 13 (xfonts-base), whose letters are 5 pixels wide with a
pixel between them, capitals 9 high and small letters 6, so a capital is 8
cells wide and 9 high on screen.

What the timeline shows of each line: the first line opens the bounce, the
sphere grid, the cog field and the torus wall at its left edge, and the one
cog half a second after its left edge; the short phases read it to about
two fifths of its width, the long ones to three quarters.  The last phase
starts with the window at 0.76 of the second line and reads on to the end
of the eighth.  So the greeting starts at the left of the first line, the
second line is blank up to 0.78 and the credits start there, and every line
ends with a word that the next one follows.  Each line is justified to end
at the band's right margin by widening its spaces, so the letters keep
their pixel shapes.

The letters take the lowest 12 cell rows, descenders included (the
capitals the 9 rows above the lowest three), below the middle of the
picture where the show's objects are.  They are white, which the phases'
colours behind them seldom are, with a dark rim of one font pixel that
parts them from the picture behind.
"""

import argparse
import gzip
import sys

import numpy
from PIL import Image, PcfFontFile

WIDTH, HEIGHT = 512, 512
LINES = 8
BAND = HEIGHT // LINES
FONT = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz"
MARGIN = 4                   # clear texels at both ends of a line
# The cell row (counted from the bottom of the screen, 0 the lowest) that
# shows the lowest row of the font's cell, the bottom of the descenders.
LOWEST_CELL_ROW = 1
MOST_WIDENING = 3            # extra texels a space may take in justifying

# Where each line's text starts, as a share of the line: the last phase
# opens at 0.76 of the second line (0.77 with the scroll's wobble).
STARTS = [0.0, 0.78, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]

TEXT = [
    "Hello, and welcome to ORVANIS!  Sit back and enjoy the show! Spheres, cogs and tori",
    "Now, the credits:",
    "everything you saw is text, 4800 letters a frame, drawn by a small engine of our own",
    "written in C++ with OpenGL;  its shapes are grown from short mesh scripts,  and the",
    "music is computed note by note, in numbers. Made with free software only.  Greetings",
    "to everyone who writes and shares it, and to all the makers of demos out there!  And",
    "thank you very much for watching, friends.  Goodbye, and see you at the next party!",
    "ORVANIS  ...  the end.   Bye bye!   * * *   Goodbye, and see you again soon!   * * *",
]

TEXT_COLOUR = (255, 255, 255, 255)
RIM_COLOUR = (10, 10, 40, 255)


def scene_row_reads(y):
    """The band row (from the band's top) that off-screen row y (from the
    bottom) shows, in single precision as the scroll pass works it out."""
    f = numpy.float32
    v = min(max((f(y) + f(0.5)) / f(256.0) * f(1.5), f(0.0)), f(1.0))
    return min(BAND - 1, int(numpy.floor((f(1.0) - v) * f(BAND))))


def font_rows_of_band_rows(font_height):
    """For each band row, the row of the font's cell it shows (0 the top;
    -1 and font_height are the rim's rows above and below), or None."""
    owner = []
    for j in cell_rows_of_band_rows():
        r = None if j is None else LOWEST_CELL_ROW + font_height - 1 - j
        owner.append(r if r is not None and -1 <= r <= font_height else None)
    return owner


def cell_rows_of_band_rows():
    """For each band row, the cell row (from the bottom of the screen) that
    shows it, or None.  The glyph pass samples cell row j at off-screen row
    floor(6.4 j), the bottom of the 6.4 rows the cell stands for; a band row
    belongs to the cell whose rows draw it, and the row a cell samples
    always to that cell, so each cell both reads and stands for one font
    row."""
    f = numpy.float32
    owner = [None] * BAND
    for y in range(256):
        owner[scene_row_reads(y)] = int(numpy.floor(f(y) * f(40.0) / f(256.0)))
    for j in range(40):
        y = int(numpy.floor(f(j) / f(40.0) * f(256.0)))
        owner[scene_row_reads(y)] = j
    return owner


class Font:
    """The bitmap font: each character's pixels in the font's cell."""

    def __init__(self, path):
        with gzip.open(path) as f:
            pcf = PcfFontFile.PcfFontFile(f)
        # A glyph's box counts rows from the baseline, negative upwards.
        (self.advance, _), (_, top, _, bottom), _, _ = pcf.glyph[ord("M")]
        self.ascent = -top
        self.height = bottom - top
        self.glyphs = pcf.glyph

    def bitmap(self, ch):
        (advance, _), (x0, y0, x1, y1), _, image = self.glyphs[ord(ch)]
        cell = numpy.zeros((self.height, advance), dtype=bool)
        if image is not None and x1 > x0 and y1 > y0:
            pixels = numpy.asarray(image.convert("L"))[:y1 - y0, :x1 - x0] > 0
            cell[self.ascent + y0:self.ascent + y1, x0:x1] = pixels
        return cell


def set_line(font, text, width):
    """The line as font pixels, `width` wide: the text with its spaces
    widened to end exactly at the right edge, or None when it does not fit
    that way (too long, or so short its spaces would gape)."""
    words = text.split(" ")
    natural = len(text) * font.advance
    spaces = len(words) - 1
    extra = width - natural
    if extra < 0 or extra > spaces * MOST_WIDENING:
        return None
    out = numpy.zeros((font.height, width), dtype=bool)
    x = 0
    for i, ch in enumerate(text):
        out[:, x:x + font.advance] = font.bitmap(ch)
        x += font.advance
        if ch == " ":
            # Spread the extra texels evenly over the spaces.
            done = sum(1 for c in text[:i + 1] if c == " ")
            x += extra * done // spaces - extra * (done - 1) // spaces
    return out


def grown(pixels):
    """The pixels and their four neighbours: the rim's extent."""
    out = pixels.copy()
    out[1:, :] |= pixels[:-1, :]
    out[:-1, :] |= pixels[1:, :]
    out[:, 1:] |= pixels[:, :-1]
    out[:, :-1] |= pixels[:, 1:]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="PNG file to write")
    parser.add_argument("--report", action="store_true",
                        help="print each line's room for its text")
    args = parser.parse_args()

    font = Font(FONT)
    owner = font_rows_of_band_rows(font.height)
    atlas = numpy.zeros((HEIGHT, WIDTH, 4), dtype=numpy.uint8)
    ok = True
    for i, text in enumerate(TEXT):
        left = MARGIN + round(STARTS[i] * WIDTH)
        width = WIDTH - MARGIN - left
        pixels = set_line(font, text, width)
        if pixels is None:
            natural = len(text) * font.advance
            print("line %d is %d texels for a room of %d: make it %s" % (
                i, natural, width, "shorter" if natural > width else "longer"),
                file=sys.stderr)
            ok = False
            continue
        if args.report:
            print("line %d  %3d of %3d texels  %s" % (
                i, len(text) * font.advance, width, text))
        # One row above and below the font's cell for the rim.
        framed = numpy.zeros((font.height + 2, WIDTH), dtype=bool)
        framed[1:-1, left:left + width] = pixels
        rim = grown(framed)
        band = atlas[i * BAND:(i + 1) * BAND]
        for band_row, font_row in enumerate(owner):
            if font_row is None or band_row in (0, BAND - 1):
                # The pass clamps and wraps onto the first and last texel
                # rows of a band; they stay clear so no streak shows.
                continue
            band[band_row][rim[font_row + 1]] = RIM_COLOUR
            band[band_row][framed[font_row + 1]] = TEXT_COLOUR
    if not ok:
        return 1
    Image.fromarray(atlas, "RGBA").save(args.output, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
