#!/usr/bin/python3
"""Render the scroll-text atlas of Orvanis.

The atlas is 512 x 512 pixels of eight lines of text, one per 64-pixel band,
top to bottom, on a transparent background (the scroll pass blends it over
the scene).  The scroll pass shows a window 0.144 of a line wide (74 texels)
stretched over the whole width and a band's 64 rows over the lower two
thirds of the screen, and moves it to the right through a line and on to
the next one, so the lines read as one continuous ticker.  On screen a texel
is then 17.3 pixels wide and 7.5 high, so the text is drawn squeezed across
by that ratio (0.43) to keep its own shape.

What the timeline shows of each line: the first line opens the bounce, the
sphere grid, the cog field and the torus wall at its left edge, and the one
cog half a second after its left edge; the short phases read it to about
two fifths of its width, the long ones to three quarters.  The last phase
starts with the window at 0.76 of the second line and reads on to the end
of the eighth.  So the greeting starts at the left of the first line, the
second line is blank up to 0.78 and the credits start there, and every line
ends with a word that the next one follows.

The letters sit in the lowest quarter of the band, which is the lowest
sixth of the screen, below the middle of the picture where the show's
objects are; they are still about seven glyph cells high there.
"""

import argparse
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

WIDTH, HEIGHT = 512, 512
LINES = 8
BAND = HEIGHT // LINES
SUPERSAMPLE = 4
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 25                    # pixels per em, before squeezing
BASELINE = 58                # from the top of a band
MARGIN = 4                   # clear texels at both ends of a line
SQUEEZE_RANGE = (0.38, 0.50) # around the 0.43 that keeps letters' shapes

# Where each line's text starts, as a share of the line: the last phase
# opens at 0.76 of the second line (0.77 with the scroll's wobble).
STARTS = [0.0, 0.78, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]

TEXT = [
    "Hello, and welcome to ORVANIS!  Sit back and enjoy the show!  Spheres, cogs and tori",
    "Now the credits:",
    "everything you saw is text, 4800 letters a frame, drawn by a little engine of our own",
    "written in C++ with OpenGL;  its shapes are grown from short mesh scripts,  and the",
    "music is computed note by note, in numbers.  Made with free software only.  Greetings",
    "to everyone who writes it and shares it, and to all the makers of demos out there!  And",
    "thank you very much for watching, friends.  Goodbye, and see you at the next party!",
    "ORVANIS  ...  the end.   Bye bye!   * * *   Goodbye, and see you again very soon!   * * *",
]

TOP_COLOUR = (255, 255, 255)
BOTTOM_COLOUR = (255, 200, 70)
OUTLINE_COLOUR = (10, 10, 40)


def line_mask(text, start):
    """Coverage of one line, squeezed to fit the band from `start` (a share
    of the line) to its end: ('L' image, squeeze)."""
    ss = SUPERSAMPLE
    font = ImageFont.truetype(FONT, SIZE * ss)
    x0, _, x1, _ = font.getbbox(text, anchor="ls")
    natural = Image.new("L", (x1 - x0 + 2 * ss, BAND * ss), 0)
    ImageDraw.Draw(natural).text((ss - x0, BASELINE * ss), text, font=font,
                                 fill=255, anchor="ls")
    left = MARGIN + round(start * WIDTH)
    width = WIDTH - MARGIN - left
    squeeze = width / (natural.width / ss)
    line = natural.resize((width, BAND), Image.BOX)
    mask = Image.new("L", (WIDTH, BAND), 0)
    mask.paste(line, (left, 0))
    return mask, squeeze


def outline_of(mask):
    """The glyphs grown by one texel each way: a thin dark rim that
    parts the letters from the picture behind without hiding more of it."""
    grown = mask
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        grown = ImageChops.lighter(grown, ImageChops.offset(mask, dx, dy))
    return grown


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="PNG file to write")
    parser.add_argument("--report", action="store_true",
                        help="print each line's squeeze")
    args = parser.parse_args()

    fill = Image.new("RGB", (WIDTH, BAND))
    draw = ImageDraw.Draw(fill)
    for y in range(BAND):
        f = y / (BAND - 1)
        draw.line([(0, y), (WIDTH, y)], fill=tuple(
            round(a + (b - a) * f) for a, b in zip(TOP_COLOUR, BOTTOM_COLOUR)))

    atlas = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    ok = True
    for i, text in enumerate(TEXT):
        mask, squeeze = line_mask(text, STARTS[i])
        if not SQUEEZE_RANGE[0] <= squeeze <= SQUEEZE_RANGE[1]:
            print("line %d squeezed to %.2f: make it %s" % (
                i, squeeze, "shorter" if squeeze < SQUEEZE_RANGE[0]
                else "longer"), file=sys.stderr)
            ok = False
        if args.report:
            print("line %d  squeeze %.3f  %s" % (i, squeeze, text))
        rim = outline_of(mask)
        band = Image.new("RGBA", (WIDTH, BAND), OUTLINE_COLOUR + (0,))
        band.putalpha(rim)
        letters = fill.copy()
        letters.putalpha(mask)
        band.alpha_composite(letters)
        # The pass clamps and wraps onto the first and last texel rows of a
        # band; keep them clear so no streak shows.
        for y in (0, BAND - 1):
            for x in range(WIDTH):
                band.putpixel((x, y), (0, 0, 0, 0))
        atlas.paste(band, (0, i * BAND))
    if not ok:
        return 1
    atlas.save(args.output, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
