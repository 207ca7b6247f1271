#!/usr/bin/env python3
"""Writes the client's own short event and tag sounds (apps/quilm/data/Sounds/*.wav).

Each sound is a few sine tones with a soft attack and decay, 22050 Hz, 16-bit mono. Run it
again to remake the files; the build copies them into the program folder.
"""
import math
import os
import struct
import wave

RATE = 22050


def tone(freqs, seconds, volume=0.35):
    """Samples of the tones in `freqs` played one after another, `seconds` each."""
    out = []
    for f in freqs:
        n = int(RATE * seconds)
        for i in range(n):
            t = i / RATE
            env = min(1.0, i / (0.01 * RATE)) * math.exp(-4.0 * t / seconds)
            out.append(volume * env * math.sin(2 * math.pi * f * t))
    return out


def noise_knock(count=2):
    out = []
    for _ in range(count):
        n = int(RATE * 0.09)
        for i in range(n):
            t = i / RATE
            out.append(0.5 * math.exp(-60 * t) * math.sin(2 * math.pi * 180 * t))
        out.extend([0.0] * int(RATE * 0.08))
    return out


SOUNDS = {
    "Startup": tone([523.25, 659.25, 783.99], 0.16),
    "Shutdown": tone([783.99, 659.25, 523.25], 0.16),
    "bell": tone([1318.5], 0.6, 0.3),
    "chime": tone([880.0, 1174.7], 0.25),
    "pop": tone([420.0], 0.07, 0.5),
    "knock": noise_knock(),
}


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "apps", "quilm", "data", "Sounds")
    os.makedirs(folder, exist_ok=True)
    for name, samples in SOUNDS.items():
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    main()
