#!/usr/bin/env python3
"""Synthesises the game's sounds into WAV files (stdlib only).

  make_sounds.py OUT_DIR

writes OUT_DIR/button.wav (the click, "Button") and OUT_DIR/bg.wav (the
looping background track, bgSound). The track is built so that its end
meets its start: it loops without a click.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def button():
    """A short wooden tick: a decaying sine with a quick pitch drop and a little noise."""
    rnd = random.Random(7)
    n = int(RATE * 0.09)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 1400 - 6000 * t
        phase += 2 * math.pi * max(freq, 300) / RATE
        env = math.exp(-t * 55)
        out.append(0.55 * env * math.sin(phase) + 0.12 * env * env * (rnd.random() * 2 - 1))
    return out


def note_freq(semitone):
    return 220.0 * 2 ** (semitone / 12)


def background():
    """A calm music-box loop over a soft pad: 16 bars of 2 s in A minor."""
    bar = 2.0
    chords = [[0, 3, 7], [-4, 0, 3], [-7, -3, 0], [-5, -2, 2]]  # Am, F, D-ish, G
    melody = [12, 15, 19, 15, 17, 15, 12, 10, 12, 15, 19, 22, 19, 17, 15, 14]
    length = int(RATE * bar * len(chords) * 2)
    out = [0.0] * length
    # pad: slow sines per chord, crossfaded so the loop joins smoothly
    for c in range(len(chords) * 2):
        chord = chords[c % len(chords)]
        start = int(c * bar * RATE)
        for i in range(int(bar * RATE)):
            t = i / RATE
            fade = math.sin(math.pi * i / (bar * RATE))
            v = sum(math.sin(2 * math.pi * note_freq(s - 12) * (start / RATE + t)) for s in chord) / len(chord)
            out[(start + i) % length] += 0.10 * fade * v
    # music box: plucked notes, eight per chord pair
    step = bar / 2
    for k, s in enumerate(melody):
        start = int(k * step * RATE)
        f = note_freq(s)
        for i in range(int(1.4 * RATE)):
            t = i / RATE
            env = math.exp(-t * 3.2) * min(1.0, t * 400)
            v = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
            out[(start + i) % length] += 0.16 * env * v  # wraps round: the tail rings into the start
    peak = max(abs(x) for x in out) or 1
    return [x * 0.7 / peak for x in out]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_wav(os.path.join(out, "button.wav"), button())
    write_wav(os.path.join(out, "bg.wav"), background())
    return 0


if __name__ == "__main__":
    sys.exit(main())
