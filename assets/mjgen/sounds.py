"""Sound effects made with sox and the voice lines spoken by espeak-ng (Mandarin, a female and a
male voice), all as 16-bit mono PCM WAVE at 22050 Hz, each brought to the loudness of its kind."""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

RATE = "22050"
FMT = ["-r", RATE, "-c", "1", "-b", "16", "-e", "signed-integer"]

# Effects: each a list of sox "synth" segments (seconds and generator arguments) joined end to end,
# then the effects that follow; the level of its kind comes last.
EFFECTS = {
    "sezi": ([("0.025", "noise", "lowpass 3000"), ("0.05", None), ("0.02", "noise", "lowpass 2500"), ("0.07", None),
              ("0.03", "noise", "lowpass 2800"), ("0.04", None), ("0.02", "noise", "lowpass 2200"), ("0.09", None),
              ("0.025", "noise", "lowpass 2600"), ("0.06", None), ("0.02", "noise", "lowpass 2000"),
              ("0.12", None), ("0.03", "noise", "lowpass 1800")], "reverb 20"),
    "DaPai": ([("0.09", "pluck 330", "fade 0 0.09 0.08"), ("0.03", "noise", "lowpass 1200 fade 0 0.03 0.03")], ""),
    "Menu": ([("0.32", "pluck %s" % f, "fade 0 0.32 0.2") for f in
              ("392", "440", "523", "587", "523", "440", "392", "330", "392", "440", "392", "330", "294", "330",
               "392")], "reverb 30"),
    "TinyGame": ([("0.28", "pluck %s" % f, "fade 0 0.28 0.2") for f in
                  ("523", "587", "659", "784", "659", "587", "523", "440", "523", "587", "523", "440")], "reverb 30"),
    "action": ([("0.9", "sine 196 sine 294", "fade 0 0.9 0.8")], "tremolo 6 30 reverb 40"),
    "Empire": ([("0.25", "square 262", "fade 0 0.25 0.1"), ("0.25", "square 330", "fade 0 0.25 0.1"),
                ("0.6", "square 392", "fade 0 0.6 0.4")], "lowpass 2500 reverb 30"),
    "Click": ([("0.045", "pluck 1800", "fade 0 0.045 0.035")], ""),
    "move": ([("0.05", "sine 1400", "fade 0.005 0.05 0.04")], ""),
    "givemj": ([("0.07", "pluck 700", "fade 0 0.07 0.06"), ("0.02", "noise", "lowpass 1500 fade 0 0.02 0.02")], ""),
    "win": ([("0.14", "pluck 523", "fade 0 0.14 0.05"), ("0.14", "pluck 659", "fade 0 0.14 0.05"),
             ("0.14", "pluck 784", "fade 0 0.14 0.05"), ("0.6", "pluck 1047", "fade 0 0.6 0.5")], "reverb 30"),
    "select": ([("0.06", "sine 880", "fade 0 0.06 0.03"), ("0.06", "sine 1320", "fade 0 0.06 0.05")], ""),
    "changemj": ([("0.45", "noise", "sinc 400-3000 fade 0.1 0.45 0.3")], "phaser 0.8 0.74 3 0.4 0.5 -t"),
    "chouma": ([("0.05", "pluck 2400", "fade 0 0.05 0.04"), ("0.03", None), ("0.05", "pluck 2100", "fade 0 0.05 0.04"),
                ("0.02", None), ("0.08", "pluck 2600", "fade 0 0.08 0.07")], ""),
    "showmj": ([("0.08", "sine %s" % f, "fade 0 0.08 0.04") for f in ("880", "1175", "1568", "2093")], "reverb 40"),
    "hidemj": ([("0.5", "noise", "sinc 3000-600 fade 0.05 0.5 0.4")], ""),
    "check": ([("0.03", "pluck 2500", "fade 0 0.03 0.025")], ""),
    "start": ([("0.12", "sine 660", "fade 0 0.12 0.05"), ("0.2", "sine 990", "fade 0 0.2 0.1")], ""),
    "ta": ([("0.06", "pluck 500", "fade 0 0.06 0.05")], ""),
}

# The lines as pinyin with tone numbers: espeak-ng's Mandarin voice reading latin as pinyin speaks
# them with the right tones (its plain "cmn" voice reads latin letters as English).
NUMERALS = ["yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3"]
VOICE_LINES = {}
for _i in range(9):
    VOICE_LINES["cw%d" % (_i + 1)] = NUMERALS[_i] + " wan4"
    VOICE_LINES["cs%d" % (_i + 1)] = NUMERALS[_i] + " tiao2"
    VOICE_LINES["ct%d" % (_i + 1)] = NUMERALS[_i] + " tong2"
VOICE_LINES["cs1"] = "yao1 ji1"  # the one of bamboo is the bird, 幺鸡
VOICE_LINES.update({"peng": "peng4", "gang": "gang4", "hu": "hu2", "zimo": "zi4 mo1", "dianpao": "dian3 pao4",
                    "dian2": "dian3 pao4 le"})

VOICES = {"男声": ["-v", "cmn-latn-pinyin+m3", "-p", "38", "-s", "170"],
          "女声": ["-v", "cmn-latn-pinyin+f3", "-p", "62", "-s", "170"]}


# Loudness as RMS over the whole clip in dB of full scale. The voices share one level, the effects
# sit under them, and the blips of the pointer (hover, clicks, check box, tile marking), which play
# over and over, are the quietest by far. No clip peaks above -1 dBFS.
VOICE_DB = -20.0
EFFECT_DB = -24.0
BLIP_DB = -32.0
PEAK_DB = -1.0
BLIPS = ("move", "Click", "check", "select")


def loudness(path):
    """RMS and peak of a 16-bit PCM WAVE in dBFS (sox stats' "RMS lev dB" and "Pk lev dB")."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise RuntimeError("%s: not 16-bit" % path)
        a = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        a.byteswap()
    if not a:
        return -math.inf, -math.inf
    rms = math.sqrt(sum(v * v for v in a) / len(a)) / 32768.0
    peak = max(abs(v) for v in a) / 32768.0
    db = lambda v: 20 * math.log10(v) if v > 0 else -math.inf  # noqa: E731
    return db(rms), db(peak)


def level(src, path, target_db):
    """Writes src to path with the gain that brings its RMS to target_db, less if the peak would
    pass PEAK_DB."""
    rms, peak = loudness(src)
    gain = min(target_db - rms, PEAK_DB - peak) if rms > -math.inf else 0.0
    run(["sox", "-R", src] + FMT + [path, "gain", "%.2f" % gain])


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), r.stderr.decode("utf-8", "replace")))


def make_effect(name, path):
    segments, tail = EFFECTS[name]
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, seg in enumerate(segments):
            p = os.path.join(tmp, "%02d.wav" % i)
            dur, gen = seg[0], seg[1]
            if gen is None:
                run(["sox", "-R", "-n"] + FMT + [p, "trim", "0", dur])
            else:
                cmd = ["sox", "-R", "-n"] + FMT + [p, "synth", dur] + gen.split()
                if len(seg) > 2 and seg[2]:
                    cmd += seg[2].split()
                run(cmd)
            parts.append(p)
        joined = os.path.join(tmp, "joined.wav")
        cmd = ["sox", "-R"] + parts + FMT + [joined]
        if tail:
            cmd += tail.split()
        run(cmd + ["norm", "-1"])  # no clipping on the way to the level
        level(joined, path, BLIP_DB if name in BLIPS else EFFECT_DB)


def make_voice(folder, key, path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        run(["espeak-ng"] + VOICES[folder] + ["-w", raw, VOICE_LINES[key]])
        # cut the leading and trailing silence, keep a short breath around the word
        cut = os.path.join(tmp, "cut.wav")
        run(["sox", "-R", raw] + FMT + [cut, "silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%",
                                        "reverse", "pad", "0.02", "0.05"])
        level(cut, path, VOICE_DB)


def jobs():
    J = []
    for name in EFFECTS:
        J.append(("Wave\\%s.wav" % name, ("sound", make_effect, (name,))))
    for folder in ("男声", "女声"):
        for key in VOICE_LINES:
            J.append(("Wave\\四川话\\%s\\%s.wav" % (folder, key), ("sound", make_voice, (folder, key))))
    return J
