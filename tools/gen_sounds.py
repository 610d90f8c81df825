#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into a Resources folder.

Every sound is made here from tones, noise and simple envelopes: taps are
short blips, rewards rising arpeggios, fireworks noise bursts after a
whistle. The music is whole tracks as long as the city's playlist plays
them (60 to 90 s): sections of bass, pad, arpeggio, drums and a seeded
melody over two chord progressions each. Output is deterministic (noise and
melodies come from seeded generators). The four tracks take most of the
generation's time, some seconds in all: notes are rendered once and mixed.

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

# Rendered notes by their recipe: a track repeats its notes many times, and
# mixing a rendered note is far cheaper than synthesising it again.
_NOTES = {}


def rendered(length, freq, kind, vol, attack, release, decay=0.0):
    """A steady note, as tone() would add it, built by whole lists."""
    key = (round(length, 5), round(freq, 3), kind, vol, attack, release, decay)
    if key in _NOTES:
        return _NOTES[key]
    n = int(length * RATE)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    inc = freq / RATE
    phases = [(i * inc) % 1.0 for i in range(n)]
    if kind == "sine":
        wave_ = [math.sin(TAU * p) for p in phases]
    elif kind == "square":
        wave_ = [1.0 if p < 0.5 else -1.0 for p in phases]
    elif kind == "pulse":
        wave_ = [1.0 if p < 0.25 else -1.0 for p in phases]
    elif kind == "saw":
        wave_ = [2 * p - 1 for p in phases]
    else:
        wave_ = [4 * p - 1 if p < 0.5 else 3 - 4 * p for p in phases]
    env = [vol * (i / a if i < a else (max(0.0, (n - i) / r) if i > n - r else 1.0)) for i in range(n)]
    if decay:
        k = math.exp(-decay / RATE)
        g = 1.0
        for i in range(n):
            env[i] *= g
            g *= k
    _NOTES[key] = [w * e for w, e in zip(wave_, env)]
    return _NOTES[key]


def rendered_noise(length, vol, decay, seed, smooth):
    key = ("noise", round(length, 5), vol, decay, seed, smooth)
    if key not in _NOTES:
        buf = []
        noise(buf, 0, length, vol, decay, seed, smooth)
        _NOTES[key] = buf
    return _NOTES[key]


def mix(buf, start, samples, gain=1.0):
    s = int(start * RATE)
    e = min(len(buf), s + len(samples))
    if e <= s:
        return
    if gain == 1.0:
        buf[s:e] = [a + b for a, b in zip(buf[s:e], samples)]
    else:
        buf[s:e] = [a + b * gain for a, b in zip(buf[s:e], samples)]


def song(length, progressions, key, bpm, seed, form, lead="pulse", bass="tri", swing=0.0, bell_lead=False):
    """A whole track of about `length` seconds: bars of four beats over the
    progressions (4 chords each, one a bar), arranged by `form`, a list of
    (progression index, parts) sections of one pass each. Parts: "b" bass,
    "p" pad, "l" lead (a seeded motif per section, varied on repeats),
    "a" arpeggio, "d" drums, "h" the lead an octave up. The tempo is bent a
    little so that the bars end exactly at `length`; the last bar fades."""
    rng = random.Random(seed)
    bars = 4 * len(form)
    beat = length / (bars * 4)
    assert abs(60.0 / beat - bpm) / bpm < 0.15, "the form does not fit the length at this tempo"
    total = bars * 4 * beat
    n_total = int(total * RATE)
    buf = [0.0] * n_total
    step = beat / 2
    motifs = {}
    kick = []
    tone(kick, 0, 0.12, 150, "sine", 0.5, 0.001, 0.05, slide=-900)
    t = 0.0
    for section, (index, parts) in enumerate(form):
        progression = progressions[index]
        # A motif (eighth-note steps: chord tone or rest) per progression,
        # with a few steps changed on each new section.
        motif = motifs.setdefault(index, [rng.choice((0, 1, 2, 3, 4, None)) for _ in range(8)])
        if "l" in parts or "h" in parts:
            motif = [m if rng.random() < 0.8 else rng.choice((0, 1, 2, 3, 4, None)) for m in motif]
        for bar, degree in enumerate(progression):
            root = key + degree[0]
            third = root + degree[1]
            fifth = root + 7
            tones = (root, third, fifth, root + 12, third + 12)
            if "b" in parts:
                for b in range(4):
                    n = root - 12 if b % 2 == 0 else fifth - 12
                    mix(buf, t + b * beat, rendered(beat * 0.9, note(n), bass, 0.22, 0.005, 0.05))
            if "p" in parts:
                for n in (root, third, fifth):
                    mix(buf, t, rendered(4 * beat * 0.98, note(n), "tri", 0.05, 0.2, 0.3))
            if "a" in parts:
                for k in range(8):
                    n = (root, third, fifth, third)[k % 4] + 24
                    mix(buf, t + k * step, rendered(step * 0.5, note(n), "square", 0.035, 0.002, 0.03))
            for part, octave, vol in (("l", 12, 0.1), ("h", 24, 0.07)):
                if part not in parts:
                    continue
                for k, m in enumerate(motif):
                    if m is None:
                        continue
                    # The last bar of a pass resolves on the root.
                    n = root + 12 if (bar == 3 and k == 7) else tones[m]
                    at = t + k * step + (swing * step if k % 2 else 0.0)
                    if bell_lead:
                        mix(buf, at, rendered(step * 1.6, note(n + octave), "sine", vol * 1.4, 0.002, 0.1, 5.0))
                    else:
                        mix(buf, at, rendered(step * 0.8, note(n + octave), lead, vol, 0.004, 0.05))
            if "d" in parts:
                for b in range(4):
                    mix(buf, t + b * beat, kick if b % 2 == 0 else rendered_noise(0.08, 0.3, 30.0, 7, 0.2))
                for k in range(8):
                    mix(buf, t + k * step + (swing * step if k % 2 else 0.0), rendered_noise(0.03, 0.12, 60.0, 9, 0.0))
            t += 4 * beat
    # Nothing rings past the end, and the last bar fades out.
    del buf[n_total:]
    fade = int(4 * beat * RATE)
    for i in range(fade):
        buf[n_total - fade + i] *= 1.0 - i / fade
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
    # the city's playlist, each track as long as its play, and the winter loop
    "Outer Space Theme RMX 1.m4a": partial(
        song, 67.0, (((0, MINOR), (8, MAJOR), (3, MAJOR), (10, MAJOR)), ((5, MINOR), (3, MAJOR), (8, MAJOR), (7, MAJOR))),
        57, 112, 1, [(0, "bp"), (0, "bpa"), (0, "bpld"), (1, "bpad"), (0, "bpld"), (1, "bphd"), (0, "bplad"),
                     (0, "pa")]),
    "Small Town Far In Space.m4a": partial(
        song, 90.0, (((0, MAJOR), (5, MAJOR), (9, MINOR), (7, MAJOR)), ((5, MAJOR), (4, MINOR), (2, MINOR), (7, MAJOR))),
        60, 96, 2, [(0, "p"), (0, "bp"), (0, "bpl"), (0, "bpld"), (1, "bpad"), (1, "bphd"), (0, "bpld"), (1, "bpa"),
                    (0, "bplad"), (0, "pl")], lead="tri", swing=0.25),
    "Outer Space Theme RMX 2.m4a": partial(
        song, 60.0, (((0, MINOR), (5, MINOR), (7, MAJOR), (0, MINOR)), ((8, MAJOR), (10, MAJOR), (7, MAJOR), (7, MAJOR))),
        55, 120, 3, [(0, "bd"), (0, "bpld"), (1, "bpad"), (0, "bplad"), (1, "bphd"), (0, "bpld"), (0, "bplad"),
                     (0, "pa")], lead="square"),
    "chrismas_background_music_loop.mp3": partial(
        song, 60.0, (((0, MAJOR), (9, MINOR), (5, MAJOR), (7, MAJOR)), ((5, MAJOR), (7, MAJOR), (4, MINOR), (9, MINOR))),
        65, 100, 4, [(0, "pl"), (0, "bpl"), (1, "bpa"), (0, "bpld"), (1, "bphd"), (0, "bpla")], lead="sine",
        bass="sine", bell_lead=True),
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
