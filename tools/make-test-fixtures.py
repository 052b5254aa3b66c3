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
        tone(wav, 22050, 2, 1)
        ogg(wav, "beep.ogg")
    write_sounds()


def tone(path, rate, channels, seconds):
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", path,
                    "synth", str(seconds), "sine", "440", "vol", "0.5"], check=True)


def ogg(wav, name):
    subprocess.run(["oggenc", "-Q", "-q", "0", "--discard-comments", "-o",
                    os.path.join(DATA, name), wav], check=True)


def ogg_crc(data):
    """The CRC of an Ogg page (polynomial 0x04C11DB7, not reflected)."""
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def write_sounds():
    """Half a second of a 440 Hz tone at each rate and channel count the
    sample tests play; a chained stream whose two links differ in both; an
    Ogg file whose last page claims 2^40 samples; a WAV file whose data
    chunk claims far more than the file holds."""
    with tempfile.TemporaryDirectory() as tmp:
        for rate in (8000, 44100, 48000, 96000):
            for channels in (1, 6):
                wav = os.path.join(tmp, "tone.wav")
                tone(wav, rate, channels, 0.5)
                ogg(wav, "tone-%d-%d.ogg" % (rate, channels))
        wav = os.path.join(DATA, "tone-11025-2.wav")
        tone(wav, 11025, 2, 0.5)

    def read(name):
        with open(os.path.join(DATA, name), "rb") as f:
            return f.read()

    with open(os.path.join(DATA, "chained.ogg"), "wb") as f:
        f.write(read("tone-8000-1.ogg") + read("tone-48000-6.ogg"))

    beep = bytearray(read("beep.ogg"))
    last = beep.rfind(b"OggS")
    beep[last + 6:last + 14] = struct.pack("<Q", 1 << 40)
    beep[last + 22:last + 26] = b"\0\0\0\0"
    segments = beep[last + 26]
    beep[last + 22:last + 26] = struct.pack("<I", ogg_crc(beep[last:]))
    assert len(beep) - last >= 27 + segments
    with open(os.path.join(DATA, "declares-hours.ogg"), "wb") as f:
        f.write(bytes(beep))

    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + 200000000, b"WAVE", b"fmt ", 16,
                         1, 1, 8000, 16000, 2, 16, b"data", 200000000)
    with open(os.path.join(DATA, "declares-hours.wav"), "wb") as f:
        f.write(header + bytes(1000))


if __name__ == "__main__":
    main()
