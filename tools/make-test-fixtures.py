#!/usr/bin/env python3
"""Writes the small image and sound files under tests/data/ that the image,
tile-set and sample tests load. Run from anywhere with Debian's python3;
needs sox and oggenc (Debian: sox, vorbis-tools) for the sound files and
PIL (python3-pil) for the JPEG, GIF and BMP pictures. The outputs are committed,
so this only has to run again when a fixture changes."""

import os
import struct
import subprocess
import tempfile
import zlib

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")


def write_png(name, width, height, channels, pixel):
    """pixel(x, y) -> tuple of channels bytes; colour type 2 (RGB) or 6 (RGBA)."""
    colour_type = {3: 2, 4: 6}[channels]
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(DATA, name), "wb") as f:
        f.write(png)


RGB_PIXELS = [[(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30)],
              [(40, 50, 60), (70, 80, 90), (100, 110, 120), (255, 255, 255)]]
RGBA_PIXELS = [[(1, 2, 3, 4), (5, 6, 7, 128), (9, 10, 11, 255)],
               [(13, 14, 15, 0), (17, 18, 19, 20), (21, 22, 23, 24)]]
LAYER_PIXELS = [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 128)]


def main():
    os.makedirs(DATA, exist_ok=True)
    write_png("rgb.png", 4, 2, 3, lambda x, y: RGB_PIXELS[y][x])
    write_png("rgba.png", 3, 2, 4, lambda x, y: RGBA_PIXELS[y][x])
    # Opaque red, then green and blue at half opacity: tiles to stack.
    write_png("layers.png", 3, 1, 4, lambda x, y: LAYER_PIXELS[x])
    # Not a power of two in either direction; every byte is non-zero, so
    # padding shows up as zeros.
    write_png("pad300x200.png", 300, 200, 4,
              lambda x, y: ((x & 255) | 1, y | 1, (x >> 8) + 1, 255))

    # The other formats the picture loader knows, written by another hand.
    from PIL import Image
    for name, size in (("small.jpg", (6, 4)), ("small.gif", (5, 3)), ("small.bmp", (7, 2))):
        picture = Image.new("RGB", size, (200, 100, 50))
        picture.save(os.path.join(DATA, name))

    # One second of a 440 Hz tone in the audio device's format.
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "beep.wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "2", "-b", "16", wav,
                        "synth", "1", "sine", "440", "vol", "0.5"], check=True)
        subprocess.run(["oggenc", "-Q", "-q", "0", "--discard-comments", "-o",
                        os.path.join(DATA, "beep.ogg"), wav], check=True)


if __name__ == "__main__":
    main()
