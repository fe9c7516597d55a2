#!/usr/bin/env python3
"""voices.py: speaks the game's dialog lines in English and Russian, one
voice per character, into audio/voices/en/<KEY>.ogg and audio/voices/ru/<KEY>.ogg.

    voices.py --config voices.cfg --out OUT_DIR [--stamp FILE] TABLE...

Each TABLE is a text table in the game's format (rows split by "|", TAB
columns, header rows keyed "LocalizeString"; see localization/). From the
game's table every key that begins with "DIALOG_" is spoken; from a table
given with --samples (trial lines for tuning a voice) every key is. A missing
table is skipped, so the pipeline runs before the game's table exists.
The speaker is the line's "DialogHero" number; the voices are in voices.cfg,
with the words espeak-ng cannot read as written ("say" lines: an
interjection such as "Brr" spoken through espeak-ng's [[phoneme]] input).

A line is spoken by espeak-ng, then coloured by sox (pitch and formant
shift, a warm low shelf, softened highs, a touch of room, for the snail a
slow wobble), brought to the voice loudness target and encoded. Lines whose
text is empty in a language get no file in that language. Files of lines no
longer in any table are removed, so the folder is exactly the voice set.

Bad input: an unreadable table or configuration, an unknown speaker number
(the line is spoken by the keeper's voice and a warning names the key), a
missing program: a message naming the file or the Debian package.
"""

import concurrent.futures
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

VOICE_OGG_QUALITY = -1
LANGUAGES = {"en": "en_US", "ru": "ru_RU"}
FALLBACK_SPEAKER = 4  # the archive keeper, who speaks for any unnamed speaker


# ------------------------------------------------------------ the text table

def read_table(path):
    """key -> {column name -> text}, read the way the game reads the table."""
    try:
        with open(path, encoding="utf-8-sig") as f:
            text = f.read()
    except OSError as err:
        raise audiolib.PipelineError(f"{path}: cannot read the text table ({err})")
    except UnicodeDecodeError as err:
        raise audiolib.PipelineError(f"{path}: not UTF-8 text ({err})")
    text = text.replace("$", "\r\n")
    columns, rows = [], {}
    for piece in text.split("|"):
        piece = piece.lstrip(" \r\n")
        if not piece:
            continue
        cells = piece.split("\t")
        key = cells[0]
        if key == "LocalizeString":
            columns.extend(cells[1:-1])
            continue
        if not columns:
            raise audiolib.PipelineError(f"{path}: row '{key[:40]}' comes before any 'LocalizeString' header")
        entry = rows.setdefault(key, {})
        for index, name in enumerate(columns, 1):
            if index < len(cells) - 1 and cells[index]:
                entry[name] = cells[index]
    return rows


def dialog_lines(tables):
    """(key, speaker, {"en": text, "ru": text}) for every line to speak."""
    lines = {}
    for path, only_dialogs in tables:
        if not os.path.isfile(path):
            continue
        for key, entry in read_table(path).items():
            if only_dialogs and not key.startswith("DIALOG_"):
                continue
            speaker_text = entry.get("DialogHero", "").strip()
            try:
                speaker = int(speaker_text)
            except ValueError:
                speaker = -1
            texts = {lang: speakable(entry.get(column, "")) for lang, column in LANGUAGES.items()}
            lines[key] = (speaker, texts)
    return lines


def speakable(text):
    # Line breaks become pauses; markup-like characters are spoken as text.
    return " ".join(text.replace("\r\n", " ").split())


# ------------------------------------------------------------ the voices

VOICE_FIELDS = ["name", "en_voice", "ru_voice", "pitch", "range", "speed", "gap", "shift", "warmth", "air",
                "room", "wobble"]


def read_voices(path):
    """speaker -> voice settings, and lang -> [(written, spoken)] from the "say" lines."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as err:
        raise audiolib.PipelineError(f"{path}: cannot read the voice settings ({err})")
    voices = {}
    sayings = {lang: [] for lang in LANGUAGES}
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        if line[0] == "say":
            if len(line) != 4 or line[1] not in LANGUAGES:
                raise audiolib.PipelineError(f"{path}:{number}: expected 'say <en|ru> <as written> <as spoken>'")
            sayings[line[1]].append((line[2], line[3]))
            continue
        if len(line) != len(VOICE_FIELDS) + 1:
            raise audiolib.PipelineError(f"{path}:{number}: expected {len(VOICE_FIELDS) + 1} fields")
        try:
            speaker = int(line[0])
            voice = dict(zip(VOICE_FIELDS, line[1:]))
            for field in VOICE_FIELDS[3:]:
                voice[field] = float(voice[field])
        except ValueError:
            raise audiolib.PipelineError(f"{path}:{number}: a number is malformed")
        voices[speaker] = voice
    if FALLBACK_SPEAKER not in voices:
        raise audiolib.PipelineError(f"{path}: the keeper's voice ({FALLBACK_SPEAKER}) is missing")
    return voices, sayings


def as_spoken(text, sayings):
    """The text with the words espeak-ng cannot read as written replaced (whole words only)."""
    for written, spoken in sayings:
        text = re.sub(rf"(?<!\w){re.escape(written)}(?!\w)", spoken, text)
    return text


def espeak_args(voice, lang, text, wav):
    # The pitch range goes through SSML (the line's text is escaped).
    name = voice[f"{lang}_voice"].replace("_", " ")
    ssml = f'<speak><prosody range="{int(voice["range"])}%">{xml_escape(text)}</prosody></speak>'
    return ["-m", "-v", name, "-p", str(int(voice["pitch"])), "-s", str(int(voice["speed"])),
            "-g", str(int(voice["gap"])), "-w", wav, ssml]


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def sox_effects(voice):
    effects = ["highpass", "90", "lowpass", "7200"]
    if voice["shift"]:
        effects += ["pitch", str(int(voice["shift"]))]
    effects += ["bass", f"{voice['warmth']:+g}", "200", "treble", f"{voice['air']:+g}", "5000",
                "equalizer", "2800", "1.2q", "-2"]
    if voice["wobble"]:
        effects += ["tremolo", "4.5", str(voice["wobble"])]
    if voice["room"]:
        effects += ["reverb", str(voice["room"]), "40", "60", "100", "8"]
    # Half a breath of silence each side, then the game's rate.
    effects += ["pad", "0.08", "0.15", "rate", "-v", str(audiolib.RATE)]
    return effects


def speak(espeak, sox, voice, lang, text, out_path):
    def make(tmp_path, tmp):
        raw = os.path.join(tmp, "raw.wav")
        coloured = os.path.join(tmp, "coloured.wav")
        audiolib.run([espeak, *espeak_args(voice, lang, text, raw)], f"{out_path}: espeak-ng")
        audiolib.run([sox, raw, "-b", "24", "-t", "wavpcm", coloured, *sox_effects(voice), "channels", "1"], f"{out_path}: sox")
        samples, _ = audiolib.read_wav(coloured)
        samples = audiolib.fade_edges(samples[:, 0], 0.004, 0.02)
        samples, _ = audiolib.normalise(samples, audiolib.VOICE_TARGET_LUFS, audiolib.integrated_lufs)
        wav = os.path.join(tmp, "final.wav")
        audiolib.write_wav(wav, samples)
        audiolib.encode_ogg(wav, tmp_path, VOICE_OGG_QUALITY)
    key = audiolib.content_key(__file__, lang, text, sorted(voice.items()), VOICE_OGG_QUALITY)
    audiolib.cached_build(out_path, key, make)


def main(argv):
    args = argv[1:]
    config = out_dir = stamp = None
    tables = []
    try:
        while args:
            arg = args.pop(0)
            if arg == "--config":
                config = args.pop(0)
            elif arg == "--out":
                out_dir = args.pop(0)
            elif arg == "--stamp":
                stamp = args.pop(0)
            elif arg == "--samples":
                tables.append((args.pop(0), False))
            else:
                tables.append((arg, True))
    except IndexError:
        audiolib.fail("usage: voices.py --config voices.cfg --out DIR [--stamp FILE] [--samples TABLE] TABLE...")
    if not config or not out_dir:
        audiolib.fail("usage: voices.py --config voices.cfg --out DIR [--stamp FILE] [--samples TABLE] TABLE...")
    try:
        espeak = audiolib.require_program("espeak-ng", "espeak-ng")
        sox = audiolib.require_program("sox", "sox")
        voices, sayings = read_voices(config)
        lines = dialog_lines(tables)
        jobs, wanted = [], {lang: set() for lang in LANGUAGES}
        for key, (speaker, texts) in sorted(lines.items()):
            if speaker not in voices:
                print(f"warning: {key}: speaker '{speaker}' has no voice; the keeper's voice speaks it",
                      file=sys.stderr)
                speaker = FALLBACK_SPEAKER
            for lang, text in texts.items():
                if not text:
                    continue
                path = os.path.join(out_dir, lang, key + ".ogg")
                wanted[lang].add(key + ".ogg")
                jobs.append((voices[speaker], lang, as_spoken(text, sayings[lang]), path))
        for lang in LANGUAGES:
            os.makedirs(os.path.join(out_dir, lang), exist_ok=True)
        workers = max(1, min(4, os.cpu_count() or 1))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            for future in [pool.submit(speak, espeak, sox, *job) for job in jobs]:
                future.result()
        for lang, names in wanted.items():
            folder = os.path.join(out_dir, lang)
            for name in os.listdir(folder):
                if name.endswith(".ogg") and name not in names:
                    os.remove(os.path.join(folder, name))
        if stamp:
            with open(stamp, "w") as f:
                f.write(f"{len(jobs)} voice files\n")
    except audiolib.PipelineError as err:
        audiolib.fail(str(err))


if __name__ == "__main__":
    main(sys.argv)
