#!/usr/bin/env python3
"""music.py: renders one of the game's music scores (ABC notation in
assets/audio/music/) into a seamlessly looping stereo OGG Vorbis track.

    music.py SCORE.abc OUT.ogg     # the build runs this
    music.py SCORE.abc OUT.wav     # unencoded, for listening

Steps: abc2midi turns the score into MIDI; the MIDI's end is pushed a few
seconds later so FluidSynth (with the General MIDI soundfont of
fluid-soundfont-gm) renders the notes still ringing and the reverb's tail
after the last bar; that tail is then folded back onto the first seconds of
the track. The loop is the score's length to the sample, so the last bar
flows into the first exactly as if the piece were played round and round.
Finally the track is brought to the music loudness target and encoded.

Bad input: a score abc2midi rejects, a missing program or soundfont stops
with a message naming the file or the Debian package.
"""

import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

RATE = audiolib.RATE
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TAIL_SECONDS = 8.0
MUSIC_OGG_QUALITY = 0
# A warm, medium room; chorus off, so the loop's two ends match exactly.
FLUID_SETTINGS = ["-o", "synth.reverb.room-size=0.55", "-o", "synth.reverb.damp=0.45",
                  "-o", "synth.reverb.width=0.9", "-o", "synth.reverb.level=0.55",
                  "-o", "synth.chorus.active=0", "-o", "audio.file.format=s24",
                  "-o", "synth.polyphony=512"]
FLUID_GAIN = "0.35"


# ------------------------------------------------------------ MIDI

def read_vlq(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def write_vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def parse_midi(data, path):
    """Header fields and, per track, its raw events as (tick, bytes)."""
    if data[:4] != b"MThd":
        raise audiolib.PipelineError(f"{path}: not a MIDI file")
    _, fmt, ntracks, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise audiolib.PipelineError(f"{path}: SMPTE time division is not supported")
    pos, tracks = 14, []
    for _ in range(ntracks):
        if data[pos:pos + 4] != b"MTrk":
            raise audiolib.PipelineError(f"{path}: broken track header")
        length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + length]
        pos += 8 + length
        events, p, tick, status = [], 0, 0, 0
        while p < len(body):
            delta, p = read_vlq(body, p)
            tick += delta
            start = p
            byte = body[p]
            if byte == 0xFF:
                kind = body[p + 1]
                size, q = read_vlq(body, p + 2)
                p = q + size
                events.append((tick, body[start:p], kind))
                continue
            if byte in (0xF0, 0xF7):
                size, q = read_vlq(body, p + 1)
                p = q + size
                events.append((tick, body[start:p], None))
                continue
            if byte & 0x80:
                status = byte
                p += 1
                prefix = b""
            else:
                prefix = bytes([status])  # running status
            need = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            events.append((tick, prefix + body[start:p + need], None))
            p += need
        tracks.append(events)
    return fmt, division, tracks


def tempo_map(tracks):
    changes = sorted((tick, int.from_bytes(raw[3:6], "big"))
                     for events in tracks for tick, raw, kind in events if kind == 0x51)
    return changes or [(0, 500000)]


def bar_ticks(tracks, division):
    signatures = [raw for events in tracks for _, raw, kind in events if kind == 0x58]
    if len(set(signatures)) > 1:
        raise audiolib.PipelineError("a looping score keeps one time signature")
    if not signatures:
        return 4 * division
    numerator, power = signatures[0][3], signatures[0][4]
    return numerator * division * 4 // (2 ** power)


def ticks_to_seconds(tick, division, tempos):
    seconds, last_tick, tempo = 0.0, 0, 500000
    for change_tick, change_tempo in tempos:
        if change_tick >= tick:
            break
        seconds += (change_tick - last_tick) * tempo / 1e6 / division
        last_tick, tempo = change_tick, change_tempo
    return seconds + (tick - last_tick) * tempo / 1e6 / division


def extend_end(data, path, seconds):
    """The score's length in seconds, and the MIDI with every track's end
    moved `seconds` later (so the renderer keeps going through the tail)."""
    fmt, division, tracks = parse_midi(data, path)
    tempos = tempo_map(tracks)
    end_tick = max((tick for events in tracks for tick, _, kind in events), default=0)
    # abc2midi ends its tracks a few ticks after the last bar line; the loop
    # is the whole bars (the time signature gives a bar's ticks).
    bar = bar_ticks(tracks, division)
    end_tick = end_tick // bar * bar
    if end_tick == 0:
        raise audiolib.PipelineError(f"{path}: the score is shorter than one bar")
    length = ticks_to_seconds(end_tick, division, tempos)
    extra = int(round(seconds * 1e6 / tempos[-1][1] * division))
    out = bytearray(b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division))
    for events in tracks:
        body, last = bytearray(), 0
        for tick, raw, kind in events:
            if kind == 0x2F:
                continue
            body += write_vlq(tick - last) + raw
            last = tick
        # A silent controller (general purpose 80, value 0) marks the tail's
        # end on channel 1, then the track ends.
        body += write_vlq(max(end_tick + extra - last, 0)) + bytes([0xB0, 80, 0])
        body += write_vlq(0) + b"\xFF\x2F\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    return length, bytes(out)


# ------------------------------------------------------------ rendering

def render(score, tmp):
    abc2midi = audiolib.require_program("abc2midi", "abcmidi")
    fluidsynth = audiolib.require_program("fluidsynth", "fluidsynth")
    if not os.path.isfile(SOUNDFONT):
        raise audiolib.PipelineError(f"soundfont {SOUNDFONT} not found: install the Debian package "
                                     "'fluid-soundfont-gm' (tools/deps.sh installs it)")
    midi = os.path.join(tmp, "score.mid")
    log = audiolib.run([abc2midi, score, "-o", midi, "-silent"], f"{score}: abc2midi")
    for line in log.decode(errors="replace").splitlines():
        if "Error" in line or "Warning" in line:
            raise audiolib.PipelineError(f"{score}: abc2midi: {line.strip()}")
    with open(midi, "rb") as f:
        length, extended = extend_end(f.read(), midi, TAIL_SECONDS)
    with open(midi, "wb") as f:
        f.write(extended)
    wav = os.path.join(tmp, "render.wav")
    audiolib.run([fluidsynth, "-ni", "-q", "-g", FLUID_GAIN, "-r", str(RATE), *FLUID_SETTINGS, "-F", wav,
                  SOUNDFONT, midi], f"{score}: fluidsynth")
    samples, rate = audiolib.read_wav(wav)
    if rate != RATE:
        raise audiolib.PipelineError(f"{score}: fluidsynth rendered at {rate} Hz, not {RATE}")
    return fold_tail(samples, int(round(length * RATE))), length


def fold_tail(samples, loop_frames):
    """The loop of `loop_frames` frames with everything after it (ringing
    notes, reverb) added onto its start."""
    loop = np.array(samples[:loop_frames], dtype=np.float64)
    if len(loop) < loop_frames:
        loop = np.concatenate([loop, np.zeros((loop_frames - len(loop), samples.shape[1]))])
    tail = samples[loop_frames:]
    while len(tail):
        n = min(len(tail), loop_frames)
        loop[:n] += tail[:n]
        tail = tail[n:]
    return loop


def finish(score, out_path, tmp):
    samples, _ = render(score, tmp)
    samples, record = audiolib.normalise(samples, audiolib.MUSIC_TARGET_LUFS, audiolib.integrated_lufs,
                                         limit=False)
    if out_path.endswith(".wav"):
        audiolib.write_wav(out_path, samples)
        return record
    wav = os.path.join(tmp, "final.wav")
    audiolib.write_wav(wav, samples)
    audiolib.encode_ogg(wav, out_path, MUSIC_OGG_QUALITY)
    return record


def soundfont_identity():
    # The soundfont is large: its name and size stand for its contents.
    try:
        return f"{SOUNDFONT}:{os.path.getsize(SOUNDFONT)}"
    except OSError:
        return SOUNDFONT + ":missing"


def main(argv):
    if len(argv) != 3:
        audiolib.fail("usage: music.py SCORE.abc OUT.ogg|OUT.wav")
    score, out = argv[1], argv[2]
    try:
        if not os.path.isfile(score):
            raise audiolib.PipelineError(f"{score}: score not found")
        if out.endswith(".wav"):
            import tempfile
            with tempfile.TemporaryDirectory() as tmp:
                print(finish(score, out, tmp))
            return
        key = audiolib.content_key(__file__, score, soundfont_identity(), FLUID_SETTINGS, FLUID_GAIN, MUSIC_OGG_QUALITY)
        audiolib.cached_build(out, key, lambda path, tmp: finish(score, path, tmp))
    except audiolib.PipelineError as err:
        audiolib.fail(str(err))


if __name__ == "__main__":
    main(sys.argv)
