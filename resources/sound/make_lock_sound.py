#!/usr/bin/env python3
"""Synthesises the lock sound, lock.wav: a latch click followed by a heavier bolt clack.

16-bit PCM, mono, 22050 samples per second, about 0.4 seconds. Only the standard library is
used and the noise generator is seeded, so running the script again gives the same bytes.

    python3 make_lock_sound.py [output.wav]
"""

import math
import random
import struct
import sys
import wave

RATE = 22050
LENGTH = 0.40  # seconds


def strike(start, decay, pitches, noise, gain):
    """A struck metal part: a noise burst plus a few ringing partials, all dying away."""
    rng = random.Random(int(start * 1000) + 7)
    first = int(start * RATE)
    samples = {}
    smoothed = 0.0
    for n in range(int(decay * 8 * RATE)):
        t = n / RATE
        envelope = math.exp(-t / decay)
        # A short attack keeps the click from sounding like a digital pop.
        attack = min(1.0, n / 22.0)
        # High-passed noise: the difference of white noise and its running average.
        white = rng.uniform(-1.0, 1.0)
        smoothed += 0.25 * (white - smoothed)
        value = noise * (white - smoothed)
        for index, pitch in enumerate(pitches):
            value += math.sin(2 * math.pi * pitch * t) / (index + 1.5)
        samples[first + n] = gain * attack * envelope * value
    return samples


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "lock.wav"
    total = int(LENGTH * RATE)
    mix = [0.0] * total
    parts = [
        strike(0.000, 0.006, [3150.0, 4720.0], 1.6, 0.55),  # the latch
        strike(0.075, 0.018, [910.0, 1480.0, 2630.0], 1.2, 0.85),  # the bolt
        strike(0.080, 0.045, [182.0, 365.0], 0.2, 0.45),  # the body of the lock
    ]
    for part in parts:
        for index, value in part.items():
            if index < total:
                mix[index] += value

    peak = max(abs(v) for v in mix) or 1.0
    scale = 0.8 * 32767 / peak
    # Fade the last 20 ms so the clip ends on silence.
    fade = int(0.020 * RATE)
    frames = bytearray()
    for index, value in enumerate(mix):
        if index >= total - fade:
            value *= (total - index) / fade
        frames += struct.pack("<h", int(round(value * scale)))

    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
