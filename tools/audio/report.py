#!/usr/bin/env python3
"""report.py: a table of the built sounds (length, loudness, peak, size)
for listening notes and reviews.

    report.py build/generated/assets/audio [DESCRIPTIONS.sfx]

Decodes each OGG with oggdec (vorbis-tools). Effects show their loudest
400 ms (momentary loudness), music and voices their integrated loudness.
Bad input: a missing folder or an undecodable file is named and skipped.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402


def decode(path, tmp):
    wav = os.path.join(tmp, "clip.wav")
    result = subprocess.run(["oggdec", "-Q", "-b", "24", "-o", wav, path], stderr=subprocess.PIPE)
    if result.returncode != 0:
        print(f"{path}: cannot decode", file=sys.stderr)
        return None
    return audiolib.read_wav(wav)


def names(descriptions):
    if not descriptions:
        return {}
    import sfx
    return {n: e.name for n, e in sfx.parse(descriptions).items()}


def main(argv):
    if len(argv) < 2 or not os.path.isdir(argv[1]):
        audiolib.fail("usage: report.py AUDIO_DIR [DESCRIPTIONS.sfx]")
    root = argv[1]
    effect_names = names(argv[2] if len(argv) > 2 else None)
    totals = {}
    with tempfile.TemporaryDirectory() as tmp:
        print("| file | name | length (s) | loudness (LUFS) | peak (dBFS) | size (KB) |")
        print("|---|---|---|---|---|---|")
        for folder in ("effects", "music", "voices/en", "voices/ru"):
            directory = os.path.join(root, folder)
            if not os.path.isdir(directory):
                continue
            for name in sorted(os.listdir(directory)):
                if not name.endswith(".ogg"):
                    continue
                path = os.path.join(directory, name)
                size = os.path.getsize(path)
                totals[folder] = totals.get(folder, 0) + size
                decoded = decode(path, tmp)
                if decoded is None:
                    continue
                samples, rate = decoded
                if folder == "effects":
                    loudness = audiolib.momentary_max_lufs(samples, rate)
                    label = effect_names.get(int(name[6:8]), "")
                else:
                    loudness = audiolib.integrated_lufs(samples, rate)
                    label = ""
                print(f"| {folder}/{name} | {label} | {len(samples) / rate:.2f} | {loudness:.1f} | "
                      f"{audiolib.peak_db(samples):.1f} | {size / 1024:.1f} |")
    print()
    for folder, size in totals.items():
        print(f"{folder}: {size / 1024:.0f} KB")
    print(f"all audio: {sum(totals.values()) / 1024:.0f} KB")


if __name__ == "__main__":
    main(sys.argv)
