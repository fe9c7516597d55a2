#!/usr/bin/env python3
"""sfx.py: the game's sound-effect synthesizer. It reads the text
descriptions in assets/audio/effects/effects.sfx and renders one effect to a
normalised mono OGG Vorbis file.

    sfx.py DESCRIPTIONS NUMBER OUT.ogg      # one effect (the build runs this)
    sfx.py DESCRIPTIONS NUMBER OUT.wav      # the same, unencoded, for listening
    sfx.py DESCRIPTIONS --list              # every effect's number and name

An effect is a sum of layers (struck modes, tones, filtered noise, formant
voices, swarms of tiny grains, melodies), each with its own start time and
envelope, then an optional small room, fades, the loudness target of
audiolib and the encoder. The format is described at the top of
effects.sfx. Randomness is seeded per effect, so a build is reproducible.

Bad input: an unknown layer, key or effect number, or a malformed value,
stops with "FILE:LINE: problem" and a non-zero exit.
"""

import ast
import math
import operator
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

RATE = audiolib.RATE
EFFECT_OGG_QUALITY = 2
LEAD_SECONDS = 0.006


class DescriptionError(Exception):
    pass


# ------------------------------------------------------------ description

class Effect:
    def __init__(self, number, name, where):
        self.number, self.name, self.where = number, name, where
        self.lines = []  # (line number, layer kind, {key: text})


_NOTE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
_SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_frequency(text):
    """'A4' -> 440.0, 'C#5', 'Bb3'; plain numbers pass through."""
    m = _NOTE.match(text)
    if not m:
        return float(text)
    letter, accidental, octave = m.groups()
    semitone = _SEMITONE[letter.upper()] + {"#": 1, "b": -1, "": 0}[accidental]
    midi = 12 * (int(octave) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


_OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv,
        ast.Pow: operator.pow, ast.USub: operator.neg, ast.UAdd: operator.pos}


def evaluate(expression, names):
    """Arithmetic on numbers and template parameters, nothing else."""
    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.Name) and node.id in names:
            return names[node.id]
        if isinstance(node, ast.BinOp) and type(node.op) in _OPS:
            return _OPS[type(node.op)](walk(node.left), walk(node.right))
        if isinstance(node, ast.UnaryOp) and type(node.op) in _OPS:
            return _OPS[type(node.op)](walk(node.operand))
        raise DescriptionError(f"not allowed in an expression: {expression}")
    try:
        return walk(ast.parse(expression, mode="eval"))
    except SyntaxError:
        raise DescriptionError(f"bad expression: {expression}")


def parse(path):
    """The effects of a description file, by number."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as err:
        raise DescriptionError(f"{path}: cannot read ({err})")
    templates, effects = {}, {}
    current = None  # an Effect, or (template name, params, lines)
    for number, raw in enumerate(text.splitlines(), 1):
        where = f"{path}:{number}"
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        head = words[0]
        try:
            if head == "define":
                current = (words[1], words[2:], [])
                templates[words[1]] = current
            elif head == "sound":
                n = int(words[1])
                if n in effects:
                    raise DescriptionError(f"sound {n} is described twice")
                current = Effect(n, words[2] if len(words) > 2 else "", where)
                effects[n] = current
            elif head == "end":
                current = None
            elif current is None:
                raise DescriptionError(f"'{head}' outside a sound or define block")
            elif isinstance(current, tuple):
                current[2].append((number, line))
            elif head == "use":
                expand_template(current, templates, words[1:], where)
            else:
                current.lines.append((where, head, parse_pairs(words[1:])))
        except (DescriptionError, ValueError, IndexError) as err:
            raise DescriptionError(f"{where}: {err}")
    return effects


def parse_pairs(words):
    pairs = {}
    for word in words:
        if "=" not in word:
            pairs[word] = "1"
            continue
        key, value = word.split("=", 1)
        pairs[key] = value
    return pairs


def expand_template(effect, templates, words, where):
    name = words[0]
    if name not in templates:
        raise DescriptionError(f"unknown template '{name}'")
    _, param_names, lines = templates[name]
    values = {}
    for key, text in parse_pairs(words[1:]).items():
        if key not in param_names:
            raise DescriptionError(f"template '{name}' has no parameter '{key}'")
        values[key] = float(text)
    missing = [p for p in param_names if p not in values]
    if missing:
        raise DescriptionError(f"template '{name}' needs {', '.join(missing)}")

    def substitute(match):
        result = evaluate(match.group(1), values)
        return f"{result:.6g}"
    for _, line in lines:
        expanded = re.sub(r"\{([^}]*)\}", substitute, line)
        words = expanded.split()
        effect.lines.append((where, words[0], parse_pairs(words[1:])))


# ------------------------------------------------------------ values

class Layer:
    """The key=value text of one layer line, read on demand."""

    def __init__(self, where, kind, pairs):
        self.where, self.kind, self.pairs, self.used = where, kind, pairs, set()

    def text(self, key, default=None):
        self.used.add(key)
        if key in self.pairs:
            return self.pairs[key]
        if default is None:
            raise DescriptionError(f"{self.kind} needs {key}=")
        return default

    def num(self, key, default=None):
        return note_frequency(self.text(key, None if default is None else str(default)))

    def sweep(self, key, default=None):
        """'a>b' (a glide) or 'a': returns (start, end)."""
        parts = self.text(key, None if default is None else str(default)).split(">")
        if len(parts) == 1:
            v = note_frequency(parts[0])
            return v, v
        return note_frequency(parts[0]), note_frequency(parts[1])

    def span(self, key, default=None):
        """'lo..hi' (a random range) or 'v'."""
        parts = self.text(key, None if default is None else str(default)).split("..")
        if len(parts) == 1:
            v = note_frequency(parts[0])
            return v, v
        return note_frequency(parts[0]), note_frequency(parts[1])

    def table(self, key, default=None):
        """'a:b:c,d:e:f' -> [[a, b, c], [d, e, f]]."""
        text = self.text(key, default)
        return [[note_frequency(v) for v in item.split(":")] for item in text.split(",") if item]

    def check_keys(self):
        unknown = set(self.pairs) - self.used
        if unknown:
            raise DescriptionError(f"{self.kind}: unknown key(s) {', '.join(sorted(unknown))}")


# ------------------------------------------------------------ building blocks

def envelope(n, attack, decay, release, hold=0.0, curve=1.0):
    """Raised-cosine attack, optional hold, exponential decay to -60 dB over
    `decay` seconds (0: sustain), raised-cosine release over the last
    `release` seconds."""
    t = np.arange(n) / RATE
    env = np.ones(n)
    if attack > 0:
        a = t < attack
        env[a] = (0.5 - 0.5 * np.cos(np.pi * t[a] / attack)) ** curve
    if decay > 0:
        d = t > attack + hold
        env[d] *= np.exp(-6.9078 * (t[d] - attack - hold) / decay)
    if release > 0:
        r = int(min(release, n / RATE) * RATE)
        if r > 0:
            env[n - r:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, r))
    return env


def glide(n, start, end, time, curve):
    """A frequency curve from start to end over `time` seconds (whole layer
    when 0), exponential or linear."""
    if start == end:
        return np.full(n, start)
    steps = n if time <= 0 else max(int(time * RATE), 1)
    x = np.minimum(np.arange(n) / steps, 1.0)
    if curve == "lin":
        return start + (end - start) * x
    return start * (end / start) ** x


def biquad_coefficients(mode, freq, q):
    w = 2 * math.pi * min(freq, RATE * 0.45) / RATE
    alpha = math.sin(w) / (2 * q)
    c = math.cos(w)
    if mode == "lp":
        b = ((1 - c) / 2, 1 - c, (1 - c) / 2)
    elif mode == "hp":
        b = ((1 + c) / 2, -(1 + c), (1 + c) / 2)
    elif mode == "bp":
        b = (alpha, 0.0, -alpha)
    else:
        raise DescriptionError(f"unknown filter '{mode}' (lp, hp, bp)")
    a0 = 1 + alpha
    return [v / a0 for v in b], [1.0, -2 * c / a0, (1 - alpha) / a0]


def filter_fixed(x, mode, freq, q, circular=False):
    """A biquad at a fixed frequency, applied through its frequency response
    (linear convolution, or circular for seamless loops)."""
    if mode == "none":
        return x
    b, a = biquad_coefficients(mode, freq, q)
    n = len(x)
    size = n if circular else 1 << int(math.ceil(math.log2(n + RATE // 2)))
    z = np.exp(-2j * np.pi * np.arange(size // 2 + 1) / size)
    h = (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    return np.fft.irfft(np.fft.rfft(x, size) * h, size)[:n]


def filter_sweep(x, mode, freqs, q):
    """A state-variable filter whose cutoff follows `freqs` per sample."""
    out = np.empty_like(x)
    low = band = 0.0
    damping = 1.0 / q
    gains = (2 * np.sin(np.pi * np.minimum(freqs, RATE / 6) / RATE)).tolist()
    pick = {"lp": 0, "bp": 1, "hp": 2}.get(mode)
    if pick is None:
        raise DescriptionError(f"unknown filter '{mode}' (lp, hp, bp)")
    for i, xi in enumerate(x.tolist()):
        f = gains[i]
        low += f * band
        high = xi - low - damping * band
        band += f * high
        out[i] = (low, band, high)[pick]
    return out


def noise(rng, n, color):
    white = rng.standard_normal(n)
    if color == "white":
        return white
    spectrum = np.fft.rfft(white)
    freqs = np.maximum(np.fft.rfftfreq(n, 1 / RATE), 20.0)
    if color == "pink":
        spectrum /= np.sqrt(freqs)
    elif color == "brown":
        spectrum /= freqs
    else:
        raise DescriptionError(f"unknown noise colour '{color}' (white, pink, brown)")
    out = np.fft.irfft(spectrum, n)
    return out / (np.std(out) + 1e-12)


def oscillator(freqs, wave, partials, vib_rate, vib_depth, pdecay, env_time, rng):
    """Additive oscillator: the partials (ratio, amplitude) over a frequency
    curve, each partial dropped where it would pass half the sample rate."""
    n = len(freqs)
    t = np.arange(n) / RATE
    if vib_depth > 0:
        freqs = freqs * 2 ** (vib_depth / 12 * np.sin(2 * np.pi * vib_rate * t))
    phase = 2 * np.pi * np.cumsum(freqs) / RATE
    if partials is None:
        partials = {
            "sine": [[1, 1]],
            "tri": [[k, (-1) ** ((k - 1) // 2) / (k * k)] for k in range(1, 16, 2)],
            "saw": [[k, 1 / k] for k in range(1, 24)],
            "square": [[k, 1 / k] for k in range(1, 24, 2)],
        }.get(wave)
        if partials is None:
            raise DescriptionError(f"unknown wave '{wave}' (sine, tri, saw, square)")
    out = np.zeros(n)
    for item in partials:
        ratio, amp = item[0], item[1]
        alive = freqs * ratio < RATE * 0.45
        part = amp * np.sin(ratio * phase + rng.uniform(0, 0.3)) * alive
        if pdecay > 0 and ratio > 1:
            part *= np.exp(-6.9078 * t / (env_time / ratio ** pdecay))
        out += part
    return out


def place(buffer, at, signal):
    start = int(round(at * RATE))
    if start >= len(buffer):
        return
    end = min(len(buffer), start + len(signal))
    buffer[start:end] += signal[:end - start]


# ------------------------------------------------------------ layers

def layer_tone(L, rng, total, loop):
    at, length = L.num("at", 0), L.num("len", total)
    n = int(length * RATE)
    f0, f1 = L.sweep("freq")
    freqs = glide(n, f0, f1, L.num("glide", 0), L.text("curve", "exp"))
    vib = L.table("vib", "0:0")[0]
    partials = L.table("partials") if "partials" in L.pairs else None
    if loop:
        freqs = np.round(freqs * total) / total
        vib[0] = round(vib[0] * total) / total
    decay = L.num("decay", 0)
    sig = oscillator(freqs, L.text("wave", "sine"), partials, vib[0], vib[1], L.num("pdecay", 0),
                     decay if decay > 0 else length, rng)
    if not loop:
        sig *= envelope(n, L.num("attack", 0.005), decay, L.num("release", 0.01), L.num("hold", 0))
    sig = apply_tremolo(L, sig, total, loop)
    if "filter" in L.pairs:
        sig = filter_fixed(sig, L.text("filter"), L.num("cut"), L.num("q", 0.707), circular=loop)
    return at, L.num("gain", 1) * sig


def apply_tremolo(L, sig, total, loop):
    rate, depth = L.table("trem", "0:0")[0]
    if depth <= 0:
        return sig
    if loop:
        rate = round(rate * total) / total
    t = np.arange(len(sig)) / RATE
    return sig * (1 - depth * (0.5 + 0.5 * np.sin(2 * np.pi * rate * t)))


def layer_noise(L, rng, total, loop):
    at, length = L.num("at", 0), L.num("len", total)
    n = int(length * RATE)
    sig = noise(rng, n, L.text("color", "white"))
    mode = L.text("filter", "none")
    c0, c1 = L.sweep("cut", 1000)
    q = L.num("q", 0.707)
    if mode != "none" and c0 != c1:
        sig = filter_sweep(sig, mode, glide(n, c0, c1, L.num("glide", 0), L.text("curve", "exp")), q)
    else:
        sig = filter_fixed(sig, mode, c0, q, circular=loop)
    if "filter2" in L.pairs:
        sig = filter_fixed(sig, L.text("filter2"), L.num("cut2"), L.num("q2", 0.707), circular=loop)
    if not loop:
        sig *= envelope(n, L.num("attack", 0.005), L.num("decay", 0), L.num("release", 0.01), L.num("hold", 0),
                        L.num("shape", 1))
    sig = apply_tremolo(L, sig, total, loop)
    return at, L.num("gain", 1) * sig / (np.std(sig) * 3 + 1e-12)


def strike(modes, n, pitch, hard, rng):
    """Damped sinusoids, the modes of a struck object; a harder strike
    keeps more of the high modes."""
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for mode in modes:
        freq, amp, decay = mode[0] * pitch, mode[1], mode[2]
        if freq >= RATE * 0.45:
            continue
        freq *= 1 + rng.uniform(-0.004, 0.004)
        amp /= 1 + (freq / hard) ** 2
        out += amp * np.sin(2 * np.pi * freq * t + rng.uniform(0, 0.5)) * np.exp(-6.9078 * t / decay)
    return out


def layer_modal(L, rng, total, loop):
    at = L.num("at", 0)
    modes = L.table("modes")
    longest = max(m[2] for m in modes)
    n = int(min(L.num("len", longest), total - at + 0.001) * RATE)
    sig = strike(modes, n, L.num("pitch", 1), L.num("hard", 8000), rng)
    sig *= envelope(n, L.num("attack", 0.0008), 0, L.num("release", 0.005))
    click = L.num("click", 0)
    if click > 0:
        m = int(0.004 * RATE)
        burst = filter_fixed(rng.standard_normal(m) * np.hanning(m), "bp", L.num("clickfreq", 3000), 0.9)
        sig[:m] += click * burst / (np.abs(burst).max() + 1e-12) * np.abs(sig).max()
    return at, L.num("gain", 1) * sig


def layer_voice(L, rng, total, loop):
    """A voiced syllable: a pulse-like source through formant resonators,
    with breath noise at its start (laughs, yelps, squeaks)."""
    at, length = L.num("at", 0), L.num("len")
    n = int(length * RATE)
    f0, f1 = L.sweep("f0")
    freqs = glide(n, f0, f1, 0, L.text("curve", "exp"))
    freqs *= 1 + 0.01 * L.num("jitter", 0) * filter_fixed(rng.standard_normal(n), "lp", 30, 0.7) * 3
    vib = L.table("vib", "0:0")[0]
    source = oscillator(freqs, "saw", None, vib[0], vib[1], 0, length, rng)
    breath = rng.standard_normal(n) * L.num("breath", 0.2) * envelope(n, 0.004, length * 0.5, 0.01)
    excitation = source + breath
    out = np.zeros(n)
    for formant in L.table("formants"):
        freq, q, gain = formant
        out += gain * filter_fixed(excitation, "bp", freq, q)
    out *= envelope(n, L.num("attack", 0.01), L.num("decay", 0), L.num("release", 0.03), L.num("hold", 0))
    return at, L.num("gain", 1) * out / (np.abs(out).max() + 1e-12)


def layer_grains(L, rng, total, loop):
    """A swarm of tiny events: crunches, sparkles, crackles, gravel, bubbles."""
    at, span = L.num("at", 0), L.num("span")
    count = int(L.num("count"))
    kind = L.text("kind", "noise")
    shape = L.text("shape", "flat")
    flo, fhi = L.span("freq")
    llo, lhi = L.span("len", "0.004..0.012")
    glo, ghi = L.span("level", "0.5..1")
    spacing = L.num("spacing", 0)
    q = L.num("q", 2)
    rise = L.num("rise", 0)  # octaves a tone grain glides over its length
    n = int((span + lhi + 0.01) * RATE)
    out = np.zeros(n)
    for i in range(count):
        if spacing > 0:
            when = i * spacing + rng.uniform(-1, 1) * L.num("jitter", 0)
            when = min(max(when, 0.0), span)
        else:
            when = span * _sample_shape(rng, shape)
        x = when / span if span > 0 else 0
        weight = {"flat": 1, "rise": 0.3 + 0.7 * x, "fall": 1 - 0.7 * x, "bell": math.sin(math.pi * x) ** 0.5}.get(shape, 1)
        freq = math.exp(rng.uniform(math.log(flo), math.log(fhi)))
        length = rng.uniform(llo, lhi)
        m = max(int(length * RATE), 8)
        t = np.arange(m) / RATE
        if kind == "noise":
            g = filter_fixed(rng.standard_normal(m), "bp", freq, q)
            g *= np.hanning(m)
            g /= np.abs(g).max() + 1e-12
        elif kind == "tone":
            f = freq * 2 ** (rise * t / length)
            g = np.sin(2 * np.pi * np.cumsum(f) / RATE) * envelope(m, min(0.002, length / 4), length, length * 0.3)
        elif kind == "modal":
            g = np.sin(2 * np.pi * freq * t) * np.exp(-6.9078 * t / length)
            g *= envelope(m, 0.0004, 0, 0.001)
        else:
            raise DescriptionError(f"unknown grain kind '{kind}' (noise, tone, modal)")
        place(out, when, g * rng.uniform(glo, ghi) * weight)
    return at, L.num("gain", 1) * out


def _sample_shape(rng, shape):
    u = rng.uniform()
    if shape == "rise":
        return math.sqrt(u)
    if shape == "fall":
        return 1 - math.sqrt(1 - u)
    if shape == "bell":
        return min(max(rng.normal(0.5, 0.18), 0), 1)
    return u


def layer_melody(L, rng, total, loop):
    """A little tune: notes=NOTE:SECONDS,... played with one timbre; each
    note rings for `ring` times its step."""
    at = L.num("at", 0)
    partials = L.table("partials") if "partials" in L.pairs else None
    wave = L.text("wave", "sine")
    ring = L.num("ring", 1.5)
    decay = L.num("decay", 0.6)
    vib = L.table("vib", "0:0")[0]
    attack = L.num("attack", 0.01)
    pdecay = L.num("pdecay", 0)
    when, pieces = 0.0, []
    items = [item.split(":") for item in L.text("notes").split(",")]
    for index, (note, step) in enumerate(items):
        step = float(step)
        length = step * ring if index < len(items) - 1 else step
        n = int(length * RATE)
        freqs = np.full(n, note_frequency(note))
        sig = oscillator(freqs, wave, partials, vib[0], vib[1], pdecay, decay, rng)
        sig *= envelope(n, attack, decay, min(0.05, length / 3))
        pieces.append((when, sig))
        when += step
    out = np.zeros(int((when + 0.01) * RATE) + max(len(p[1]) for p in pieces))
    for start, sig in pieces:
        place(out, start, sig)
    if "filter" in L.pairs:
        out = filter_fixed(out, L.text("filter"), L.num("cut"), L.num("q", 0.707))
    return at, L.num("gain", 1) * out


LAYERS = {"tone": layer_tone, "noise": layer_noise, "modal": layer_modal, "voice": layer_voice,
          "grains": layer_grains, "melody": layer_melody}


def room(signal, mix, time, tone, rng, loop):
    """A small room: convolution with decaying, darkened noise."""
    n = int(time * RATE)
    t = np.arange(n) / RATE
    ir = rng.standard_normal(n) * np.exp(-6.9078 * t / time)
    ir = filter_fixed(ir, "lp", tone, 0.6)
    ir[: int(0.004 * RATE)] *= np.linspace(0, 1, int(0.004 * RATE))
    ir /= np.sqrt((ir ** 2).sum()) + 1e-12
    size = len(signal) if loop else 1 << int(math.ceil(math.log2(len(signal) + n)))
    wet = np.fft.irfft(np.fft.rfft(signal, size) * np.fft.rfft(ir, size), size)[: len(signal)]
    return signal + mix * wet


# ------------------------------------------------------------ rendering

def render(effect):
    """The effect's samples (mono, float) before loudness normalisation."""
    rng = np.random.default_rng(effect.number * 7919 + 17)
    total, loop, after = None, False, []
    layers = []
    for where, kind, pairs in effect.lines:
        try:
            if kind == "length":
                total = float(next(iter(pairs)))
            elif kind == "seed":
                rng = np.random.default_rng(int(next(iter(pairs))))
            elif kind == "loop":
                loop = True
            elif kind in ("room", "lowpass", "highpass", "drive"):
                after.append((where, kind, pairs))
            elif kind in LAYERS:
                layers.append(Layer(where, kind, pairs))
            else:
                raise DescriptionError(f"unknown layer '{kind}'")
        except (DescriptionError, ValueError, StopIteration) as err:
            raise DescriptionError(f"{where}: {err}")
    if total is None:
        raise DescriptionError(f"{effect.where}: sound {effect.number} has no length")
    n = int(round(total * RATE))
    mix = np.zeros(n + (0 if loop else RATE))
    for layer in layers:
        try:
            at, sig = LAYERS[layer.kind](layer, rng, total, loop)
            layer.check_keys()
        except (DescriptionError, ValueError, IndexError, ZeroDivisionError) as err:
            raise DescriptionError(f"{layer.where}: {err}")
        if loop:
            # Seamless: whatever runs past the end wraps onto the start.
            start = int(round(at * RATE))
            idx = (np.arange(len(sig)) + start) % n
            np.add.at(mix, idx, sig)
        else:
            place(mix, at, sig)
    for where, kind, pairs in after:
        values = {k: float(v) for k, v in pairs.items()}
        if kind == "room":
            mix = room(mix, values.get("mix", 0.2), values.get("time", 0.4), values.get("tone", 5000), rng, loop)
        elif kind == "lowpass":
            mix = filter_fixed(mix, "lp", values.get("freq", 8000), values.get("q", 0.707), circular=loop)
        elif kind == "highpass":
            mix = filter_fixed(mix, "hp", values.get("freq", 60), values.get("q", 0.707), circular=loop)
        elif kind == "drive":
            k = values.get("amount", 2)
            mix = np.tanh(k * mix / (np.abs(mix).max() + 1e-12)) / math.tanh(k)
    mix = mix[:n]
    # A gentle high-pass on every effect: nothing under 40 Hz that a phone
    # cannot play and that would only eat headroom.
    mix = filter_fixed(mix, "hp", 40, 0.707, circular=loop)
    if not loop:
        mix = audiolib.fade_edges(mix, 0.0025, 0.012)
        # 6 ms of silence ahead of the sound: the codec's first blocks are
        # then silent too, so its pre-echo of a sharp onset cannot reach
        # the first sample (and 6 ms is far less than one frame).
        mix = np.concatenate([np.zeros(int(LEAD_SECONDS * RATE)), mix])
    return mix, loop


def finish(effect, out_path):
    samples, loop = render(effect)
    samples, record = audiolib.normalise(samples, audiolib.EFFECT_TARGET_LUFS, audiolib.momentary_max_lufs)
    if out_path.endswith(".wav"):
        audiolib.write_wav(out_path, samples)
        return record
    wav = out_path + ".wav"
    audiolib.write_wav(wav, samples)
    try:
        audiolib.encode_ogg(wav, out_path, EFFECT_OGG_QUALITY)
    finally:
        os.remove(wav)
    return record


def main(argv):
    if len(argv) < 3:
        audiolib.fail("usage: sfx.py DESCRIPTIONS NUMBER OUT.ogg|OUT.wav  or  sfx.py DESCRIPTIONS --list")
    path = argv[1]
    try:
        effects = parse(path)
        if argv[2] == "--list":
            for number in sorted(effects):
                print(number, effects[number].name)
            return
        number = int(argv[2])
        if number not in effects:
            raise DescriptionError(f"{path}: no sound {number}")
        out = argv[3]
        effect = effects[number]

        def make(tmp_path, _tmp_dir):
            finish(effect, tmp_path)
        if out.endswith(".wav"):
            finish(effect, out)
        else:
            key = audiolib.content_key(__file__, "effect", number, repr(effect.lines), EFFECT_OGG_QUALITY)
            audiolib.cached_build(out, key, make)
    except (DescriptionError, audiolib.PipelineError, ValueError) as err:
        audiolib.fail(str(err))


if __name__ == "__main__":
    main(sys.argv)
