#!/usr/bin/env python3
"""Synthesises the three sounds that no free recording fits: a spring "boing-ity", a theremin-like
alien call and a gong. Writes 44.1 kHz mono 16-bit WAV files into the folder given as argument.

Pure Python with fixed seeds, so a rerun writes the same bytes.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100


def write_wav(path, samples):
    peak = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(32000 * s / peak))) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def boing(length_s, base_hz, wobble_depth, decay_s):
    """A twanging spring: the pitch wobbles at 15 Hz, the wobble and the loudness die away."""
    samples = []
    phase = 0.0
    for n in range(int(length_s * RATE)):
        t = n / RATE
        hz = base_hz * (1.0 + wobble_depth * math.exp(-t / 0.25) * math.sin(2 * math.pi * 15 * t))
        hz *= 1.0 - 0.15 * t / length_s
        phase += 2 * math.pi * hz / RATE
        tone = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)
        samples.append(tone * math.exp(-t / decay_s) * min(1.0, t / 0.004))
    return samples


def boingity():
    first = boing(0.44, 190.0, 0.30, 0.16)
    second = boing(0.44, 290.0, 0.25, 0.13)
    offset = int(0.42 * RATE)
    out = [0.0] * (offset + len(second))
    for i, s in enumerate(first):
        out[i] += s
    for i, s in enumerate(second):
        out[offset + i] += 0.6 * s
    return out


def alien():
    """Sine glide 420 -> 1100 -> 500 Hz with a 6.5 Hz vibrato and a 110 ms echo."""
    length_s = 1.05
    dry = []
    phase = 0.0
    for n in range(int(length_s * RATE)):
        t = n / RATE
        x = t / length_s
        if x < 0.45:
            hz = 420 + (1100 - 420) * math.sin(0.5 * math.pi * x / 0.45)
        else:
            hz = 1100 - (1100 - 500) * (x - 0.45) / 0.55
        hz *= 1.0 + 0.03 * math.sin(2 * math.pi * 6.5 * t)
        phase += 2 * math.pi * hz / RATE
        envelope = min(1.0, t / 0.06) * min(1.0, (length_s - t) / 0.25)
        dry.append(math.sin(phase) * envelope)
    delay = int(0.110 * RATE)
    out = dry + [0.0] * (2 * delay)
    for i, s in enumerate(dry):
        out[i + delay] += 0.45 * s
        out[i + 2 * delay] += 0.2 * s
    return out


def gong():
    """Fifteen inharmonic modes on 120 Hz, each split in two so that they beat, the higher ones
    swelling in later, over a soft mallet thump."""
    ratios = [1.0, 1.52, 2.0, 2.48, 3.1, 3.9, 4.6, 5.4, 6.3, 7.5, 8.8, 10.6, 12.9, 15.7, 19.5]
    length_s = 3.6
    count = int(length_s * RATE)
    out = [0.0] * count
    for k, ratio in enumerate(ratios):
        amplitude = 1.0 / (1.0 + 0.45 * k)
        decay_s = 2.6 / (1.0 + 0.12 * k)
        rise_s = 0.01 + 0.035 * k
        for split in (-0.7, 0.7):
            step = 2 * math.pi * (120.0 * ratio + split) / RATE
            for n in range(count):
                t = n / RATE
                envelope = (1.0 - math.exp(-t / rise_s)) * math.exp(-t / decay_s)
                out[n] += 0.5 * amplitude * envelope * math.sin(step * n)
    noise = random.Random(20240601)
    smoothed = 0.0
    for n in range(int(0.25 * RATE)):
        t = n / RATE
        smoothed += 0.05 * (noise.uniform(-1.0, 1.0) - smoothed)
        out[n] += (0.9 * math.sin(2 * math.pi * 70 * t) + 2.0 * smoothed) * math.exp(-t / 0.05)
    fade = int(0.3 * RATE)
    for i in range(fade):
        out[count - fade + i] *= 1.0 - i / fade
    return out


def main(argv):
    folder = Path(argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    write_wav(folder / "synth_boingity.wav", boingity())
    write_wav(folder / "synth_alien.wav", alien())
    write_wav(folder / "synth_gong.wav", gong())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
