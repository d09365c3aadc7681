"""The package's sounds, synthesised so that the art needs no binary files:
"Button" (a short wooden click), "bgSound" (a quiet music-box loop) and the
game's answers to a try: "tick" (a dial or button), "no" (a refused item),
"solve" (a lock opens), "door", "pickup" and "fanfare" (the level is done).
All are 16-bit mono WAV."""
import math
import struct
import wave

RATE = 22050


def _write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *(max(-32767, min(32767, int(s * 32767))) for s in samples)))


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
    length = int(RATE * 1.6)
    times = [i / RATE for i in range(length)]
    envs = [math.exp(-t * 3.2) * min(1, t * 400) for t in times]
    played = {}  # a note played again sounds the same: its samples made once
    for start, midi, amp in notes:
        f = 440 * 2 ** ((midi - 69) / 12)
        s0 = int(start * RATE)
        vs = played.get((f, amp))
        if vs is None:
            vs = played[(f, amp)] = [
                amp * env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t)
                             + 0.12 * math.sin(2 * math.pi * 3 * f * t)) for t, env in zip(times, envs)]
        for i, v in enumerate(vs):
            buf[(s0 + i) % total] += v  # tails wrap round into the loop's start
    peak = max(abs(v) for v in buf) or 1
    return [v / peak * 0.45 for v in buf]


def _tone(f, t, harmonics=(1.0, 0.3, 0.1)):
    return sum(a * math.sin(2 * math.pi * f * (k + 1) * t) for k, a in enumerate(harmonics))


def _notes(notes, length, amp=0.5, decay=6.0, harmonics=(1.0, 0.3, 0.1)):
    """(start s, frequency) pairs, each a plucked note, mixed over `length` s."""
    buf = [0.0] * int(RATE * length)
    times = [i / RATE for i in range(len(buf))]
    envs = [amp * math.exp(-t * decay) * min(1, t * 600) for t in times]
    for start, f in notes:
        s0 = int(start * RATE)
        for i in range(len(buf) - s0):
            buf[s0 + i] += envs[i] * _tone(f, times[i], harmonics)
    peak = max(abs(v) for v in buf) or 1
    return [v / peak * amp for v in buf]


def tick():
    """Shorter and higher than the button's click: a dial's detent."""
    n = int(RATE * 0.035)
    return [0.45 * math.exp(-i / RATE * 160) * math.sin(2 * math.pi * 3200 * i / RATE) for i in range(n)]


def no():
    """Two low, buzzing notes going down."""
    out = []
    for f, length in ((233, 0.11), (175, 0.16)):
        for i in range(int(RATE * length)):
            t = i / RATE
            env = min(1, t * 300) * min(1, (length - t) * 60)
            out.append(0.4 * env * (1 if math.sin(2 * math.pi * f * t) >= 0 else -1) * 0.6
                       + 0.2 * env * math.sin(2 * math.pi * 2 * f * t))
        out.extend([0.0] * int(RATE * 0.02))
    return out


def solve():
    """A bright rising arpeggio, C E G C."""
    return _notes([(0, 523.25), (0.07, 659.25), (0.14, 783.99), (0.21, 1046.5)], 0.6, decay=7)


def pickup():
    """Two quick notes up, a fifth apart."""
    return _notes([(0, 880.0), (0.06, 1318.5)], 0.25, amp=0.4, decay=14, harmonics=(1.0, 0.2))


def door():
    """A creaking swing and a soft thud."""
    n = int(RATE * 0.7)
    out = []
    seed = 4242
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x7FFFFFFF) * 2 - 1
        creak = 0.25 * math.sin(2 * math.pi * (180 + 140 * t) * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 23 * t))
        creak *= min(1, t * 20) * max(0.0, 1 - t / 0.5)
        thud = 0.0
        if t >= 0.5:
            u = t - 0.5
            thud = 0.55 * math.exp(-u * 30) * (math.sin(2 * math.pi * 70 * u) + 0.3 * noise)
        out.append(creak + 0.04 * noise * max(0.0, 1 - t / 0.5) + thud)
    return out


def fanfare():
    """G C E, then a long high G."""
    return _notes([(0, 392.0), (0.14, 523.25), (0.28, 659.25), (0.42, 783.99), (0.42, 523.25)], 1.3,
                  amp=0.5, decay=3.0, harmonics=(1.0, 0.45, 0.25, 0.1))


# The game's answers to a try, by their names in the package.
EFFECTS = {"tick": tick, "no": no, "solve": solve, "door": door, "pickup": pickup, "fanfare": fanfare}


def write_sounds(out_dir):
    """Writes sounds/ under out_dir; returns the package's sound table."""
    import os
    d = os.path.join(out_dir, "sounds")
    os.makedirs(d, exist_ok=True)
    _write(os.path.join(d, "button.wav"), click())
    _write(os.path.join(d, "bg.wav"), music_box())
    table = {"Button": "sounds/button.wav", "bgSound": "sounds/bg.wav"}
    for name, make in EFFECTS.items():
        _write(os.path.join(d, name + ".wav"), make())
        table[name] = "sounds/%s.wav" % name
    return table
