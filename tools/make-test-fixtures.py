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

    # A PNG file that stops after declaring 16383 x 32767 pixels: 2 GB once
    # decoded, were it not refused first.
    with open(os.path.join(DATA, "declares-16383x32767.png"), "wb") as f:
        header = struct.pack(">IIBBBBB", 16383, 32767, 8, 6, 0, 0, 0)
        f.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + header +
                struct.pack(">I", zlib.crc32(b"IHDR" + header) & 0xFFFFFFFF))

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
    subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", path,
                    "synth", str(seconds), "sine", "440", "vol", "0.5"], check=True)


def ogg(wav, name):
    # A serial number of its own for each file: the same one for every run,
    # and chained links need different ones.
    subprocess.run(["oggenc", "-Q", "-q", "0", "--discard-comments",
                    "-s", str(zlib.crc32(name.encode()) & 0x7FFFFFFF), "-o",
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

    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "silence.wav")
        subprocess.run(["sox", "-R", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", wav,
                        "trim", "0", "1"], check=True)
        silence = os.path.join(tmp, "silence.ogg")
        subprocess.run(["oggenc", "-Q", "-q", "-1", "--discard-comments", "-s", "21", "-o",
                        silence, wav], check=True)
        write_silence(silence, os.path.join(DATA, "hour.ogg"), 3600)
        write_silence(silence, os.path.join(DATA, "nineteen-minutes.ogg"), 19 * 60)


def ogg_pages(data):
    """(header type, granule, serial, lacing values, body) of each page."""
    pos = 0
    while pos < len(data):
        nseg = data[pos + 26]
        lacing = list(data[pos + 27:pos + 27 + nseg])
        start = pos + 27 + nseg
        yield (data[pos + 5], struct.unpack("<q", data[pos + 6:pos + 14])[0],
               struct.unpack("<I", data[pos + 14:pos + 18])[0], lacing,
               data[start:start + sum(lacing)])
        pos = start + sum(lacing)


def ogg_packets(data):
    packet = b""
    for _, _, _, lacing, body in ogg_pages(data):
        offset = 0
        for size in lacing:
            packet += body[offset:offset + size]
            offset += size
            if size < 255:
                yield packet
                packet = b""


def ogg_page(header_type, granule, serial, sequence, packets):
    lacing = bytearray()
    for packet in packets:
        lacing += bytes([255] * (len(packet) // 255) + [len(packet) % 255])
    page = bytearray(struct.pack("<4sBBqIII", b"OggS", 0, header_type, granule, serial,
                                 sequence, 0) + bytes([len(lacing)]) + lacing + b"".join(packets))
    page[22:26] = struct.pack("<I", ogg_crc(page))
    return bytes(page)


def write_silence(silence, path, seconds):
    """A valid Vorbis stream of silence, hours long in a few kilobytes: one
    packet over and over, with the stream's rate set to 100 Hz (the codec
    does not depend on it), so every packet is 2.56 seconds."""
    packets = list(ogg_packets(open(silence, "rb").read()))
    serial = next(ogg_pages(open(silence, "rb").read()))[2]
    ident = bytearray(packets[0])
    ident[12:16] = struct.pack("<I", 100)
    sizes = (1 << (ident[28] & 15), 1 << (ident[28] >> 4))
    assert sizes[0] == sizes[1], "every packet must give the same number of samples"
    samples = sizes[0] // 2
    audio = min(packets[3:-1], key=len)
    count = seconds * 100 // samples + 1
    out = [ogg_page(2, 0, serial, 0, [bytes(ident)]),
           ogg_page(0, 0, serial, 1, packets[1:3])]
    done = 0
    while done < count:
        batch = min(200, count - done)
        done += batch
        out.append(ogg_page(4 if done == count else 0, (done - 1) * samples, serial, len(out),
                            [audio] * batch))
    with open(path, "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    main()
