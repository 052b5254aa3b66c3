#!/usr/bin/python3
"""Render the glyph atlas of the Orvanis text-art pass.

The atlas is 256 x 512 pixels: 9 columns by 8 rows of variants.  The glyph
pass finds a cell's nearest palette colour (best, at squared distance b) and
the second nearest (at squared distance d >= b), takes the column
floor(9 s) with s = 2 b / (b + d), a row at random, and draws
mix(best, second, red channel of the atlas).  So the ink coverage of a glyph
is the weight of the second colour it draws.

Which weight does a column stand for?  For a colour right on the segment
between its two palette colours, at weight w of the second one (w <= 1/2),
s = 2 w^2 / (w^2 + (1 - w)^2), so column c would hold the weights
w(c/9) .. w((c+1)/9), 0 .. 0.195 for column 0 up to 0.472 .. 0.5 for
column 8.  But the pass adds noise of +-0.1 to every channel, and most
colours lie off the segment: both make s larger than the weight alone
would, most of all in the low columns.  So the tool runs the pass's own
arithmetic (gain 1.1, noise, the 16 palette colours in their order, the
column rule) on a million colours spread evenly over the colour cube and
takes, per column, the mean weight of the second colour among the colours
that land there (their position along the segment from the best colour to
the second): the coverage that draws them with the least error of tone on
average.  From 0.024 for column 0 to 0.48 for column 8.  The 8 variants of a
column have that coverage within a few thousandths, or a cell would flicker
in brightness as its variant changes, and their ink is centred in the cell,
or it would jump up and down.

Glyph shapes come from DejaVu Sans Mono Bold through FreeType (PIL's
ImageFont).  Each candidate is drawn at the size, stroke and upward
stretch that come nearest the column's coverage, and then its strokes are
grown or thinned by a fraction of a texel (a threshold on a slightly blurred
drawing, found by bisection) until the coverage is the column's to within
0.002.

The window shows each glyph with far fewer pixels than it has texels (a
1280 x 720 window gives a cell 10 or 11 by 18 pixels for 28 by 64 texels),
each pixel showing the one texel under its centre.  Drawn crisp, a glyph
would show whichever of its strokes happen to fall under those centres, and
its coverage on screen would stray from its column's by up to a tenth with
the cell's position.  So each glyph is averaged over a pixel's footprint
(2.67 x 3.56 texels), as if drawn at the window's own resolution, and kept
only when every one of the three pixel patterns of a 1280 x 720 window shows
its ink within 0.01 of what the column's coverage gives on that pattern.

Texture row 0 is the top of the PNG and the pass reads a cell's top at the
top of its band, so glyphs are drawn upright.  Column c owns the texels whose
centre falls in [c, c + 1) ninths of the width (a column is 28.44 texels).
"""

import argparse
import sys

import numpy
from PIL import Image, ImageDraw, ImageFilter, ImageFont

WIDTH, HEIGHT = 256, 512
COLUMNS, ROWS = 9, 8
BAND = HEIGHT // ROWS
SUPERSAMPLE = 4
# A window cell is 1280/120 x 720/40 = 10.67 x 18 pixels, narrower in shape
# than an atlas cell (28.44 x 64) stretched over it; drawing glyphs this much
# narrower makes them keep their own shape on screen.
SQUEEZE = (256 / 9 / 64) / (1280 / 120 / (720 / 40))
# The texels one pixel of a 1280 x 720 window spans, across and down.
FOOTPRINT = (256 / 9 / (1280 / 120), 64 / (720 / 40))

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
TOLERANCE = 0.002      # largest accepted distance from a column's coverage
DRAWN_TOLERANCE = 0.01 # the same for the coverage a 1280 x 720 window shows
CENTRED = 0.02         # largest accepted ink-centre offset, share of the cell
BLUR = 1.5             # texels: how far the fine adjustment may move an edge

# Candidates per column, best liked first: light marks for the faint
# columns, letters in the middle, dense signs and shapes at the top.
CANDIDATES = {
    0: ". : - ' , ` ^ ~ \u00b7 \" ;",
    1: "+ = * / \\ ! ? < > ( ) ; ^ ~ | [ ]",
    2: "c o s v x z r t e a n u 1 7 2 3",
    3: "a e n o u s x z k h y w 4 5 2 3",
    4: "b d p q g h k u w m y 4 5 6 9 $",
    5: "A B D E G H K N O P R S U X 8 0 6 9 %",
    6: "B D H K M N Q R U W 8 0 & % $ #",
    7: "M W N Q @ # & B 8 0 \u25cf \u25a0 \u25c6",
    8: "M W @ # & N Q \u25cf \u25a0 \u25c6 \u2592 \u25d8 D H K R U 0 8",
}


PALETTE = numpy.array([
    (0, 0, 0), (0.8, 0, 0), (0, 0.8, 0), (0, 0, 0.8), (0.8, 0.8, 0), (0.8, 0, 0.8),
    (0, 0.8, 0.8), (1, 1, 1), (0.33333, 0.33333, 0.33333), (0.66666, 0.66666, 0.66666),
    (1, 0.3, 0.3), (0.3, 1, 0.3), (0.3, 0.3, 1), (1, 1, 0.3), (1, 0.3, 1), (0.3, 1, 1)])
SAMPLES = 1000000


def column_weights():
    """Per column, the mean weight of the second colour of the colours the
    glyph pass puts there (see the module's comment), to three places."""
    rng = numpy.random.default_rng(22)
    colour = rng.random((SAMPLES, 3)) * 1.1 + 0.2 * (rng.random((SAMPLES, 3)) - 0.5)
    d = ((colour[:, None, :] - PALETTE[None, :, :]) ** 2).sum(axis=-1)
    # A stable sort keeps the earlier candidate first on ties, as the
    # pass's strict comparisons do.
    order = numpy.argsort(d, axis=1, kind="stable")
    best, second = order[:, 0], order[:, 1]
    rows = numpy.arange(SAMPLES)
    best_d, second_d = d[rows, best], d[rows, second]
    column = numpy.minimum(numpy.floor(2.0 * best_d / (best_d + second_d) * COLUMNS), COLUMNS - 1)
    segment = PALETTE[second] - PALETTE[best]
    w = ((colour - PALETTE[best]) * segment).sum(axis=-1) / (segment * segment).sum(axis=-1)
    return [round(float(w[column == c].mean()), 3) for c in range(COLUMNS)]


WEIGHTS = column_weights()


def target(c):
    """The ink coverage of column c."""
    return WEIGHTS[c]


def column_span(c):
    """First and one-past-last texel column owned by atlas column c."""
    own = [x for x in range(WIDTH) if int((x + 0.5) * COLUMNS / WIDTH) == c]
    return own[0], own[-1] + 1


def drawn_samples(c):
    """The texels of atlas column c that a 1280 x 720 window shows: it
    gives a cell 10 or 11 by 18 pixels, each showing the one texel nearest
    its glyph position, in three patterns across (1280 / 120 is 10 2/3).
    Worked out in single precision as the glyph pass does; as
    (rows, [columns per pattern]) counted from the cell's top left."""
    f = numpy.float32
    x0, _ = column_span(c)
    g = (numpy.arange(32, dtype=f) + f(0.5)) * f(120.0 / 1280.0)
    cell = numpy.floor(g).astype(int)
    gx = g - numpy.floor(g)
    patterns = [numpy.floor((gx[cell == k] + f(c)) / f(COLUMNS) * f(WIDTH)).astype(int) - x0
                for k in range(3)]
    gy = (numpy.arange(18, dtype=f) + f(0.5)) / f(18.0)
    rows = numpy.floor((f(1.0) - gy / f(ROWS)) * f(HEIGHT)).astype(int) - (HEIGHT - BAND)
    return rows, patterns


def drawn_expected(c):
    """The coverage a 1280 x 720 window should show of a glyph of column c
    in each of the three patterns: the glyph's ink spread over the pixels
    of the pattern.  A cell 10 pixels wide shows the same ink as one 11
    wide on fewer pixels, so it looks a tenth denser."""
    x0, x1 = column_span(c)
    _, patterns = drawn_samples(c)
    return [target(c) * (x1 - x0) / (len(p) * FOOTPRINT[0]) for p in patterns]


def drawn_coverages(cell, c):
    """The coverage a 1280 x 720 window shows of a glyph in column c, for
    each of the three patterns."""
    # A pixel at a cell's right edge can land on the next column's first
    # texel, which the blank margin of every glyph keeps dark.
    a = numpy.pad(numpy.asarray(cell, dtype=numpy.float64) / 255.0, ((0, 0), (1, 1)))
    rows, patterns = drawn_samples(c)
    return [float(a[numpy.ix_(rows, p + 1)].mean()) for p in patterns]


def box_kernel(width):
    """Weights of a box `width` texels wide centred on a texel: each texel's
    share of the box."""
    n = int(numpy.ceil(width / 2.0 - 0.5))
    k = numpy.array([max(0.0, min(i + 0.5, width / 2.0) - max(i - 0.5, -width / 2.0))
                     for i in range(-n, n + 1)])
    return k / k.sum()


def pixel_filtered(cell):
    """The glyph averaged over a window pixel's footprint around every
    texel, so that the one texel a pixel shows holds the ink of the pixel's
    whole share of the cell."""
    a = numpy.asarray(cell, dtype=numpy.float64)
    for axis, width in ((1, FOOTPRINT[0]), (0, FOOTPRINT[1])):
        k = box_kernel(width)
        a = numpy.apply_along_axis(lambda v: numpy.convolve(v, k, mode="same"), axis, a)
    return Image.fromarray(numpy.clip(numpy.round(a), 0, 255).astype(numpy.uint8))


def coverage(cell):
    return float(numpy.asarray(cell, dtype=numpy.float64).mean() / 255.0)


def ink_centre(cell):
    """The centre of the ink, as shares of the cell's width and height."""
    a = numpy.asarray(cell, dtype=numpy.float64)
    total = a.sum()
    if total == 0.0:
        return 0.5, 0.5
    ys, xs = numpy.indices(a.shape)
    return (((xs + 0.5) * a).sum() / total / a.shape[1],
            ((ys + 0.5) * a).sum() / total / a.shape[0])


class Form:
    """One candidate glyph drawn at one size and stroke, on a supersampled
    canvas of natural proportions that later shrinks to the cell."""

    def __init__(self, ch, size, stroke, stretch, width):
        ss = SUPERSAMPLE
        self.width = width
        # Drawn on a lower canvas than the cell to stretch the glyph upwards.
        self.canvas_size = (round(width / SQUEEZE) * ss, round(BAND * ss / stretch))
        cw, chh = self.canvas_size
        font = ImageFont.truetype(FONT, size * ss)
        canvas = Image.new("L", (cw, chh), 0)
        draw = ImageDraw.Draw(canvas)
        x0, y0, x1, y1 = draw.textbbox((0, 0), ch, font=font,
                                       stroke_width=stroke * ss)
        margin = round((1 + BLUR) * ss)
        self.fits = (x1 - x0 <= cw - 2 * margin and y1 - y0 <= chh - 2 * margin
                     and x1 > x0 and y1 > y0)
        if not self.fits:
            return
        draw.text(((cw - (x1 - x0)) // 2 - x0, (chh - (y1 - y0)) // 2 - y0), ch,
                  font=font, fill=255, stroke_width=stroke * ss, stroke_fill=255)
        # Centre the ink itself, not the glyph's box: an apostrophe or a
        # comma would otherwise sit at the top or bottom of the cell.
        a = numpy.asarray(canvas, dtype=numpy.float64)
        ys, xs = numpy.indices(a.shape)
        total = a.sum()
        dx = round(cw / 2 - ((xs + 0.5) * a).sum() / total)
        dy = round(chh / 2 - ((ys + 0.5) * a).sum() / total)
        canvas = Image.fromarray(numpy.roll(numpy.roll(
            numpy.asarray(canvas), dy, axis=0), dx, axis=1))
        self.field = numpy.asarray(canvas.filter(
            ImageFilter.GaussianBlur(BLUR * ss)), dtype=numpy.float64)
        self.plain = self.cell(127.5)
        self.plain_coverage = coverage(self.plain)

    def cell(self, threshold):
        """The glyph with its edge at `threshold` of the blurred drawing,
        shrunk to the cell."""
        mask = numpy.where(self.field > threshold, 255, 0).astype(numpy.uint8)
        return pixel_filtered(Image.fromarray(mask).resize((self.width, BAND), Image.BOX))

    def fitted(self, want):
        """(cell, coverage) with the coverage brought to `want` by moving the
        edge; coverage falls as the threshold rises."""
        lo, hi = 1.0, 254.0
        best = None
        for _ in range(40):
            mid = 0.5 * (lo + hi)
            cell = self.cell(mid)
            cov = coverage(cell)
            if best is None or abs(cov - want) < abs(best[1] - want):
                best = (cell, cov)
            if cov > want:
                lo = mid
            else:
                hi = mid
        return best


def best_form(ch, want, width):
    """The plainest form of ch whose natural coverage comes nearest `want`,
    fitted to it exactly: (adjustment, stroke, cell, coverage) or None."""
    forms = []
    for stroke in range(0, 4):
        for stretch in (1.0, 1.15, 1.3, 1.45, 1.6):
            for size in range(12, 80, 2):
                form = Form(ch, size, stroke, stretch, width)
                if not form.fits:
                    break
                forms.append((abs(form.plain_coverage - want), stroke, stretch, -size, form))
            if forms and min(f[0] for f in forms) < 0.01:
                break
        if forms and min(f[0] for f in forms) < 0.01:
            break
    if not forms:
        return None
    adjustment, stroke, _, _, form = min(forms, key=lambda f: f[:4])
    cell, cov = form.fitted(want)
    return adjustment, stroke, cell, cov


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="PNG file to write")
    parser.add_argument("--report", action="store_true",
                        help="print the coverage and ink centre of every cell")
    args = parser.parse_args()

    atlas = Image.new("L", (WIDTH, HEIGHT), 0)
    table = []
    for c in range(COLUMNS):
        x0, x1 = column_span(c)
        width = x1 - x0
        want = target(c)
        forms = []
        for ch in CANDIDATES[c].split():
            form = best_form(ch, want, width)
            if form is None:
                continue
            adjustment, stroke, cell, cov = form
            cx, cy = ink_centre(cell)
            drawn = drawn_coverages(cell, c)
            if abs(cov - want) > TOLERANCE or max(abs(cx - 0.5), abs(cy - 0.5)) > CENTRED \
                    or max(abs(d - e) for d, e in zip(drawn, drawn_expected(c))) > DRAWN_TOLERANCE:
                continue
            # Glyphs that needed the least thickening keep their own shape.
            forms.append((stroke, adjustment, ch, cell))
        forms.sort(key=lambda f: (f[0], f[1]))
        chosen = forms[:ROWS]
        if len(chosen) < ROWS:
            print("column %d: only %d usable glyphs" % (c, len(chosen)),
                  file=sys.stderr)
            return 1
        for r, (_, _, ch, cell) in enumerate(chosen):
            atlas.paste(cell, (x0, r * BAND))
        table.append([f[2] for f in chosen])

    # Measured again on the finished atlas, over the texels each column owns.
    ok = True
    for c in range(COLUMNS):
        x0, x1 = column_span(c)
        cells = [atlas.crop((x0, r * BAND, x1, (r + 1) * BAND)) for r in range(ROWS)]
        covs = [coverage(cell) for cell in cells]
        centres = [ink_centre(cell) for cell in cells]
        rows, patterns = drawn_samples(c)
        ink = numpy.asarray(atlas, dtype=numpy.float64) / 255.0
        drawn = [ink[numpy.ix_(r * BAND + rows, x0 + p)].mean() - e
                 for r in range(ROWS) for p, e in zip(patterns, drawn_expected(c))]
        ok = ok and all(abs(cov - target(c)) <= TOLERANCE for cov in covs)
        ok = ok and all(abs(d) <= DRAWN_TOLERANCE for d in drawn)
        ok = ok and all(max(abs(x - 0.5), abs(y - 0.5)) <= CENTRED for x, y in centres)
        if args.report:
            print("column %d  coverage %.3f  min %.4f  max %.4f  drawn %+.3f .. %+.3f  "
                  "centre off by at most %.3f  | %s"
                  % (c, target(c),
                     min(covs), max(covs), min(drawn), max(drawn),
                     max(max(abs(x - 0.5), abs(y - 0.5)) for x, y in centres),
                     " ".join(table[c])))
    if not ok:
        print("a glyph misses its column's coverage or centre; see --report",
              file=sys.stderr)
        return 1

    # Ink in every channel reads as white on black when viewed; the glyph
    # pass uses only red.
    Image.merge("RGB", (atlas, atlas, atlas)).save(args.output, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
