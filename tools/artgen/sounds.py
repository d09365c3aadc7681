"""The package's two sounds, synthesised so that the art needs no binary
files: "Button" (a short wooden click) and "bgSound" (a quiet music-box loop).
Both are 16-bit mono WAV."""
import math
import struct
import wave

RATE = 22050


def _write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def click():
    n = int(RATE * 0.07)
    out = []
    seed = 12345
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x7FFFFFFF) * 2 - 1
        env = math.exp(-t * 90)
        out.append(0.55 * env * (0.6 * math.sin(2 * math.pi * 1400 * t) + 0.3 * math.sin(2 * math.pi * 2600 * t)
                                 + 0.25 * noise * math.exp(-t * 400)))
    return out


def music_box():
    """Sixteen beats at 96 per minute that end where they begin, so the loop is seamless."""
    beat = 60 / 96
    # A minor - F - C - E, arpeggiated
    chords = [(57, 60, 64, 69), (53, 57, 60, 65), (48, 52, 55, 60), (52, 56, 59, 64)]
    notes = []
    for c, chord in enumerate(chords):
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, idx in enumerate(pattern):
            notes.append((c * 4 * beat + k * beat / 2, chord[idx] + 12, 0.18))
        notes.append((c * 4 * beat, chord[0] - 12, 0.22))
    total = int(RATE * 16 * beat)
    buf = [0.0] * total
    for start, midi, amp in notes:
        f = 440 * 2 ** ((midi - 69) / 12)
        s0 = int(start * RATE)
        length = int(RATE * 1.6)
        for i in range(length):
            t = i / RATE
            env = math.exp(-t * 3.2) * min(1, t * 400)
            v = amp * env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t)
                             + 0.12 * math.sin(2 * math.pi * 3 * f * t))
            buf[(s0 + i) % total] += v  # tails wrap round into the loop's start
    peak = max(abs(v) for v in buf) or 1
    return [v / peak * 0.45 for v in buf]


def write_sounds(out_dir):
    """Writes sounds/ under out_dir; returns the package's sound table."""
    import os
    d = os.path.join(out_dir, "sounds")
    os.makedirs(d, exist_ok=True)
    _write(os.path.join(d, "button.wav"), click())
    _write(os.path.join(d, "bg.wav"), music_box())
    return {"Button": "sounds/button.wav", "bgSound": "sounds/bg.wav"}
