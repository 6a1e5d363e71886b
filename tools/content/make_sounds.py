#!/usr/bin/python3
"""Makes the effect sounds (sox synthesis) and the music loop (a MIDI file
written here, rendered with fluidsynth and the FluidR3 GM bank).

assets/Sound/EffectSound/NN_Name.ogg in EffectSound order, and
assets/Sound/BGM/Main.ogg, a calm loop that repeats without a seam.
"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS, write_ogg  # noqa: E402
from make_voices import stats  # noqa: E402

RATE = "44100"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


def sox(*args):
    subprocess.run(["sox", "-D", "-R", *args], check=True)


def tone(tmp, name, dur, wave, freq, fade_out=None, vol=-6, extra=()):
    out = os.path.join(tmp, name + ".wav")
    fo = fade_out if fade_out is not None else dur * 0.8
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", out, "synth", str(dur), wave, str(freq),
        "fade", "q", "0.004", str(dur), str(fo), "gain", str(vol), *extra)
    return out


def seq(tmp, name, parts):
    out = os.path.join(tmp, name + ".wav")
    sox(*parts, out)
    return out


def mix(tmp, name, parts):
    out = os.path.join(tmp, name + ".wav")
    sox("-m", *parts, out)
    return out


def note(n):
    """Frequency of a note name like C5 or F#4."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    pitch, octave = n[:-1], int(n[-1])
    midi = 12 * (octave + 1) + names[pitch]
    return 440.0 * 2 ** ((midi - 69) / 12)


def chime(tmp, name, notes, step=0.09, tail=0.35, wave="sine", vol=-8):
    parts = []
    for i, n in enumerate(notes):
        last = i == len(notes) - 1
        d = tail if last else step
        a = tone(tmp, f"{name}_{i}a", d, wave, note(n), vol=vol)
        b = tone(tmp, f"{name}_{i}b", d, "sine", note(n) * 2, vol=vol - 10)
        parts.append(mix(tmp, f"{name}_{i}", [a, b]))
    return seq(tmp, name, parts)


def effects(tmp):
    e = {}
    e["00_Bounce"] = tone(tmp, "bounce", 0.16, "sine", "190-55", 0.14, -3, ("lowpass", "900"))
    e["01_ButtonClick"] = seq(tmp, "click", [tone(tmp, "click1", 0.035, "sine", 1500, 0.03, -6),
                                             tone(tmp, "click2", 0.03, "sine", 2200, 0.025, -14)])
    swish = os.path.join(tmp, "swish.wav")
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", swish, "synth", "0.25", "pinknoise",
        "band", "-n", "3500", "1800", "fade", "q", "0.03", "0.25", "0.18", "gain", "-10")
    e["02_CleanShoot"] = seq(tmp, "clean", [swish, chime(tmp, "cleanch", ["E6", "G6", "C7"], 0.07, 0.4, vol=-9)])
    e["03_Fail"] = seq(tmp, "fail", [tone(tmp, "fail1", 0.18, "triangle", "392-370", 0.05, -6),
                                     tone(tmp, "fail2", 0.42, "triangle", "330-247", 0.3, -6)])
    e["04_GetStiker"] = chime(tmp, "stiker", ["C5", "E5", "G5", "C6", "E6", "G6"], 0.08, 0.6, "triangle", -8)
    e["05_Icecream"] = seq(tmp, "coin", [tone(tmp, "coin1", 0.07, "square", note("B5"), 0.02, -18),
                                         tone(tmp, "coin2", 0.3, "square", note("E6"), 0.26, -18)])
    shoot = os.path.join(tmp, "shoot.wav")
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", shoot, "synth", "0.3", "pinknoise",
        "sinc", "600-2600", "fade", "q", "0.02", "0.3", "0.24", "gain", "-8")
    e["06_Shoot"] = shoot
    net = os.path.join(tmp, "net.wav")
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", net, "synth", "0.35", "pinknoise",
        "band", "-n", "2500", "1500", "fade", "q", "0.01", "0.35", "0.3", "gain", "-9")
    e["07_Success"] = seq(tmp, "success", [net, chime(tmp, "succch", ["G5", "C6", "E6"], 0.08, 0.45, vol=-8)])
    e["08_GetItem"] = chime(tmp, "item", ["A5", "C#6", "E6", "A6"], 0.05, 0.35, vol=-9)
    e["09_Logo"] = mix(tmp, "logo", [tone(tmp, f"logo{i}", 1.3, "sine", note(n), 1.1, -14)
                                     for i, n in enumerate(["C5", "E5", "G5", "C6"])])
    e["10_Result"] = chime(tmp, "result", ["C5", "E5", "G5", "E5", "G5", "C6"], 0.13, 0.8, "triangle", -8)
    return e


def finish(src, out, target_rms=-21.0, peak_limit=-1.5):
    """Levels an effect a little below the spoken words (-17 dB RMS), so the word stays clear."""
    _, peak, rms = stats(src)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    gain = min(target_rms - rms, peak_limit - peak)
    levelled = src[:-4] + "_out.wav"
    sox(src, "-c", "1", "-r", "44100", "-b", "16", levelled, "gain", f"{gain:.2f}")
    write_ogg(levelled, out)


# ---------------------------------------------------------------- music

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def midi_file(events, tpq=480):
    """events: (tick, bytes) pairs; returns a format 0 MIDI file."""
    events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
    track, last = b"", 0
    for tick, data in events:
        track += vlq(tick - last) + data
        last = tick
    track += vlq(0) + b"\xff\x2f\x00"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, tpq) + b"MTrk" + struct.pack(">I", len(track)) + track


def music_events(loops):
    """A gentle tune in C major at 92 bpm: marimba tune, soft piano chords,
    plucked bass, a quiet shaker. 8 bars, played `loops` times."""
    q = 480
    ev = [(0, b"\xff\x51\x03" + (60_000_000 // 92).to_bytes(3, "big")),
          (0, bytes([0xC0, 12])), (0, bytes([0xC1, 4])), (0, bytes([0xC2, 32])),
          (0, bytes([0xB0, 7, 100])), (0, bytes([0xB1, 7, 70])), (0, bytes([0xB2, 7, 90])),
          (0, bytes([0xB0, 91, 50])), (0, bytes([0xB1, 91, 60])), (0, bytes([0xB2, 91, 30]))]
    chords = [("C", [48, 52, 55]), ("Am", [45, 48, 52]), ("F", [41, 45, 48]), ("G", [43, 47, 50])] * 2
    tune = [  # (beat in bar, midi note, beats) per bar
        [(0, 72, 1), (1, 76, 1), (2, 79, 1.5), (3.5, 76, 0.5)],
        [(0, 76, 1), (1, 72, 1), (2, 69, 2)],
        [(0, 69, 1), (1, 72, 1), (2, 77, 1.5), (3.5, 76, 0.5)],
        [(0, 74, 1.5), (1.5, 72, 0.5), (2, 71, 2)],
        [(0, 72, 1), (1, 76, 1), (2, 79, 1), (3, 81, 1)],
        [(0, 79, 1.5), (1.5, 76, 0.5), (2, 72, 2)],
        [(0, 77, 1), (1, 76, 1), (2, 74, 1), (3, 72, 1)],
        [(0, 74, 2), (2, 71, 1), (3, 67, 1)],
    ]
    bar = 4 * q

    def add(ch, t, n, dur, vel):
        ev.append((int(t), bytes([0x90 | ch, n, vel])))
        ev.append((int(t + dur - 10), bytes([0x80 | ch, n, 0])))

    for lp in range(loops):
        for b in range(8):
            t0 = (lp * 8 + b) * bar
            for beat, n, d in tune[b]:
                add(0, t0 + beat * q, n, d * q, 78)
            _, ch = chords[b]
            for half in (0, 2):
                for n in ch:
                    add(1, t0 + half * q, n + 12, 2 * q, 44)
            root = ch[0] - 12
            for beat, n in ((0, root), (1.5, root + 7), (2, root + 12), (3, root + 7)):
                add(2, t0 + beat * q, n, 0.9 * q, 70)
            for k in range(8):
                add(9, t0 + k * q / 2, 70, q / 4, 30 if k % 2 else 42)  # maracas
    return ev, loops * 8 * bar, q


def music(tmp, out):
    loops = 3
    ev, total, q = music_events(loops)
    mid = os.path.join(tmp, "main.mid")
    with open(mid, "wb") as f:
        f.write(midi_file(ev, q))
    wav = os.path.join(tmp, "main.wav")
    subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav, "-r", "44100", "-g", "0.5", SOUNDFONT, mid], check=True)
    loop_s = 8 * 4 * 60 / 92
    # Take the middle pass: it starts with the previous pass's reverb tail, so the loop has no seam.
    cut = os.path.join(tmp, "loop.wav")
    sox(wav, cut, "trim", f"{loop_s:.6f}", f"{loop_s:.6f}", "remix", "-")
    _, peak, rms = stats(cut)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    # Background level: well under the words and effects.
    levelled = os.path.join(tmp, "loop_out.wav")
    sox(cut, "-c", "1", "-b", "16", levelled, "gain", f"{min(-25 - rms, -3 - peak):.2f}")
    write_ogg(levelled, out, 3)
    with open(os.path.join(HERE, "music.mid"), "wb") as f:
        f.write(midi_file(music_events(1)[0], q))


def main():
    fx_dir = os.path.join(ASSETS, "Sound", "EffectSound")
    os.makedirs(fx_dir, exist_ok=True)
    for old in os.listdir(fx_dir):
        os.remove(os.path.join(fx_dir, old))
    with tempfile.TemporaryDirectory() as tmp:
        for name, src in effects(tmp).items():
            finish(src, os.path.join(fx_dir, name + ".ogg"))
        music(tmp, os.path.join(ASSETS, "Sound", "BGM", "Main.ogg"))
    for folder in (fx_dir, os.path.join(ASSETS, "Sound", "BGM")):
        for fn in sorted(os.listdir(folder)):
            length, peak, rms = stats(os.path.join(folder, fn))
            print(f"{fn:20s} {length:6.2f} s  peak {peak:6.2f} dB  rms {rms:6.2f} dB")


if __name__ == "__main__":
    main()
