#!/usr/bin/python3
"""Make the data files of the examples under examples/data/.

tiles.png: four 32 x 32 tiles in a row (grass, water, sand, stone), each a
flat colour with a lighter border and a darker dot, so that a test can tell
them apart and see their edges.
chime.wav: one second of a decaying two-tone chime, 22050 Hz mono 16-bit.
"""

import argparse
import math
import struct
import wave
from pathlib import Path

from PIL import Image, ImageDraw

TILE = 32
COLOURS = [(70, 160, 60), (40, 90, 200), (220, 190, 110), (130, 130, 140)]


def make_tiles(path):
    image = Image.new("RGBA", (TILE * len(COLOURS), TILE))
    draw = ImageDraw.Draw(image)
    for i, (r, g, b) in enumerate(COLOURS):
        x = i * TILE
        light = tuple(min(255, c + 60) for c in (r, g, b))
        dark = tuple(c // 2 for c in (r, g, b))
        draw.rectangle([x, 0, x + TILE - 1, TILE - 1], fill=light)
        draw.rectangle([x + 2, 2, x + TILE - 3, TILE - 3], fill=(r, g, b))
        draw.ellipse([x + 12, 12, x + 19, 19], fill=dark)
    image.save(path)


def make_chime(path, rate=22050, seconds=1.0):
    frames = bytearray()
    for n in range(int(rate * seconds)):
        t = n / rate
        envelope = math.exp(-4.0 * t) * min(1.0, t * 200.0)
        value = envelope * (0.6 * math.sin(2 * math.pi * 880 * t)
                            + 0.3 * math.sin(2 * math.pi * 1320 * t))
        frames += struct.pack("<h", int(value * 32767 * 0.8))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out_dir", type=Path)
    args = parser.parse_args()
    args.out_dir.mkdir(parents=True, exist_ok=True)
    make_tiles(args.out_dir / "tiles.png")
    make_chime(args.out_dir / "chime.wav")


if __name__ == "__main__":
    main()
