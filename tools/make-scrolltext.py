#!/usr/bin/python3
"""Render the scroll-text atlas of Orvanis.

The atlas is 512 x 512 pixels of eight lines of text, one per 64-pixel band,
top to bottom, on a transparent background (the scroll pass blends it over
the scene).  The scroll pass shows a window about 74 texels wide of one band
stretched over the whole width and the lower two thirds of the screen, and
moves it to the right through a line and on to the next one, so the lines
read as one continuous ticker.  Since that window is stretched about 2.3
times more across than down, the text is drawn squeezed by about that much.

Each line is squeezed to fill its band from edge to edge, so the ticker has
no gaps between lines.  The first line opens every phase of the show but is
never shown past about three quarters of its width (and in the short phases
not past two fifths), so its greeting comes first; of the second line only
the last quarter is ever shown.
"""

import argparse
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

WIDTH, HEIGHT = 512, 512
LINES = 8
BAND = HEIGHT // LINES
SUPERSAMPLE = 4
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 44                    # pixels per em, before squeezing
BASELINE = 47                # from the top of a band
MARGIN = 4                   # clear texels at both ends of a line
SQUEEZE_RANGE = (0.36, 0.56) # narrower is hard to read, wider wastes room

TEXT = [
    "Hello!  ORVANIS is here.  Enjoy!  * * * * * *",
    "A text-art show of 4800 glyphs, made with:",
    "SDL 1.2 for the window and the events,",
    "SDL_image for pictures, SDL_mixer for sound,",
    "libvorbis for the music, GLEW for OpenGL,",
    "Mesa for the pixels, Lua 5.2 for scripts,",
    "FreeType and DejaVu for these letters.",
    "Thanks for watching!   Bye bye, see you!  :-)",
]

TOP_COLOUR = (255, 255, 255)
BOTTOM_COLOUR = (255, 200, 70)
OUTLINE_COLOUR = (10, 10, 40)


def line_mask(text):
    """Coverage of one line, squeezed to fit the band: ('L' image, squeeze)."""
    ss = SUPERSAMPLE
    font = ImageFont.truetype(FONT, SIZE * ss)
    x0, _, x1, _ = font.getbbox(text, anchor="ls")
    natural = Image.new("L", (x1 - x0 + 2 * ss, BAND * ss), 0)
    ImageDraw.Draw(natural).text((ss - x0, BASELINE * ss), text, font=font,
                                 fill=255, anchor="ls")
    width = WIDTH - 2 * MARGIN
    squeeze = width / (natural.width / ss)
    line = natural.resize((width, BAND), Image.BOX)
    mask = Image.new("L", (WIDTH, BAND), 0)
    mask.paste(line, (MARGIN, 0))
    return mask, squeeze


def outline_of(mask):
    """The glyphs grown by one texel across and two down: on screen a texel
    is about 2.3 times wider than high, so this is an even rim."""
    grown = mask
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (0, 2), (0, -2),
                   (1, 1), (-1, 1), (1, -1), (-1, -1)):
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
        mask, squeeze = line_mask(text)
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
