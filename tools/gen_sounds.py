#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into a Resources folder.

Every sound is made here from tones, noise and simple envelopes: taps are
short blips, rewards rising arpeggios, fireworks noise bursts after a
whistle, music loops a few seconds of chords, bass and a melody that repeat
seamlessly. Output is deterministic (noise comes from seeded generators).

The files keep the names the game asks for. With lame (Debian's package of
that name) they are real MP3 data, whatever their extension says: the audio
backend tells the format by content, so ".caf" and ".m4a" names hold MP3
too. Without lame, or with --wav, they hold 16-bit WAV data instead.

Usage:
  gen_sounds.py --out DIR [--lame PATH | --wav]   write every sound
  gen_sounds.py --list                             print the file names, one a line
"""

import argparse
from functools import partial
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2 * math.pi


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


# --- voices ---------------------------------------------------------------

def osc(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(TAU * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "saw":
        return 2 * p - 1
    if kind == "tri":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    raise ValueError(kind)


def envelope(i, n, attack, release):
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def tone(buf, start, length, freq, kind="sine", vol=0.5, attack=0.005, release=0.05,
         slide=0.0, decay=0.0, vibrato=0.0):
    """Adds a tone at `start` seconds; `slide` is the frequency change per second,
    `decay` an exponential fade rate, `vibrato` a depth in semitones."""
    s = int(start * RATE)
    n = int(length * RATE)
    grow(buf, s + n)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * t
        if vibrato:
            f *= 2 ** (vibrato * math.sin(TAU * 6 * t) / 12)
        phase += max(f, 1.0) / RATE
        amp = vol * envelope(i, n, attack, release)
        if decay:
            amp *= math.exp(-decay * t)
        buf[s + i] += amp * osc(kind, phase)


def noise(buf, start, length, vol=0.5, decay=8.0, seed=1, smooth=0.0):
    """Adds a noise burst; `smooth` (0..1) low-passes it for a duller thump."""
    rng = random.Random(seed)
    s = int(start * RATE)
    n = int(length * RATE)
    grow(buf, s + n)
    last = 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        buf[s + i] += vol * last * math.exp(-decay * i / RATE) * envelope(i, n, 0.002, 0.02)


def grow(buf, n):
    if len(buf) < n:
        buf.extend([0.0] * (n - len(buf)))


# --- effects --------------------------------------------------------------

def blip(freq, kind="square", length=0.06, vol=0.35, slide=0.0):
    buf = []
    tone(buf, 0, length, freq, kind, vol, 0.002, length * 0.6, slide=slide)
    return buf


def arpeggio(notes, step=0.07, kind="square", vol=0.3, hold=0.12, tail=0.0):
    buf = []
    for k, n in enumerate(notes):
        last = k == len(notes) - 1
        tone(buf, k * step, hold + (tail if last else 0), note(n), kind, vol, 0.003, 0.08, decay=3.0)
    return buf


def chord(notes, length=0.5, kind="tri", vol=0.18, decay=4.0):
    buf = []
    for n in notes:
        tone(buf, 0, length, note(n), kind, vol, 0.004, 0.15, decay=decay)
    return buf


def sweep(f0, f1, length, kind="sine", vol=0.35, vibrato=0.0):
    buf = []
    tone(buf, 0, length, f0, kind, vol, 0.01, 0.08, slide=(f1 - f0) / length, vibrato=vibrato)
    return buf


def bell(n, length=0.9, vol=0.35):
    buf = []
    for ratio, v in ((1.0, 1.0), (2.0, 0.4), (3.01, 0.2), (4.2, 0.1)):
        tone(buf, 0, length, note(n) * ratio, "sine", vol * v, 0.002, 0.2, decay=4.0 + ratio)
    return buf


def firework(seed, pitch):
    buf = []
    tone(buf, 0, 0.35, pitch, "sine", 0.2, 0.01, 0.05, slide=pitch * 2.5)
    noise(buf, 0.33, 0.7, 0.6, decay=6.0, seed=seed, smooth=0.55)
    noise(buf, 0.36, 0.4, 0.25, decay=14.0, seed=seed + 7, smooth=0.0)
    return buf


def mayor_firework():
    buf = []
    tone(buf, 0, 0.6, 300, "sine", 0.2, 0.01, 0.05, slide=1400)
    for k, (at, seed) in enumerate(((0.58, 11), (0.9, 12), (1.15, 13))):
        noise(buf, at, 0.8, 0.55 - 0.1 * k, decay=5.0, seed=seed, smooth=0.6)
    for k, n in enumerate((72, 76, 79, 84)):
        tone(buf, 1.2 + k * 0.08, 0.5, note(n), "tri", 0.12, 0.003, 0.2, decay=3.0)
    return buf


def construction():
    buf = []
    for k in range(6):
        at = k * 0.22 + (0.05 if k % 2 else 0.0)
        noise(buf, at, 0.12, 0.5, decay=30.0, seed=40 + k, smooth=0.3)
        tone(buf, at, 0.1, 180 + 40 * (k % 3), "square", 0.12, 0.001, 0.05, decay=25.0)
    return buf


def news_jingle():
    buf = []
    melody = ((0.0, 67, 0.12), (0.14, 67, 0.12), (0.28, 72, 0.3), (0.62, 71, 0.12), (0.76, 74, 0.45))
    for at, n, length in melody:
        tone(buf, at, length, note(n), "pulse", 0.22, 0.004, 0.06)
        tone(buf, at, length, note(n - 12), "tri", 0.15, 0.004, 0.06)
    for n in (62, 67, 71, 74):
        tone(buf, 0.76, 0.6, note(n), "tri", 0.07, 0.01, 0.3, decay=2.0)
    return buf


def negative():
    buf = []
    tone(buf, 0, 0.09, note(50), "square", 0.3, 0.002, 0.03)
    tone(buf, 0.1, 0.16, note(46), "square", 0.3, 0.002, 0.08, slide=-30)
    return buf


def splice():
    buf = []
    tone(buf, 0, 0.7, 300, "saw", 0.15, 0.02, 0.2, slide=900, vibrato=1.5)
    tone(buf, 0.05, 0.65, 450, "sine", 0.2, 0.02, 0.2, slide=-200, vibrato=0.7)
    for k, n in enumerate((76, 79, 83)):
        tone(buf, 0.6 + k * 0.06, 0.2, note(n), "tri", 0.15, 0.003, 0.1, decay=4.0)
    return buf


def heart_loop():
    # A pulse that loops cleanly: whole periods of a soft throb.
    buf = []
    for k in range(4):
        tone(buf, k * 0.25, 0.2, note(57 + (k % 2) * 5), "sine", 0.3, 0.01, 0.12)
    grow(buf, int(RATE * 1.0))
    return buf


# --- music ----------------------------------------------------------------

def music(progression, key, bpm, seed, lead="pulse", bass="tri", bars_per_chord=1, swing=0.0):
    """A loop: one bar per chord (4 beats), a bass on the beats, a pad, and
    a seeded melody picked from the chord's notes. Notes never ring past
    the end, so the loop joins without a click."""
    rng = random.Random(seed)
    beat = 60.0 / bpm
    buf = []
    total = len(progression) * bars_per_chord * 4 * beat
    t = 0.0
    for degree in progression:
        root = key + degree[0]
        third = root + degree[1]
        fifth = root + 7
        for _ in range(bars_per_chord):
            for b in range(4):
                tone(buf, t + b * beat, beat * 0.9, note(root - 12), bass, 0.22, 0.005, 0.05)
            for n in (root, third, fifth):
                tone(buf, t, 4 * beat * 0.98, note(n), "tri", 0.05, 0.2, 0.3)
            step = beat / 2
            for s in range(8):
                if rng.random() < 0.3:
                    continue
                n = rng.choice((root, third, fifth, root + 12, third + 12))
                at = t + s * step + (swing * step if s % 2 else 0.0)
                tone(buf, at, step * 0.8, note(n + 12), lead, 0.1, 0.004, 0.05)
            t += 4 * beat
    del buf[int(total * RATE):]
    grow(buf, int(total * RATE))
    return buf


MAJOR, MINOR = 4, 3

# Name -> recipe. The names are the ones the game plays; keep them in step
# with tools/check_art_names.py, which fails on a name asked for and not made.
SOUNDS = {
    # taps and buttons
    "tap_01.mp3": partial(blip, 880, "square", 0.05),
    "tap_03.mp3": partial(blip, 1320, "pulse", 0.045, 0.3, slide=-2000),
    "nega tap_02.mp3": negative,
    "correct_03.mp3": partial(arpeggio, (72, 79), step=0.08, kind="pulse", hold=0.18),
    "notification_01.mp3": partial(bell, 81),
    # building categories
    "residential_03.mp3": partial(chord, (60, 64, 67), 0.45, "tri"),
    "administration_05.mp3": partial(arpeggio, (60, 67, 72), 0.06, "square", 0.22),
    "business_02.mp3": partial(arpeggio, (69, 73, 76, 81), 0.05, "pulse", 0.22),
    "creative_02.mp3": partial(arpeggio, (64, 68, 71, 75), 0.06, "tri", 0.35),
    "creative_06.mp3": partial(arpeggio, (84, 88, 91), 0.04, "square", 0.2, 0.08),
    "entertainment_01.mp3": partial(arpeggio, (67, 71, 74, 79, 74), 0.07, "pulse", 0.22),
    "recreation_01.mp3": partial(sweep, 400, 900, 0.25, "tri", 0.35),
    "recreation_02.mp3": partial(arpeggio, (65, 69, 72, 77), 0.08, "tri", 0.35),
    "recreation_03.mp3": partial(chord, (62, 66, 69, 74), 0.4, "square", 0.08),
    "media_01.mp3": partial(arpeggio, (76, 72, 76, 79), 0.06, "pulse", 0.2),
    "media_02.mp3": partial(sweep, 1200, 600, 0.3, "square", 0.15, vibrato=0.5),
    "natural_04.mp3": partial(sweep, 1800, 2600, 0.18, "sine", 0.3, vibrato=2.0),
    "research_01.mp3": partial(arpeggio, (72, 75, 79, 82), 0.05, "sine", 0.35),
    "research_02.mp3": partial(sweep, 500, 1500, 0.35, "sine", 0.3, vibrato=0.3),
    "Research_05.mp3": partial(arpeggio, (55, 62, 67), 0.09, "saw", 0.15),
    "retail_05.mp3": partial(arpeggio, (88, 84), 0.07, "sine", 0.4, 0.2),
    "services_01.mp3": partial(chord, (57, 60, 64), 0.35, "pulse", 0.08),
    # rewards, hearts and discoveries
    "discovery_04.mp3": partial(arpeggio, (60, 64, 67, 72, 76, 79, 84), 0.06, "pulse", 0.2, tail=0.3),
    "discovery_05.mp3": partial(arpeggio, (67, 71, 74, 79, 83, 86), 0.05, "tri", 0.35, tail=0.3),
    "extra_02.mp3": heart_loop,
    "extra_03.mp3": partial(arpeggio, (74, 79), 0.09, "tri", 0.35, 0.16),
    "extra_05.mp3": partial(arpeggio, (60, 63, 67, 70, 74), 0.06, "square", 0.2),
    "extra_06.mp3": partial(sweep, 300, 1200, 0.4, "tri", 0.3),
    "extra_08.mp3": partial(chord, (60, 65, 69, 72), 0.6, "sine", 0.15),
    "extra_09.mp3": partial(arpeggio, (60, 64, 67, 72, 67, 72, 76, 79, 84), 0.07, "pulse", 0.2, tail=0.5),
    "extra_10.mp3": partial(arpeggio, (72, 76, 79, 84, 88), 0.05, "sine", 0.35, tail=0.2),
    "recharge_04.mp3": partial(sweep, 200, 800, 0.5, "saw", 0.15),
    "recharge_05.mp3": partial(sweep, 300, 1100, 0.6, "square", 0.12, vibrato=0.4),
    "recharge_06.mp3": partial(sweep, 250, 1000, 0.45, "tri", 0.3),
    "recharge_10.mp3": partial(arpeggio, (55, 59, 62, 67, 71, 74, 79), 0.045, "saw", 0.14),
    "splice_02.mp3": splice,
    # scene effects
    "Construction_sound.mp3": construction,
    "fw_sound1.mp3": partial(firework, 101, 500),
    "fw_sound2.mp3": partial(firework, 202, 620),
    "fw_sound3.mp3": partial(firework, 303, 420),
    "fw_sound4.mp3": partial(firework, 404, 700),
    "fw_sound_mayor.mp3": mayor_firework,
    "Broadcast News Short.caf": news_jingle,
    # music loops
    "Outer Space Theme RMX 1.m4a": partial(music, ((0, MINOR), (8, MAJOR), (3, MAJOR), (10, MAJOR)), 57, 112, 1),
    "Small Town Far In Space.m4a": partial(music, ((0, MAJOR), (5, MAJOR), (9, MINOR), (7, MAJOR)), 60, 96, 2,
                                         lead="tri", swing=0.25),
    "Outer Space Theme RMX 2.m4a": partial(music, ((0, MINOR), (5, MINOR), (7, MAJOR), (0, MINOR)), 55, 120, 3,
                                         lead="square"),
    "chrismas_background_music_loop.mp3": partial(music, ((0, MAJOR), (9, MINOR), (5, MAJOR), (7, MAJOR)), 65, 100, 4,
                                                lead="sine", bass="sine"),
}

MUSIC = {name for name in SOUNDS if name.endswith(".m4a") or "music_loop" in name}


def pcm(samples):
    peak = max(1.0, max((abs(v) for v in samples), default=0.0))
    return b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v / peak)) * 30000)) for v in samples)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(samples))


def encode_mp3(lame, wav_path, out_path, is_music):
    # Constant bit rate and no ID3 tag or encoder date, so the bytes only
    # depend on the samples.
    rate = "64" if is_music else "48"
    subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", rate, "-t", wav_path, out_path],
                   check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="Resources folder to write into")
    ap.add_argument("--lame", help="the MP3 encoder (default: lame on PATH)")
    ap.add_argument("--wav", action="store_true", help="write WAV data under the same names")
    ap.add_argument("--list", action="store_true", help="print the file names and stop")
    args = ap.parse_args()

    if args.list:
        for name in SOUNDS:
            print(name)
        return 0
    if not args.out:
        ap.error("--out is needed")

    lame = None if args.wav else (args.lame or shutil.which("lame"))
    if not args.wav and not lame:
        print("gen_sounds: lame not found; writing WAV data under the sound names", file=sys.stderr)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in SOUNDS.items():
            out = os.path.join(args.out, name)
            samples = make()
            if lame:
                wav_path = os.path.join(tmp, "sound.wav")
                write_wav(wav_path, samples)
                encode_mp3(lame, wav_path, out + ".tmp", name in MUSIC)
                os.replace(out + ".tmp", out)
            else:
                write_wav(out, samples)
    return 0


if __name__ == "__main__":
    sys.exit(main())
