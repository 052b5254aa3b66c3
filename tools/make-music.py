#!/usr/bin/python3
"""Synthesise "Quenfra Melis", the music of Orvanis, as Ogg Vorbis.

The demo starts the music at show time 9.5 s and changes phase at 10, 25.5,
41, 48.5, 56, 71 and 150 s.  At 120 beats per minute every one of these falls
on a beat of music time, so the arrangement changes there: each section is
laid out in bars of 4 beats whose last bar is cut short where the phase
needs it, and ends with a drum fill into the next; a crash marks the first
beat of every phase.

Kick, snare and the bass's root stay in the middle; hats, arpeggio, pads,
lead and harmony stand to the sides, the pads' right side a few
milliseconds late and the bass's buzz detuned between the sides, so the
two channels differ (their correlation is about 0.76).

Drums, bass, pads, arpeggio and lead are made by additive synthesis and
filtered noise with numpy, mixed in stereo at 22050 Hz, normalised below full
scale, and encoded with oggenc.  The result is decoded again with oggdec to
check its length and that it does not clip.  Everything is seeded, so the
same command makes the same file.
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile
import wave
from dataclasses import dataclass, field

import numpy as np

SR = 22050
BPM = 120
BEAT = 60.0 / BPM
MUSIC_START = 9.5                                # show time of the first beat
PHASE_CHANGES = (10.0, 25.5, 41.0, 48.5, 56.0, 71.0, 150.0)
MIN_LENGTH = 141.0                               # seconds of music needed
PEAK = 0.815                                     # of full scale, before coding
QUALITY = 3
# Where the voices stand, from -1 (left) to 1 (right): kick, snare and bass
# in the middle, the rest spread so that the two channels differ.
LEAD_POSITION = -0.35
HARMONY_POSITION = 0.5

rng = np.random.default_rng(20240917)


def midi_hz(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def samples(seconds):
    return int(round(seconds * SR))


def pan(mono, position):
    """Constant-power pan, position from -1 (left) to 1 (right)."""
    a = (position + 1.0) * math.pi / 4.0
    return np.stack([mono * math.cos(a), mono * math.sin(a)])


# ---------------------------------------------------------------- filters --

def shaped_noise(n, response):
    """White noise of n samples coloured by response(freqs) in the
    frequency domain (zero phase, so no filter state to carry)."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / SR)
    out = np.fft.irfft(spectrum * response(freqs), n)
    return out / (np.max(np.abs(out)) + 1e-12)


def lowpass_response(cutoff, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / cutoff) ** (2 * order))


def highpass_response(cutoff, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (cutoff / np.maximum(f, 1.0))
                                   ** (2 * order))


def smooth(x, width):
    """A short moving average: the darker sound of each echo repeat."""
    kernel = np.ones(width) / width
    return np.stack([np.convolve(ch, kernel, mode="same") for ch in x])


def convolve(x, ir):
    """Stereo x with stereo impulse response ir, by FFT, same length as x."""
    n = x.shape[1] + ir.shape[1]
    size = 1 << (n - 1).bit_length()
    out = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)
    return out[:, :x.shape[1]]


def reverb_ir(seconds=1.6, decay=0.45):
    n = samples(seconds)
    t = np.arange(n) / SR
    env = np.exp(-t / decay) * np.minimum(1.0, t / 0.01)
    ir = np.stack([shaped_noise(n, lowpass_response(4500.0)) * env
                   for _ in range(2)])
    return ir / np.sqrt(np.sum(ir ** 2) / 2.0)


# -------------------------------------------------------------- envelopes --

def adsr(n, attack, decay, sustain, release):
    """Envelope of n samples that holds until release starts at the end."""
    t = np.arange(n) / SR
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1.0 - sustain) *
                   np.exp(-(t - attack) / max(decay, 1e-6)))
    r = min(samples(release), n)
    if r > 0:
        env[n - r:] *= np.linspace(1.0, 0.0, r) ** 2
    return env


def additive(freq, n, partial_gain, limit=9000.0, phase0=0.0):
    """Sum of harmonics of a (possibly varying) fundamental freq, each
    weighted by partial_gain(k, fk) (a scalar or an array over time)."""
    freq = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    phase = 2.0 * np.pi * np.cumsum(freq) / SR + phase0
    top = float(np.max(freq))
    out = np.zeros(n)
    k = 1
    while k * top < min(limit, SR * 0.45):
        g = partial_gain(k, k * freq)
        if np.max(np.abs(g)) > 1e-3:
            out += g * np.sin(k * phase)
        k += 1
    return out


# ------------------------------------------------------------ instruments --

def tail(x, seconds=0.03):
    """Fade the last moments of a one-shot, so cutting it does not click."""
    n = min(samples(seconds), x.shape[-1])
    x = x.copy()
    x[..., -n:] *= np.cos(np.linspace(0.0, np.pi / 2, n)) ** 2
    return x


_cache = {}


def cached(fn):
    def wrapper(*args):
        key = (fn.__name__,) + args
        if key not in _cache:
            _cache[key] = fn(*args)
        return _cache[key]
    return wrapper


@cached
def kick():
    n = samples(0.6)
    t = np.arange(n) / SR
    freq = 44.0 + 120.0 * np.exp(-t / 0.035)
    body = np.sin(2.0 * np.pi * np.cumsum(freq) / SR)
    body *= np.exp(-t / 0.22) * np.minimum(1.0, t / 0.002)
    click = shaped_noise(n, lowpass_response(3000.0)) * np.exp(-t / 0.004)
    return tail(body + 0.3 * click, 0.15)


@cached
def snare():
    n = samples(0.3)
    t = np.arange(n) / SR
    tone = np.sin(2 * np.pi * 185.0 * t) + 0.5 * np.sin(2 * np.pi * 330.0 * t)
    tone *= np.exp(-t / 0.05)
    noise = shaped_noise(n, lambda f: highpass_response(1200.0)(f) *
                         lowpass_response(7500.0)(f))
    noise *= np.exp(-t / 0.11)
    return tail(0.45 * tone + 0.8 * noise, 0.08)


@cached
def hat(open_hat):
    n = samples(0.45 if open_hat else 0.09)
    t = np.arange(n) / SR
    noise = shaped_noise(n, highpass_response(6500.0, 3))
    return tail(noise * np.exp(-t / (0.14 if open_hat else 0.022)))


@cached
def crash():
    n = samples(2.6)
    t = np.arange(n) / SR
    env = np.exp(-t / 0.8) * np.minimum(1.0, t / 0.003)
    return tail(np.stack([shaped_noise(n, highpass_response(3200.0)) * env
                          for _ in range(2)]), 0.4)


@cached
def swell(seconds):
    """Rising noise that ends on the next downbeat."""
    n = samples(seconds)
    t = np.arange(n) / n
    noise = np.stack([shaped_noise(n, lambda f: highpass_response(800.0)(f) *
                                   lowpass_response(6000.0)(f))
                      for _ in range(2)])
    return noise * t ** 3


@cached
def bass(note, seconds):
    n = samples(seconds)
    t = np.arange(n) / SR
    f0 = midi_hz(note)
    cutoff = 220.0 + 1300.0 * np.exp(-t / 0.09)

    def gain(k, fk):
        return (1.0 / k) / np.sqrt(1.0 + (fk / cutoff) ** 4)
    # The sine below stays in the middle; the buzz above it is two saws a
    # few cents apart, one a side, which widens it without blurring the root.
    sub = np.sin(2 * np.pi * f0 * t)
    env = adsr(n, 0.004, 0.25, 0.7, 0.03)
    return np.stack([(0.6 * additive(f0 * 2.0 ** (cents / 1200.0), n, gain, limit=3000.0)
                      + 0.5 * sub) * env for cents in (-7.0, 7.0)])


@cached
def pad_voice(note, seconds, detune):
    n = samples(seconds)
    f0 = midi_hz(note) * 2.0 ** (detune / 1200.0)

    def gain(k, fk):
        return (1.0 / k) / np.sqrt(1.0 + (fk / 1700.0) ** 4)
    phase = (note * 0.7 + detune) % (2 * math.pi)
    return additive(f0, n, gain, limit=6000.0, phase0=phase) * \
        adsr(n, 0.35, 1.0, 1.0, 0.5)


def pad(notes, seconds):
    """Three detuned saws per note, spread over the stereo field, the right
    side a few milliseconds late so the two sides differ."""
    out = None
    for i, note in enumerate(notes):
        for detune, position in ((-9.0, -1.0), (0.0, 0.2 - 0.4 * (i % 2)), (9.0, 1.0)):
            voice = pan(pad_voice(note, seconds, detune),
                        position * (0.8 + 0.2 * (i % 2)))
            out = voice if out is None else out + voice
    late = samples(0.011)
    out[1] = np.concatenate([np.zeros(late), out[1, :-late]])
    return out / (3.0 * len(notes)) ** 0.5


@cached
def pluck(note, seconds):
    n = samples(seconds)
    t = np.arange(n) / SR
    f0 = midi_hz(note)

    def gain(k, fk):
        # Odd partials fading fast at the top, like a soft struck string.
        return (1.0 / k ** 1.6) * np.exp(-t * (2.0 + fk / 500.0)) \
            if k % 2 else 0.25 / k ** 2 * np.exp(-t * 6.0)
    return additive(f0, n, gain, limit=7000.0) * \
        adsr(n, 0.002, 0.2, 0.0, 0.02)


@cached
def lead(note, seconds):
    n = samples(seconds)
    t = np.arange(n) / SR
    f0 = midi_hz(note)
    # Vibrato that sets in after the attack.
    depth = 0.004 * np.clip((t - 0.15) / 0.3, 0.0, 1.0)
    freq = f0 * (1.0 + depth * np.sin(2 * np.pi * 5.5 * t))
    cutoff = 2200.0 + 1800.0 * np.exp(-t / 0.15)

    def gain(k, fk):
        g = 1.0 / k if k % 2 else 0.3 / k
        return g / np.sqrt(1.0 + (fk / cutoff) ** 4)
    return additive(freq, n, gain, limit=8000.0) * \
        adsr(n, 0.012, 0.3, 0.65, 0.08)


# ---------------------------------------------------------------- harmony --

CHORDS = {  # close voicings around middle C, and the bass root
    "Dm": ((62, 65, 69), 38),
    "Bb": ((62, 65, 70), 34),
    "F": ((60, 65, 69), 41),
    "C": ((60, 64, 67), 36),
    "A": ((61, 64, 69), 33),
}
SCALE = (2, 4, 5, 7, 9, 10, 0)    # D natural minor, as pitch classes

MAIN = ("Dm", "Bb", "F", "C")
TURN = ("Bb", "C", "Dm", "A")
LIFT = ("F", "C", "Dm", "Bb")
CODA = ("Bb", "F", "C", "Dm", "Bb", "F", "A", "A")


def third_below(note):
    """The diatonic note two scale steps below note (C# counts as D)."""
    pc = note % 12
    if pc not in SCALE:
        pc = (pc + 1) % 12
    i = SCALE.index(pc)
    lower = SCALE[(i - 2) % 7]
    return note - ((pc - lower) % 12)


# Melodies as (beat, length in beats, MIDI note) over 8 bars.
MELODY_MAIN = [
    (0, 1, 81), (1, .5, 77), (1.5, .5, 79), (2, 1.5, 81), (3.5, .5, 74),
    (4, 1, 77), (5, .5, 74), (5.5, .5, 77), (6, 1.5, 82), (7.5, .5, 81),
    (8, 1, 81), (9, 1, 84), (10, .5, 81), (10.5, .5, 79), (11, 1, 77),
    (12, 1.5, 76), (13.5, .5, 79), (14, 1, 76), (15, 1, 72),
    (16, 1, 86), (17, .5, 84), (17.5, .5, 81), (18, 1, 77), (19, 1, 81),
    (20, 1.5, 82), (21.5, .5, 81), (22, 1, 79), (23, 1, 77),
    (24, .5, 81), (24.5, .5, 79), (25, 1, 77), (26, 1, 72), (27, 1, 77),
    (28, 2, 76), (30, 2, 74),
]
MELODY_LIFT = [
    (0, 1.5, 84), (1.5, .5, 81), (2, 2, 77),
    (4, 1, 79), (5, 1, 76), (6, 1, 72), (7, 1, 76),
    (8, 1.5, 77), (9.5, .5, 76), (10, 1, 74), (11, 1, 81),
    (12, 1, 82), (13, .5, 81), (13.5, .5, 79), (14, 2, 77),
    (16, 1, 81), (17, 1, 84), (18, 1.5, 89), (19.5, .5, 88),
    (20, 1.5, 84), (21.5, .5, 79), (22, 1, 76), (23, 1, 79),
    (24, 1.5, 81), (25.5, .5, 77), (26, 1, 74), (27, 1, 77),
    (28, 3, 74),
]
MELODY_CODA = [
    (0, 3, 77), (4, 3, 76), (8, 3, 72), (12, 4, 74),
    (16, 3, 74), (20, 3, 72), (24, 4, 73),
]


# ----------------------------------------------------------- arrangement --

@dataclass
class Section:
    name: str
    bars: list                     # bar lengths in beats
    chords: tuple                  # cycled over the bars
    kick: str = ""                 # "four", "two", "one" or ""
    snare: bool = False            # on beats 2 and 4
    hats: str = ""                 # "8", "16" or ""
    open_hats: bool = False        # on the off-beats
    fill: bool = True              # snare run in the last beat(s)
    crash: bool = True             # on the first beat
    swell: bool = False            # noise rising through the last bar
    build: bool = False            # snare roll through the last two bars
    bass: str = ""                 # "eighths", "octaves", "halves", "whole"
    pad: float = 0.0
    arp: float = 0.0
    melody: list = field(default_factory=list)
    lead: float = 0.0
    harmony: bool = False
    phase: bool = True             # starts on a phase change of the show

    @property
    def length(self):
        return sum(self.bars)


def arrangement():
    eight = [4] * 8
    return [
        Section("count-in", [1], ("Dm",), crash=False, swell=True),
        Section("bounce", [4] * 7 + [3], MAIN, kick="four", hats="8",
                bass="eighths", pad=1.0),
        Section("grid of spheres", [4] * 7 + [3], MAIN, kick="four",
                snare=True, hats="16", bass="eighths", pad=0.9, lead=1.0,
                melody=MELODY_MAIN),
        Section("one cog", [4, 4, 4, 3], TURN, kick="one", bass="whole",
                pad=1.1, arp=1.0, fill=False),
        Section("cog field", [4, 4, 4, 3], TURN, kick="four", hats="8",
                bass="eighths", pad=0.9, arp=1.0, swell=True, build=True),
        Section("torus wall", [4] * 7 + [2], MAIN, kick="four", snare=True,
                hats="16", open_hats=True, bass="octaves", pad=0.9, arp=0.7,
                lead=1.0, harmony=True, melody=MELODY_MAIN),
        # The last phase is long: it gets its own course of five parts.
        Section("last cog", eight, LIFT, kick="two", hats="8",
                bass="halves", pad=1.0, lead=0.8, melody=MELODY_LIFT),
        Section("last cog, groove", eight, LIFT, kick="four", snare=True,
                hats="8", bass="eighths", pad=0.9, arp=0.8, lead=0.9,
                melody=MELODY_LIFT, phase=False, crash=False),
        Section("last cog, full", eight, MAIN, kick="four", snare=True,
                hats="16", open_hats=True, bass="octaves", pad=0.9, arp=0.7,
                lead=1.0, harmony=True, melody=MELODY_MAIN, phase=False),
        Section("last cog, thinning", eight, MAIN, kick="one", hats="8",
                bass="halves", pad=1.0, arp=1.0, phase=False, fill=False),
        Section("last cog, coda", [4] * 7 + [2], CODA, bass="whole",
                pad=1.1, arp=0.5, lead=0.6, melody=MELODY_CODA, phase=False,
                fill=False, crash=False),
    ]


class Mix:
    def __init__(self, seconds):
        self.n = samples(seconds)
        self.buses = {}
        self.kicks = []

    def add(self, bus, at_seconds, sound, gain=1.0, position=0.0):
        if sound.ndim == 1:
            sound = pan(sound, position)
        start = samples(at_seconds)
        if start < 0:
            sound, start = sound[:, -start:], 0
        end = min(self.n, start + sound.shape[1])
        if end <= start:
            return
        buf = self.buses.setdefault(bus, np.zeros((2, self.n)))
        buf[:, start:end] += gain * sound[:, :end - start]


def velocity():
    """A slight, seeded unevenness so repeated hits do not sound stamped."""
    return 1.0 + 0.08 * (rng.random() - 0.5)


def render_section(mix, section, start_beat):
    def at(beat):
        return (start_beat + beat) * BEAT

    beat = 0
    for bar_index, bar_len in enumerate(section.bars):
        chord = section.chords[bar_index % len(section.chords)]
        voicing, root = CHORDS[chord]
        final_bar = bar_index == len(section.bars) - 1
        seconds = bar_len * BEAT

        # Drums.
        for b in range(bar_len):
            pos = beat + b
            if section.kick == "four" or \
                    (section.kick == "two" and b % 2 == 0) or \
                    (section.kick == "one" and b == 0):
                mix.add("drums", at(pos), kick(), 0.9 * velocity())
                mix.kicks.append(at(pos))
            if section.snare and b % 2 == 1 and not (final_bar and
                                                     section.fill):
                mix.add("drums", at(pos), snare(), 0.5 * velocity(), 0.05)
            if section.hats == "8":
                mix.add("drums", at(pos + 0.5), hat(False),
                        0.16 * velocity(), 0.6)
            elif section.hats == "16":
                for s, g in ((0, 0.07), (0.25, 0.05), (0.5, 0.15),
                             (0.75, 0.06)):
                    mix.add("drums", at(pos + s), hat(False),
                            g * velocity(), 0.6 if s % 0.5 == 0 else 0.35)
            if section.open_hats:
                mix.add("drums", at(pos + 0.5), hat(True), 0.06, -0.6)
        if final_bar and section.fill:
            span = min(bar_len, 2 if bar_len <= 2 else 1)
            hits = 4 * span
            for h in range(hits):
                g = 0.25 + 0.35 * h / max(hits - 1, 1)
                mix.add("drums", at(beat + bar_len - span + h * 0.25),
                        snare(), g, 0.1 * (h % 2) - 0.05)
        if section.build and bar_index >= len(section.bars) - 2:
            step = 0.5 if bar_index < len(section.bars) - 1 else 0.25
            count = int(bar_len / step)
            for h in range(count):
                mix.add("drums", at(beat + h * step), snare(),
                        0.15 + 0.3 * h / count, 0.05)

        # Bass.
        if section.bass == "eighths":
            for e in range(bar_len * 2):
                note = root + (12 if e % 4 == 3 else 0)
                mix.add("bass", at(beat + e * 0.5), bass(note, 0.22), 0.36)
        elif section.bass == "octaves":
            for e in range(bar_len * 2):
                note = root + (12 if e % 2 else 0)
                mix.add("bass", at(beat + e * 0.5), bass(note, 0.22), 0.36)
        elif section.bass == "halves":
            for h in range(0, bar_len, 2):
                mix.add("bass", at(beat + h),
                        bass(root, min(2, bar_len - h) * BEAT - 0.05), 0.36)
        elif section.bass == "whole":
            mix.add("bass", at(beat), bass(root, seconds - 0.05), 0.36)

        # Pad: one chord a bar.
        if section.pad:
            mix.add("pad", at(beat), pad(voicing, seconds + 0.4),
                    0.22 * section.pad)

        # Arpeggio: sixteenths through the chord an octave up.
        if section.arp:
            tones = [v + 12 for v in voicing] + [voicing[0] + 24]
            order = (0, 1, 2, 3, 2, 1, 2, 3)
            for s in range(bar_len * 4):
                note = tones[order[s % len(order)]]
                mix.add("arp", at(beat + s * 0.25), pluck(note, 0.3),
                        0.16 * section.arp * velocity(),
                        0.75 if s % 2 else -0.75)
        beat += bar_len

    # Lead: the melody, cut where the section ends.
    for b, length, note in section.melody:
        if b >= section.length:
            continue
        length = min(length, section.length - b)
        mix.add("lead", at(b), lead(note, length * BEAT * 0.95),
                0.3 * section.lead, LEAD_POSITION)
        if section.harmony:
            mix.add("lead", at(b), lead(third_below(note),
                                        length * BEAT * 0.95),
                    0.16 * section.lead, HARMONY_POSITION)

    if section.crash:
        mix.add("drums", at(0), crash(), 0.22)
    if section.swell:
        last_bar = section.bars[-1]
        mix.add("fx", at(section.length - last_bar),
                swell(last_bar * BEAT), 0.12)


def ending(mix, start_beat):
    """The closing chord on the last phase change, left to ring."""
    at = start_beat * BEAT
    voicing, root = CHORDS["Dm"]
    mix.add("drums", at, kick(), 0.9)
    mix.add("drums", at, crash(), 0.2)
    mix.add("bass", at, bass(root, 3.0), 0.36)
    mix.add("pad", at, pad(voicing + (74,), 3.5), 0.25)
    mix.add("lead", at, lead(74, 2.5), 0.15)


def duck(n, times, depth, release=0.14):
    """Gain that dips at every kick, so pads and arpeggio breathe."""
    gain = np.ones(n)
    shape = 1.0 - depth * np.exp(-np.arange(samples(release * 4)) /
                                 (release * SR))
    for t in times:
        s = samples(t)
        e = min(n, s + shape.size)
        gain[s:e] = np.minimum(gain[s:e], shape[:e - s])
    return gain


def echo(x, delay_beats, feedback, repeats):
    """Ping-pong echo: each repeat a little darker, from side to side."""
    d = samples(delay_beats * BEAT)
    out = x.copy()
    tap = x
    for k in range(1, repeats + 1):
        tap = smooth(tap, 3) * feedback
        shifted = np.zeros_like(x)
        shifted[:, k * d:] = tap[:, :x.shape[1] - k * d]
        mono = shifted.sum(axis=0) * 0.5
        side = 1.0 if k % 2 else -1.0
        out += pan(mono, 0.6 * side)
    return out


def render(seconds):
    sections = arrangement()
    mix = Mix(seconds)
    beat = 0
    for i, section in enumerate(sections):
        if section.phase and i > 0:
            change = PHASE_CHANGES[sum(1 for s in sections[1:i]
                                       if s.phase)]
            expected = (change - MUSIC_START) / BEAT
            if beat != expected:
                sys.exit("section %s starts at beat %s, its phase at %s"
                         % (section.name, beat, expected))
        render_section(mix, section, beat)
        beat += section.length
    end_expected = (PHASE_CHANGES[-1] - MUSIC_START) / BEAT
    if beat != end_expected:
        sys.exit("the music ends at beat %s, the show at %s"
                 % (beat, end_expected))
    ending(mix, beat)

    n = mix.n
    b = mix.buses
    zero = np.zeros((2, n))
    ducked = duck(n, mix.kicks, 0.45)
    pads = b.get("pad", zero) * ducked
    arps = echo(b.get("arp", zero), 0.75, 0.35, 3) * ducked
    leads = echo(b.get("lead", zero), 0.75, 0.4, 4)
    drums = b.get("drums", zero)
    dry = drums + b.get("bass", zero) + pads + arps + leads + \
        b.get("fx", zero)
    send = 0.25 * pads + 0.3 * leads + 0.2 * arps + 0.08 * drums
    wet = convolve(send, reverb_ir())
    out = dry + 0.35 * wet
    # Fade the tail of the last chord to silence.
    fade = samples(1.5)
    out[:, -fade:] *= np.linspace(1.0, 0.0, fade) ** 2
    return out


def write_wav(path, x):
    peak = np.max(np.abs(x))
    x = x * (PEAK / peak)
    dither = (rng.random(x.shape) - rng.random(x.shape)) / 32768.0
    pcm = np.clip(np.round((x + dither) * 32767.0), -32767, 32767)
    frames = pcm.T.astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return rate, channels, data.reshape(-1, channels).T / 32768.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="Ogg Vorbis file to write")
    parser.add_argument("--wav", help="also keep the uncompressed mix here")
    args = parser.parse_args()

    seconds = (PHASE_CHANGES[-1] - MUSIC_START) + 4.0
    mix = render(seconds)
    with tempfile.TemporaryDirectory() as tmp:
        wav = args.wav or os.path.join(tmp, "mix.wav")
        write_wav(wav, mix)
        subprocess.run(["oggenc", "--quiet", "-q", str(QUALITY),
                        "--serial", "1937", "-t", "Quenfra Melis",
                        "-a", "Orvanis", "-o", args.output, wav], check=True)
        decoded = os.path.join(tmp, "decoded.wav")
        subprocess.run(["oggdec", "--quiet", "-o", decoded, args.output],
                       check=True)
        rate, channels, pcm = read_wav(decoded)
    length = pcm.shape[1] / rate
    peak = np.max(np.abs(pcm))
    print("%s: %d Hz, %d channels, %.2f s, decoded peak %.3f of full scale, "
          "%d bytes" % (args.output, rate, channels, length, peak,
                        os.path.getsize(args.output)))
    if rate != SR or channels != 2 or length < MIN_LENGTH or peak >= 0.999:
        print("the music does not meet its needs", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
