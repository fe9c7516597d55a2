"""Shared pieces of the sound pipeline: WAV files, loudness, the finishing
step every clip goes through (fades, loudness target, peak ceiling, OGG
Vorbis) and the content cache that lets the three build trees share work.

Used by sfx.py (effects), music.py (tracks) and voices.py (dialog lines);
each of those is a small command run by the build (cmake/SoundContent.cmake).

Loudness follows ITU-R BS.1770 (K-weighting, 400 ms blocks). Effects are
short, so their loudness is the loudest 400 ms window (the "momentary"
loudness of EBU R128); voices and music use the gated integrated loudness.

Bad input: a missing program or an unreadable file raises PipelineError with
a message naming the file or the Debian package; the commands print it and
exit non-zero so the build stops with that message.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 48000

# One loudness target for every effect and voice line, before the game's own
# VOLUME_ factors; music sits 4 LU under it (the game plays it at 0.2 to 0.3
# of the music setting as well). Peaks stay 1 dB under full scale so the
# Vorbis encoder's small overshoots never clip.
EFFECT_TARGET_LUFS = -16.0
VOICE_TARGET_LUFS = -16.0
MUSIC_TARGET_LUFS = -20.0
PEAK_CEILING_DB = -1.0

# Bump when the finishing step changes in a way the cache key cannot see.
PIPELINE_VERSION = "1"


class PipelineError(Exception):
    pass


def fail(message):
    print("error: " + message, file=sys.stderr)
    sys.exit(1)


def require_program(name, package):
    path = shutil.which(name)
    if not path:
        raise PipelineError(f"program '{name}' not found: install the Debian package '{package}' "
                            "(tools/deps.sh installs it)")
    return path


def run(args, what):
    try:
        result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as err:
        raise PipelineError(f"{what}: could not run {args[0]}: {err}")
    if result.returncode != 0:
        raise PipelineError(f"{what}: {os.path.basename(args[0])} failed ({result.returncode}): "
                            + result.stderr.decode(errors="replace").strip()[-600:])
    return result.stdout + result.stderr


# ---------------------------------------------------------------- WAV files

def read_wav(path):
    """Float samples shaped (frames, channels) and the sample rate."""
    try:
        with wave.open(path, "rb") as w:
            channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
            raw = w.readframes(frames)
    except (OSError, wave.Error, EOFError) as err:
        raise PipelineError(f"{path}: not a readable WAV file ({err})")
    if width == 2:
        data = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    elif width == 4:
        data = np.frombuffer(raw, dtype="<i4").astype(np.float64) / 2147483648.0
    elif width == 3:
        b = np.frombuffer(raw, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        v = np.where(v >= 1 << 23, v - (1 << 24), v)
        data = v.astype(np.float64) / float(1 << 23)
    else:
        raise PipelineError(f"{path}: unsupported WAV sample width {width}")
    return data.reshape(-1, channels), rate


def write_wav(path, samples, rate=RATE):
    """Writes float samples ((frames,) or (frames, channels)) as 24-bit PCM."""
    data = np.asarray(samples, dtype=np.float64)
    if data.ndim == 1:
        data = data[:, None]
    ints = np.clip(np.round(data * 8388607.0), -8388608, 8388607).astype(np.int32).reshape(-1)
    raw = np.stack([ints & 0xFF, (ints >> 8) & 0xFF, (ints >> 16) & 0xFF], axis=1).astype(np.uint8)
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(3)
        w.setframerate(rate)
        w.writeframes(raw.tobytes())


# ---------------------------------------------------------------- loudness

def _k_weighting_coefficients(rate):
    # The two stages of BS.1770 derived for any rate (the published 48 kHz
    # values come out of these formulas).
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    hp_b = (1.0, -2.0, 1.0)
    hp_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return shelf_b, shelf_a, hp_b, hp_a


def _k_weighted_power(samples, rate):
    # The K-weighting filters' impulse response (it dies out within a few
    # milliseconds), applied by overlap-add FFT convolution: fast for a
    # three-minute track too. Only the power per block is wanted.
    data = np.asarray(samples, dtype=np.float64)
    if data.ndim == 1:
        data = data[:, None]
    n = data.shape[0]
    ir = _k_weighting_impulse(rate)
    block = 1 << 16
    size = block + len(ir)
    size = 1 << int(np.ceil(np.log2(size)))
    h = np.fft.rfft(ir, size)
    power = np.zeros(n)
    for ch in range(data.shape[1]):
        y = np.zeros(n + size)
        for start in range(0, n, block):
            seg = data[start:start + block, ch]
            y[start:start + size] += np.fft.irfft(np.fft.rfft(seg, size) * h, size)
        power += y[:n] ** 2
    return power


def _k_weighting_impulse(rate, length=8192):
    size = 4 * length
    z = np.exp(-2j * np.pi * np.arange(size // 2 + 1) / size)
    response = np.ones(len(z), dtype=np.complex128)
    for b, a in _pairs(_k_weighting_coefficients(rate)):
        response *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    return np.fft.irfft(response, size)[:length]


def _pairs(coefficients):
    sb, sa, hb, ha = coefficients
    return [(sb, sa), (hb, ha)]


def momentary_max_lufs(samples, rate=RATE):
    """Loudest 400 ms window (zero-padded for shorter clips), in LUFS."""
    power = _k_weighted_power(samples, rate)
    window = int(0.4 * rate)
    if len(power) < window:
        return _to_lufs(power.sum() / window)
    csum = np.concatenate([[0.0], np.cumsum(power)])
    hop = int(0.01 * rate)
    starts = np.arange(0, len(power) - window + 1, hop)
    return _to_lufs(((csum[starts + window] - csum[starts]) / window).max())


def integrated_lufs(samples, rate=RATE):
    """Gated integrated loudness (BS.1770-4), in LUFS."""
    power = _k_weighted_power(samples, rate)
    window, hop = int(0.4 * rate), int(0.1 * rate)
    if len(power) < window:
        power = np.concatenate([power, np.zeros(window - len(power))])
    csum = np.concatenate([[0.0], np.cumsum(power)])
    starts = np.arange(0, len(power) - window + 1, hop)
    blocks = (csum[starts + window] - csum[starts]) / window
    loud = -0.691 + 10 * np.log10(np.maximum(blocks, 1e-20))
    gated = blocks[loud > -70.0]
    if len(gated) == 0:
        return -100.0
    relative = _to_lufs(gated.mean()) - 10.0
    gated = blocks[(loud > -70.0) & (loud > relative)]
    return _to_lufs(gated.mean())


def _to_lufs(mean_square):
    return -0.691 + 10 * np.log10(max(mean_square, 1e-20))


def peak_db(samples):
    return 20 * np.log10(max(np.abs(samples).max(), 1e-12))


# ---------------------------------------------------------------- finishing

def fade_edges(samples, fade_in=0.002, fade_out=0.006, rate=RATE):
    """Raised-cosine fades so a clip starts and ends on silence (no click)."""
    data = np.array(samples, dtype=np.float64)
    n_in = min(int(fade_in * rate), len(data) // 2)
    n_out = min(int(fade_out * rate), len(data) // 2)
    if n_in > 0:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n_in))
        data[:n_in] *= ramp if data.ndim == 1 else ramp[:, None]
    if n_out > 0:
        ramp = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, n_out))
        data[-n_out:] *= ramp if data.ndim == 1 else ramp[:, None]
    return data


# Where a clip's peaks would pass the ceiling before its loudness reaches
# the target (clicks, footsteps: short and spiky), a limiter may take up to
# this much off the peaks; past that the clip stays quieter than the target.
MAX_LIMITING_DB = 6.0


def normalise(samples, target_lufs, measure, rate=RATE, limit=True):
    """Gain to the loudness target, limited and then held back where the
    peak ceiling binds. Returns the scaled samples and a small record."""
    before = measure(samples, rate)
    gain_db = target_lufs - before
    headroom = PEAK_CEILING_DB - peak_db(samples)
    limited_db = 0.0
    if gain_db > headroom and limit:
        limited_db = min(gain_db - headroom, MAX_LIMITING_DB)
        samples = limiter(samples * 10 ** ((headroom + limited_db) / 20), 10 ** (PEAK_CEILING_DB / 20), rate)
        samples *= 10 ** (-(headroom + limited_db) / 20)
        gain_db = min(gain_db, headroom + limited_db)
        headroom = PEAK_CEILING_DB - peak_db(samples)
    peak_bound = gain_db > headroom + 1e-9
    if peak_bound:
        gain_db = headroom
    out = samples * 10 ** (gain_db / 20)
    return out, {"loudness": (before if limited_db == 0 else measure(samples, rate)) + gain_db, "peak": peak_db(out), "peak_bound": peak_bound,
                 "limited_db": limited_db}


def limiter(samples, ceiling, rate=RATE, lookahead=0.0015, release=0.04):
    """A look-ahead peak limiter: the gain dips smoothly just before a peak
    and recovers over `release`, so no sample passes the ceiling."""
    data = np.asarray(samples, dtype=np.float64)
    level = np.abs(data) if data.ndim == 1 else np.abs(data).max(axis=1)
    need = np.minimum(1.0, ceiling / np.maximum(level, 1e-12))
    w = max(int(lookahead * rate) // 2 * 2, 2)
    # Lowest need within w samples either side: every sample near a peak
    # already carries that peak's gain.
    padded = np.concatenate([np.ones(w), need, np.ones(w)])
    near = np.lib.stride_tricks.sliding_window_view(padded, 2 * w + 1).min(axis=1)
    # Recover slowly after a dip (never above the need: g follows from below).
    coeff = np.exp(-1.0 / (release * rate))
    gain = np.empty_like(near)
    g = 1.0
    for i, target in enumerate(near.tolist()):
        g = target if target < g else target + (g - target) * coeff
        gain[i] = g
    # A centred average over w samples rounds the dip's corners; each value
    # it averages is at most the gain the nearby peak needs.
    kernel = np.ones(w + 1) / (w + 1)
    smooth = np.convolve(np.concatenate([np.ones(w // 2), gain, np.ones(w // 2)]), kernel, mode="valid")
    return data * (smooth if data.ndim == 1 else smooth[:, None])


# Decoded peaks may not pass this: Vorbis at low bitrates overshoots the
# source's peaks by up to half a decibel and more on sharp sounds.
DECODED_PEAK_LIMIT = 10 ** (-0.3 / 20)


def encode_ogg(wav_path, ogg_path, quality):
    """Encodes, decodes again and, while the decoded peak is too high,
    lowers the source a little and encodes once more."""
    oggenc = require_program("oggenc", "vorbis-tools")
    oggdec = require_program("oggdec", "vorbis-tools")
    tmp = ogg_path + ".part"
    check = ogg_path + ".check.wav"
    for _ in range(4):
        run([oggenc, "-Q", "-q", str(quality), "-o", tmp, wav_path], f"encoding {ogg_path}")
        run([oggdec, "-Q", "-b", "24", "-o", check, tmp], f"checking {ogg_path}")
        decoded, rate = read_wav(check)
        peak = np.abs(decoded).max()
        os.remove(check)
        if peak <= DECODED_PEAK_LIMIT:
            break
        source, rate = read_wav(wav_path)
        write_wav(wav_path, source * (DECODED_PEAK_LIMIT * 0.97 / peak), rate)
    else:
        raise PipelineError(f"{ogg_path}: the encoded peak stays above full scale")
    os.replace(tmp, ogg_path)


# ---------------------------------------------------------------- the cache

def repo_root():
    return os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def content_key(tool, *parts):
    """Hash of the pipeline's shared code, the calling tool's file and the
    given sources (file paths or strings): an unchanged key means an
    unchanged output."""
    h = hashlib.sha256()
    h.update(PIPELINE_VERSION.encode())
    for name in (os.path.abspath(__file__), os.path.abspath(tool)):
        with open(name, "rb") as f:
            h.update(f.read())
    for part in parts:
        if isinstance(part, str) and os.path.isfile(part):
            with open(part, "rb") as f:
                h.update(f.read())
        else:
            h.update(repr(part).encode())
    return h.hexdigest()[:24]


def cache_dir():
    path = os.environ.get("EW_AUDIO_CACHE") or os.path.join(repo_root(), ".cache", "audio")
    os.makedirs(path, exist_ok=True)
    return path


def cached_build(out_path, key, make):
    """Copies the cached file for `key` to out_path, or runs make(tmp_path,
    tmp_dir) to produce it and stores it. Returns True when it came from the
    cache. Build trees working at once never see a half-written file: each
    writes a file of its own and renames it into place."""
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    cached = os.path.join(cache_dir(), key + os.path.splitext(out_path)[1])
    if os.path.isfile(cached):
        _copy_into_place(cached, out_path)
        return True
    with tempfile.TemporaryDirectory(prefix="ew-audio-") as tmp:
        produced = os.path.join(tmp, "out" + os.path.splitext(out_path)[1])
        make(produced, tmp)
        _copy_into_place(produced, cached)
        _copy_into_place(produced, out_path)
    return False


def _copy_into_place(source, target):
    part = f"{target}.{os.getpid()}.part"
    shutil.copyfile(source, part)
    os.replace(part, target)
