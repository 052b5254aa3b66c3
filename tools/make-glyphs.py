#!/usr/bin/python3
"""Render the glyph atlas of the Orvanis text-art pass.

The atlas is 256 x 512 pixels: 9 columns of rising ink coverage by 8 rows of
variants.  The glyph pass picks the column from how far a cell's colour lies
between its two nearest palette colours and the row at random, and reads the
red channel as the weight of the second colour.  So column 0 is blank, column
8 is nearly solid, and the 8 glyphs of one column have about the same
coverage, or a cell would flicker in brightness as its variant changes.

Texture row 0 is the top of the PNG and the pass reads a cell's top at the
top of its band, so glyphs are drawn upright.  Column c owns the texels whose
centre falls in [c, c + 1) ninths of the width (a column is 28.44 texels).

Coverage is reached by choosing, for each candidate glyph, the font size and
stroke width that come nearest the column's target, and by cutting the glyph
out of a solid block (reverse video) for the columns above one half.
"""

import argparse
import sys

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 256, 512
COLUMNS, ROWS = 9, 8
BAND = HEIGHT // ROWS
SUPERSAMPLE = 4
# A window cell is 1280/120 x 720/40 = 10.67 x 18 pixels, narrower in shape
# than an atlas cell (28.44 x 64) stretched over it; drawing glyphs this much
# narrower makes them keep their own shape on screen.
SQUEEZE = (256 / 9 / 64) / (1280 / 120 / (720 / 40))

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
TARGET_TOP = 0.9        # coverage of column 8
TOLERANCE = 0.03        # largest accepted distance from a column's target
CLOSE = 0.012           # distance at which a plainer form is preferred

# Candidates per column, best liked first; "~" marks reverse video, where
# the glyph is the hole cut out of a solid cell.  Letters and punctuation
# cover up to about a third of a cell, so the middle columns use the block
# and shape characters of the font, and the top columns cut thinner and
# thinner glyphs out of a block.
CANDIDATES = {
    1: "* + = / \\ | ! ? < > ( ) [ ] ^ ~ ;",
    2: "a e h k u n o w y x s z 3 4 5 2 $ %",
    3: "B M W @ N Q R D 8 0 H K & # g m",
    4: "\u25a0 \u25d8 \u2580 \u2584 \u258c \u2590 \u259a \u259e \u25cf \u263b",
    5: "\u2599 \u259b \u259c \u259f \u25d9 ~\u25a0 ~\u25cf ~\u263b",
    6: "~B ~M ~W ~@ ~N ~Q ~R ~D ~8 ~0 ~H ~K ~&",
    7: "~a ~e ~h ~k ~u ~n ~o ~w ~y ~x ~s ~z ~3 ~4",
    8: "~* ~+ ~= ~/ ~\\ ~| ~! ~? ~< ~> ~( ~) ~^ ~~",
}


def column_span(c):
    """First and one-past-last texel column owned by atlas column c."""
    own = [x for x in range(WIDTH) if int((x + 0.5) * COLUMNS / WIDTH) == c]
    return own[0], own[-1] + 1


def target(c):
    return TARGET_TOP * c / (COLUMNS - 1)


def parse(token):
    """A candidate token: the glyph and whether it is cut out of a block."""
    if len(token) == 2 and token[0] == "~":
        return token[1], True
    return token, False


def render(ch, size, stroke, stretch, width, reverse):
    """Glyph ch in a cell `width` texels wide, as an 8-bit 'L' image, or
    None when it does not fit."""
    ss = SUPERSAMPLE
    # Drawn at natural proportions on a wider (and, to stretch the glyph,
    # lower) canvas that is then resized to the cell.
    cw = round(width / SQUEEZE) * ss
    chh = round(BAND * ss / stretch)
    font = ImageFont.truetype(FONT, size * ss)
    canvas = Image.new("L", (cw, chh), 0)
    draw = ImageDraw.Draw(canvas)
    x0, y0, x1, y1 = draw.textbbox((0, 0), ch, font=font,
                                   stroke_width=stroke * ss)
    gw, gh = x1 - x0, y1 - y0
    margin = 2 * ss
    if gw > cw - 2 * margin or gh > chh - 2 * margin:
        return None
    pos = ((cw - gw) // 2 - x0, (chh - gh) // 2 - y0)
    draw.text(pos, ch, font=font, fill=255, stroke_width=stroke * ss,
              stroke_fill=255)
    cell = canvas.resize((width, BAND), Image.BOX)
    if reverse:
        cell = cell.point(lambda v: 255 - v)
    return cell


def coverage(cell):
    data = cell.getdata()
    return sum(data) / (255.0 * len(data))


def best_form(token, c, width):
    """The form of a candidate that comes nearest column c's target:
    (error, coverage, cell).  Among forms close enough to the target the
    plainest wins: no stroke added, least stretched, largest."""
    ch, reverse = parse(token)
    want = target(c)
    forms = []
    for stretch in (1.0, 1.1, 1.2, 1.3, 1.4):
        for stroke in range(0, 5):
            for size in range(16, 72, 2):
                cell = render(ch, size, stroke, stretch, width, reverse)
                if cell is None:
                    break
                cov = coverage(cell)
                forms.append((abs(cov - want), stroke, stretch, -size, cov,
                              cell))
    if not forms:
        return None
    close = [f for f in forms if f[0] <= CLOSE]
    if close:
        f = min(close, key=lambda f: (f[1], f[2], f[3]))
    else:
        f = min(forms, key=lambda f: f[0])
    return f[0], f[1], f[4], f[5]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="PNG file to write")
    parser.add_argument("--report", action="store_true",
                        help="print the coverage of every cell")
    args = parser.parse_args()

    atlas = Image.new("L", (WIDTH, HEIGHT), 0)
    table = []
    ok = True
    for c in range(COLUMNS):
        x0, x1 = column_span(c)
        width = x1 - x0
        if c == 0:
            table.append([(" ", 0.0)] * ROWS)
            continue
        forms = []
        for token in CANDIDATES[c].split():
            form = best_form(token, c, width)
            if form is not None:
                err, stroke, cov, cell = form
                # Glyphs that needed thickening come after plain ones.
                forms.append((stroke > 0, err, token, cov, cell))
        forms.sort(key=lambda f: (f[0], f[1]))
        chosen = forms[:ROWS]
        if len(chosen) < ROWS:
            print("column %d: only %d usable glyphs" % (c, len(chosen)),
                  file=sys.stderr)
            return 1
        column = []
        for r, (_, err, token, cov, cell) in enumerate(chosen):
            if err > TOLERANCE:
                ok = False
            atlas.paste(cell, (x0, r * BAND))
            column.append((token, cov))
        table.append(column)

    # Measured again on the finished atlas, over the texels each column owns.
    means = []
    for c in range(COLUMNS):
        x0, x1 = column_span(c)
        covs = [coverage(atlas.crop((x0, r * BAND, x1, (r + 1) * BAND)))
                for r in range(ROWS)]
        means.append(sum(covs) / ROWS)
        if args.report:
            cells = " ".join("%2s %.3f" % (table[c][r][0], covs[r])
                             for r in range(ROWS))
            print("column %d  target %.3f  mean %.3f  min %.3f  max %.3f  |%s"
                  % (c, target(c), means[-1], min(covs), max(covs), cells))
    rising = all(b > a for a, b in zip(means, means[1:]))
    if not rising or not ok or means[0] != 0.0:
        print("glyph coverage does not rise cleanly; see --report",
              file=sys.stderr)
        return 1

    # Ink in every channel reads as white on black when viewed; the glyph
    # pass uses only red.
    Image.merge("RGB", (atlas, atlas, atlas)).save(args.output, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
