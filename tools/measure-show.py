#!/usr/bin/python3
"""Measure the show as a viewer sees it, phase by phase, from captured frames.

Runs the capture tool (under Xvfb when there is no display) on bursts of
consecutive frames at fixed moments of every phase, with the off-screen
images beside the window frames, once as the show is and then without the
scroll text and without the meshes, and prints per phase:

- flicker: the share of the 120 x 40 cells whose mean colour (any channel)
  changes by more than 20/255 from one frame to the next;
- tone error: the mean difference between each cell's drawn luminance (the
  window frame averaged over the cell) and its source cell's (the
  off-screen image averaged over the same part of the picture), in 1/255;
- read tone error: the same against the colour the glyph pass reads for the
  cell, the one off-screen texel at the cell's corner times the pass's gain
  of 1.1, as far as the window can show it (255 at most): what the glyphs
  alone add, without the single sample and the gain;
- text over object: the share of the main object (the texels that the
  meshes change in the off-screen image) that the scroll text covers (the
  texels that the text changes), averaged over the phase's moments;
- with --ocr, what Debian's tesseract reads in the scroll text's rows of
  the glyph frames, at every moment;
- with --frames DIR, all of it from the frames an earlier run kept with
  --keep DIR, without capturing;
- with --simulate, the tone errors of the glyph pass simulated on the same
  off-screen images (its sample point, gain, noise, palette and column
  rule, in numpy), drawing each cell with the mean coverage of its column
  in an atlas (--atlas, default the demo's), with the exact weight of its
  colour between its two palette colours, which no atlas can draw, and
  with the coverages per column that give the least error against the
  source cells and against the read colours, which no atlas true to tone
  has: how far the atlas is from the best any atlas could do.

Everything but --simulate is measured on the capture tool's own output; of
the glyph pass's arithmetic only where it samples and its gain are repeated
for it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy
from PIL import Image, ImageFilter

STEP = 1.0 / 30.0
BURST = 5           # consecutive frames per moment: four frame-to-frame changes
COLUMNS, ROWS = 120, 40
CHANGE = 20.0       # in 1/255, per channel of a cell's mean colour
LIT = 190           # a cell whose channels all pass this reads as the text's white
TEXT_ROWS = 13      # the cell rows, from the bottom, that the scroll text lives in
GAIN = 1.1          # the glyph pass's own brightening of what it reads
# The off-screen texel (column, row from the bottom) that the glyph pass
# reads for each cell: the one at the cell's lower left corner.
SAMPLE_X = numpy.floor(numpy.arange(COLUMNS) * 512 / COLUMNS).astype(int)
SAMPLE_Y = numpy.floor(numpy.arange(ROWS) * 256 / ROWS).astype(int)

PHASES = [
    ("bounce", (12, 15, 18, 21, 24)),
    ("sphere grid", (28, 31, 34, 37, 40)),
    ("one cog", (42, 44, 46, 48)),
    ("cog field", (49.5, 51, 53, 55)),
    ("torus wall", (58, 61, 64, 67, 70)),
    ("last cog", (72, 80, 95, 110, 125, 140)),
]


def frame_times(moment):
    first = round(moment / STEP)
    return [(first + i) * STEP for i in range(BURST)]


def capture(binary, out, times, flags):
    os.makedirs(out, exist_ok=True)
    command = [binary, "--out", out, "--scene"] + flags
    for t in times:
        command += ["--at", "%.6f" % t]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset"] + command
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def load(out, kind, t):
    path = os.path.join(out, "%s-%07.3f.png" % (kind, round(t / STEP) * STEP))
    return numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.float64)


def cells(picture):
    """The picture averaged over each of the 120 x 40 cells; box filtering
    shares the texels that straddle two cells by their areas."""
    return numpy.stack(
        [numpy.asarray(Image.fromarray(picture[..., c].astype(numpy.float32))
                       .resize((COLUMNS, ROWS), Image.BOX), dtype=numpy.float64)
         for c in range(3)], axis=-1)


def read_colours(scene):
    """The colour the glyph pass reads for each cell, top row first."""
    return scene[scene.shape[0] - 1 - SAMPLE_Y[::-1]][:, SAMPLE_X] * GAIN


def shown(rgb):
    """A colour as far as the window can show it: the gain takes white
    past 255."""
    return numpy.minimum(rgb, 255.0)


def luminance(rgb):
    return rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114


def changed(a, b):
    """Texels whose colour differs between two renderings of one frame."""
    return numpy.abs(a - b).max(axis=-1) > 2.0


def ocr(frame):
    """What tesseract reads in the lowest TEXT_ROWS cell rows of a glyph frame,
    where the scroll text is: the cells drawn mostly in the text's white
    become black on white, four by seven pixels a cell, softened a little,
    as a reader sees them from across the room."""
    rows = cells(frame)[-TEXT_ROWS:]
    lit = rows.min(axis=-1) > LIT
    picture = Image.fromarray(numpy.where(lit, 0, 255).astype(numpy.uint8)).resize(
        (COLUMNS * 4, TEXT_ROWS * 7), Image.NEAREST).filter(ImageFilter.GaussianBlur(1.5))
    page = Image.new("L", (picture.width + 80, picture.height + 80), 255)
    page.paste(picture, (40, 40))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "text.png")
        page.save(path)
        result = subprocess.run(["tesseract", path, "-", "--psm", "7"],
                                capture_output=True, text=True)
    return " ".join(result.stdout.split())


PALETTE = numpy.array([
    (0, 0, 0), (0.8, 0, 0), (0, 0.8, 0), (0, 0, 0.8), (0.8, 0.8, 0), (0.8, 0, 0.8),
    (0, 0.8, 0.8), (1, 1, 1), (0.33333, 0.33333, 0.33333), (0.66666, 0.66666, 0.66666),
    (1, 0.3, 0.3), (0.3, 1, 0.3), (0.3, 0.3, 1), (1, 1, 0.3), (1, 0.3, 1), (0.3, 1, 1)])


def column_coverages(atlas_path):
    """The mean ink of each of the atlas's 9 columns, over the texels each
    column owns."""
    ink = numpy.asarray(Image.open(atlas_path).convert("RGB"), dtype=numpy.float64)[..., 0] / 255.0
    owner = ((numpy.arange(ink.shape[1]) + 0.5) * 9 / ink.shape[1]).astype(int)
    return numpy.array([ink[:, owner == c].mean() for c in range(9)])


def simulate(scene, rng):
    """One simulated glyph frame, per cell: the two palette colours' luminances,
    the atlas column, the exact weight of the colour matched between its two
    palette colours, and the luminances to compare with (source cell, read
    colour, and the colour matched, noise included)."""
    read = read_colours(scene).reshape(-1, 3) / 255.0
    colour = read + 0.2 * (rng.random(read.shape) - 0.5)
    d = ((colour[:, None, :] - PALETTE[None, :, :]) ** 2).sum(axis=-1)
    order = numpy.argsort(d, axis=1, kind="stable")
    best, second = order[:, 0], order[:, 1]
    rows = numpy.arange(len(colour))
    best_d, second_d = d[rows, best], d[rows, second]
    column = numpy.minimum(numpy.floor(2.0 * best_d / (best_d + second_d) * 9), 8).astype(int)
    segment = PALETTE[second] - PALETTE[best]
    exact = numpy.clip(((colour - PALETTE[best]) * segment).sum(axis=-1) /
                       (segment * segment).sum(axis=-1), 0.0, 1.0)
    return {"best": luminance(PALETTE[best] * 255.0), "second": luminance(PALETTE[second] * 255.0),
            "column": column, "exact": exact,
            "source": luminance(cells(scene)).reshape(-1),
            "read": luminance(shown(read * 255.0)),
            "matched": luminance(shown(colour * 255.0))}


REFERENCES = ("source", "read", "matched")


def tone_errors(sim, weight):
    """Mean luminance errors against each reference of cells drawn with
    `weight` of their second colour."""
    drawn = sim["best"] + weight * (sim["second"] - sim["best"])
    return [numpy.abs(drawn - sim[reference]).mean() for reference in REFERENCES]


def least_error_coverages(sim, reference):
    """Per column, the one coverage with the least mean error against the
    reference: the median of the weights each cell would need, each cell
    counted by how much its tone moves with the weight."""
    span = sim["second"] - sim["best"]
    safe = numpy.where(numpy.abs(span) < 1e-9, 1e-9, span)
    need = numpy.clip((sim[reference] - sim["best"]) / safe, 0.0, 1.0)
    coverages = numpy.zeros(9)
    for c in range(9):
        here = sim["column"] == c
        if not here.any():
            continue
        order = numpy.argsort(need[here])
        cumulative = numpy.cumsum(numpy.abs(span[here])[order])
        coverages[c] = need[here][order][numpy.searchsorted(cumulative, cumulative[-1] / 2.0)]
    return coverages


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--capture", default="build/test/demos/orvanis/capture/orvanis-capture",
                        help="the capture tool (default: %(default)s)")
    parser.add_argument("--ocr", action="store_true",
                        help="read the scroll text of every moment with tesseract")
    parser.add_argument("--simulate", action="store_true",
                        help="also simulate the glyph pass with the atlas and with exact weights")
    parser.add_argument("--atlas", default="demos/orvanis/data/glyphs.png",
                        help="the glyph atlas --simulate draws with (default: %(default)s)")
    parser.add_argument("--keep", metavar="DIR",
                        help="keep the captured frames in DIR")
    parser.add_argument("--frames", metavar="DIR",
                        help="measure the frames an earlier run kept in DIR, capturing none")
    args = parser.parse_args()

    work = args.frames or args.keep or tempfile.mkdtemp(prefix="orvanis-measure-")
    try:
        moments = [m for _, ms in PHASES for m in ms]
        every = [t for m in moments for t in frame_times(m)]
        firsts = [frame_times(m)[0] for m in moments]
        if not args.frames:
            capture(args.capture, os.path.join(work, "show"), every, [])
            capture(args.capture, os.path.join(work, "no-scroll"), firsts, ["--no-scroll"])
            capture(args.capture, os.path.join(work, "bare"), firsts,
                    ["--no-scroll", "--no-meshes"])

        print("%-12s %8s %11s %16s %16s" % ("phase", "flicker", "tone error", "read tone error",
                                            "text over object"))
        totals = []
        for name, phase_moments in PHASES:
            flicker, tone, read_tone, cover = [], [], [], []
            for m in phase_moments:
                times = frame_times(m)
                frames = [cells(load(os.path.join(work, "show"), "frame", t)) for t in times]
                for a, b in zip(frames, frames[1:]):
                    flicker.append((numpy.abs(a - b).max(axis=-1) > CHANGE).mean())
                for t, frame in zip(times, frames):
                    scene = load(os.path.join(work, "show"), "scene", t)
                    drawn = luminance(frame)
                    tone.append(numpy.abs(drawn - luminance(cells(scene))).mean())
                    read_tone.append(numpy.abs(drawn - luminance(shown(read_colours(scene)))).mean())
                show = load(os.path.join(work, "show"), "scene", times[0])
                no_text = load(os.path.join(work, "no-scroll"), "scene", times[0])
                bare = load(os.path.join(work, "bare"), "scene", times[0])
                obj = changed(no_text, bare)
                text = changed(show, no_text)
                cover.append((obj & text).sum() / max(1, obj.sum()))
                if args.ocr:
                    print("  %6.2f s  ocr: %s" % (times[0], ocr(load(os.path.join(work, "show"),
                                                                    "frame", times[0]))))
            row = (100.0 * numpy.mean(flicker), numpy.mean(tone), numpy.mean(read_tone),
                   100.0 * numpy.mean(cover), 100.0 * numpy.max(cover))
            totals.append(row)
            print("%-12s %7.1f%% %11.1f %16.1f %8.1f%% (max %.0f%%)" % ((name,) + row))
        mean = numpy.mean(totals, axis=0)
        print("%-12s %7.1f%% %11.1f %16.1f %8.1f%%" % (("all phases",) + tuple(mean[:4])))
        if args.simulate:
            rng = numpy.random.default_rng(1)
            sims = [simulate(load(os.path.join(work, "show"), "scene", t), rng) for t in every]
            sim = {k: numpy.concatenate([one[k] for one in sims]) for k in sims[0]}
            coverages = column_coverages(args.atlas)
            drawings = [("the atlas", coverages[sim["column"]]), ("exact weights", sim["exact"])]
            for reference in ("source", "read"):
                least = least_error_coverages(sim, reference)
                drawings.append(("least %s error" % reference, least[sim["column"]]))
            for name, weight in drawings:
                print("simulated, %-20s tone error %.1f, read tone error %.1f, "
                      "against the colour matched %.1f"
                      % ((name + ":",) + tuple(tone_errors(sim, weight))))
            # What stays of the tone error if a cell could show any colour:
            # the single sample and the gain, then the noise as well.
            for name in ("read", "matched"):
                print("the colour %s itself: tone error %.1f"
                      % (name, numpy.abs(sim[name] - sim["source"]).mean()))
    finally:
        if not args.keep and not args.frames:
            shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
