#!/usr/bin/env python3
"""Writes the bundled sound effects and songs: short synthesised tones as WAV files.

    python3 scripts/make-sounds.py            # writes data/sound/*.wav, data/music/*.wav and *.mp3

Effects are 16-bit mono at 22050 Hz, a fraction of a second each; songs are 8-bit mono
at 11025 Hz, a few seconds each, so the whole set stays small. The output is the same on
every run (no randomness), so the committed files only change when this script does.
"""

import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EFFECT_RATE = 22050
MUSIC_RATE = 11025


def write_wave(path, rate, bits, samples):
    """Writes float samples (-1..1) as a mono PCM WAVE file of 8 or 16 bits."""
    if bits == 16:
        data = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s * 32767))))) for s in samples)
    else:
        data = bytes(max(0, min(255, int(round(128 + s * 127)))) for s in samples)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def envelope(i, count, attack=0.01, rate=EFFECT_RATE):
    """A short linear attack and a linear release to the end, so no effect clicks."""
    a = max(1, int(attack * rate))
    if i < a:
        return i / a
    return max(0.0, (count - i) / max(1, count - a))


def tone(freqs, seconds, rate=EFFECT_RATE, shape="sine", level=0.5, sweep=0.0):
    """Notes one after another: each frequency gets an equal share of the time."""
    out = []
    per = int(seconds * rate / len(freqs))
    for freq in freqs:
        phase = 0.0
        for i in range(per):
            f = freq * (1.0 + sweep * i / per)
            phase += 2 * math.pi * f / rate
            if shape == "square":
                v = 1.0 if math.sin(phase) >= 0 else -1.0
            elif shape == "triangle":
                v = 2 / math.pi * math.asin(math.sin(phase))
            else:
                v = math.sin(phase)
            out.append(v * level * envelope(i, per, rate=rate))
    return out


def drum(seconds, freq, rate=EFFECT_RATE, level=0.7):
    """A falling low tone with a fast decay."""
    count = int(seconds * rate)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / rate
        phase += 2 * math.pi * freq * (1.0 - 0.6 * i / count) / rate
        out.append(math.sin(phase) * level * math.exp(-6 * t / seconds))
    return out


EFFECTS = {
    "click.wav": lambda: tone([2400], 0.03, shape="triangle", level=0.6),
    "select.wav": lambda: tone([660, 990], 0.12),
    "move.wav": lambda: tone([220], 0.15, shape="triangle", sweep=0.5),
    "error.wav": lambda: tone([150, 110], 0.2, shape="square", level=0.3),
    "message.wav": lambda: tone([880], 0.15),
    "ding.wav": lambda: tone([1320], 0.25, level=0.4),
    "offer.wav": lambda: tone([523, 659], 0.2),
    "success.wav": lambda: tone([523, 659, 784], 0.3),
    "failure.wav": lambda: tone([392, 311, 262], 0.3, shape="triangle"),
    "declarewar.wav": lambda: drum(0.3, 90),
    "tech.wav": lambda: tone([784, 988, 1175, 1568], 0.3, level=0.4),
    "convoy.wav": lambda: tone([147, 196], 0.3, shape="triangle", level=0.6),
    "pong.wav": lambda: tone([1760], 0.05),
    # The combat view's battle sounds, one after another while it is open: guns (low
    # falling drums), naval gunfire (deeper, slower), aircraft (a droning sweep) and bombs
    # (a whistle down into a blast).
    "land_combat_1.wav": lambda: drum(0.2, 70) + drum(0.15, 90),
    "land_combat_2.wav": lambda: drum(0.15, 110) + drum(0.15, 80) + drum(0.1, 100),
    "land_combat_3.wav": lambda: drum(0.35, 60),
    "land_combat_4.wav": lambda: tone([180], 0.05, shape="square", level=0.3) * 4 + drum(0.15, 75),
    "land_combat_5.wav": lambda: drum(0.1, 120) * 3,
    "land_combat_6.wav": lambda: drum(0.25, 85) + tone([160], 0.08, shape="square", level=0.25),
    "naval_combat_1.wav": lambda: drum(0.4, 50),
    "naval_combat_2.wav": lambda: drum(0.25, 55) + drum(0.25, 45),
    "naval_combat_3.wav": lambda: drum(0.3, 65) + tone([90], 0.1, shape="triangle", level=0.4),
    "air_combat_1.wav": lambda: tone([330, 300], 0.4, shape="triangle", level=0.35, sweep=0.2),
    "air_combat_2.wav": lambda: tone([240], 0.3, shape="square", level=0.2, sweep=-0.3),
    "bomb_1.wav": lambda: tone([1200], 0.2, level=0.3, sweep=-0.6) + drum(0.25, 55),
    "bomb_2.wav": lambda: tone([1000], 0.15, level=0.3, sweep=-0.5) + drum(0.3, 45),
    "bomb_3.wav": lambda: drum(0.2, 60) + drum(0.2, 50),
}


def note(name):
    """The frequency of a note such as "A4" or "C#5"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semitone / 12)


def melody(notes, beat, shape="triangle"):
    """A tune: notes with their lengths in beats; "-" is a rest."""
    out = []
    for name, beats in notes:
        count = int(beat * beats * MUSIC_RATE)
        if name == "-":
            out.extend([0.0] * count)
            continue
        freq = note(name)
        phase = 0.0
        for i in range(count):
            phase += 2 * math.pi * freq / MUSIC_RATE
            if shape == "square":
                v = 0.6 if math.sin(phase) >= 0 else -0.6
            else:
                v = 2 / math.pi * math.asin(math.sin(phase))
            out.append(v * 0.7 * envelope(i, count, attack=0.02, rate=MUSIC_RATE))
    return out


def tune(line, beats=1):
    return [(n, beats) for n in line.split()]


SONGS = {
    "morning_parade.wav": lambda: melody(tune("C4 E4 G4 C5 G4 E4 C4 -") * 3, 0.25),
    "long_winter.wav": lambda: melody(tune("A3 C4 E4 D4 C4 B3 A3 -") * 2, 0.4),
    "harbour_lights.wav": lambda: melody(tune("G4 B4 D5 B4 A4 F#4 G4 -") * 3, 0.25, "square"),
    "steel_and_rails.wav": lambda: melody(tune("D4 D4 A4 A4 F4 E4 D4 -") * 3, 0.22, "square"),
    "quiet_front.wav": lambda: melody(tune("E4 G4 B4 A4 G4 E4 D4 E4") * 2, 0.35),
    "distant_thunder.wav": lambda: melody(tune("C3 C3 G3 F3 D#3 D3 C3 -") * 2, 0.4, "square"),
    "victory_bells.wav": lambda: melody(tune("C5 G4 E5 C5 G5 E5 C6 -") * 3, 0.2),
    "open_sea.wav": lambda: melody(tune("F4 A4 C5 A4 G4 E4 F4 -") * 2, 0.35),
}


# The three pieces the game opens by name (the title music at start-up, the victory and
# the defeat tunes of the end-of-game screen) are MPEG audio files, as their names say:
# MPEG-1 Layer I, mono, 48 kHz, 96 kbit/s, written here without an encoder library. The
# tune lies in the two lowest of the 32 subbands (0 to 1,500 Hz), set directly in the
# subband domain, so no analysis filter is needed.
MP3_RATE = 48000
SUB_RATE = MP3_RATE // 32          # 1500 subband samples a second
BAND = MP3_RATE / 64               # 750 Hz a band
SCALE = [2.0 / 2 ** (i / 3) for i in range(63)]
NB = 15                        # bits a sample in the bands used

def levels(nb):
    """The codes of nb bits (all ones is not allowed) with the values a decoder gives them."""
    out = []
    for c in range((1 << nb) - 1):             # all ones is not allowed
        v = c ^ (1 << (nb - 1))
        if v & (1 << (nb - 1)):
            v -= 1 << nb
        frac = v / (1 << (nb - 1))
        out.append((c, (1 << nb) / ((1 << nb) - 1) * (frac + 2 ** (1 - nb))))
    return out

LEVELS = levels(NB)
STEP = LEVELS[1][1] - LEVELS[0][1]
LOW = LEVELS[0][1]

def quantise(x):
    c = int(round((x - LOW) / STEP))
    return max(0, min(len(LEVELS) - 1, c))

class Bits:
    """A bit string written most significant bit first."""
    def __init__(self):
        self.bits = []
    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)
    def bytes(self):
        out = bytearray()
        for i in range(0, len(self.bits), 8):
            b = 0
            for bit in self.bits[i:i + 8]:
                b = (b << 1) | bit
            out.append(b << (8 - len(self.bits[i:i + 8])))
        return bytes(out)

FRAME_BITS = 12 * 96000 // MP3_RATE * 32   # 96 kbit/s: 24 slots of 4 bytes

def frame(bands):
    """One Layer I frame of 384 samples: bands maps a subband to its 12 samples."""
    b = Bits()
    b.put(0xFFF, 12); b.put(1, 1); b.put(3, 2); b.put(1, 1)   # MPEG-1, Layer I, no CRC
    b.put(3, 4); b.put(1, 2); b.put(0, 1); b.put(0, 1)       # 96 kbit/s, 48 kHz
    b.put(3, 2); b.put(0, 2); b.put(0, 1); b.put(0, 1); b.put(0, 2)  # mono
    for sb in range(32):
        b.put(NB - 1 if sb in bands else 0, 4)
    factors = {}
    for sb in sorted(bands):
        peak = max(abs(s) for s in bands[sb]) or 1e-9
        index = max(i for i in range(63) if SCALE[i] >= peak)
        factors[sb] = index
        b.put(index, 6)
    for n in range(12):
        for sb in sorted(bands):
            b.put(LEVELS[quantise(bands[sb][n] / SCALE[factors[sb]])][0], NB)
    b.put(0, FRAME_BITS - len(b.bits))
    return b.bytes()

def encode_mp3(notes, level=0.25):
    """A tune as MPEG-1 Layer I frames: each note (a frequency, or None for a rest, and its
    seconds) a cosine in the lowest two subbands, which a decoder's synthesis filter
    turns into the note (the second band mirrored: 1,500 Hz less the signal's frequency)."""
    samples = {0: [], 1: []}
    for freq, seconds in notes:
        count = int(seconds * SUB_RATE)
        attack = max(1, int(0.02 * SUB_RATE))
        for n in range(count):
            env = min(1.0, n / attack, (count - n) / attack)
            for sb in (0, 1):
                samples[sb].append(0.0)
            if freq is None:
                continue
            sb = 0 if freq < BAND else 1
            g = freq if sb == 0 else 2 * BAND - freq
            samples[sb][-1] = level * env * math.cos(2 * math.pi * g * n / SUB_RATE)
    total = len(samples[0])
    out = bytearray()
    for start in range(0, total - total % 12, 12):
        out += frame({sb: samples[sb][start:start + 12] for sb in (0, 1)})
    return bytes(out)


def mp3_tune(line, beat):
    return [(None if n == "-" else note(n), beat) for n in line.split()]


# The playing screen's song list leaves these out.
NAMED_PIECES = {
    "titletheme_zorv.mp3": lambda: encode_mp3(mp3_tune("G3 C4 E4 G4 E4 C4 D4 G3 C4 E4 G4 C5 B4 G4 C5 -", 0.3)),
    "victorymarchtolvo.mp3": lambda: encode_mp3(mp3_tune("C4 C4 G4 G4 E5 E5 C5 - G4 C5 E5 G5 C6 - C6 -", 0.22)),
    "diesiraeintro.mp3": lambda: encode_mp3(mp3_tune("F3 E3 F3 D3 E3 C3 D3 D3 - F3 F3 G3 F3 E3 D3 C3 -", 0.45)),
}


def main():
    sound = os.path.join(ROOT, "data", "sound")
    music = os.path.join(ROOT, "data", "music")
    os.makedirs(sound, exist_ok=True)
    os.makedirs(music, exist_ok=True)
    for name, make in EFFECTS.items():
        write_wave(os.path.join(sound, name), EFFECT_RATE, 16, make())
    for name, make in SONGS.items():
        write_wave(os.path.join(music, name), MUSIC_RATE, 8, make())
    for name, make in NAMED_PIECES.items():
        with open(os.path.join(music, name), "wb") as out:
            out.write(make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
