#!/usr/bin/python3
"""Draws the training cards' pictures into assets/ui/training/ (SVG).

    tools/ui/draw-training-pictures.py

Each picture is built from a few shared shapes (board cells seen from above
at an angle, the raccoon, fireflies, a fingertip, arrows, cookies, grids,
switches, snails), measured alone with rsvg-convert and then centred and
scaled into its frame. The SVG files are the sources the build packs
(the hub's) or renders (the level cards'); run this after changing it and
look at the results. Needs rsvg-convert (librsvg2-bin).
"""
import math
import os
import struct
import subprocess
import tempfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ui", "training")
WORK = tempfile.mkdtemp(prefix="training-pictures-")
RIM = "#7a4a28"; DARK = "#5a3219"
W2, H2, D = 34, 17, 16   # half width/height of an iso cell top, side depth

def iso(gx, gy, ox, oy):
    return ox + (gx - gy) * W2, oy + (gx + gy) * H2

def cell(gx, gy, ox, oy, top="#c9c2ba", left="#9a938c", right="#aca59e", extra="", alpha=1, stroke=RIM, dash=None):
    x, y = iso(gx, gy, ox, oy)
    t = f"M{x} {y-H2} L{x+W2} {y} L{x} {y+H2} L{x-W2} {y} Z"
    l = f"M{x-W2} {y} L{x} {y+H2} L{x} {y+H2+D} L{x-W2} {y+D} Z"
    r = f"M{x+W2} {y} L{x} {y+H2} L{x} {y+H2+D} L{x+W2} {y+D} Z"
    da = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<g opacity="{alpha}" stroke="{stroke}" stroke-width="2.5" stroke-linejoin="round"{da}>'
            f'<path d="{l}" fill="{left}"/><path d="{r}" fill="{right}"/><path d="{t}" fill="{top}"/></g>{extra}')

GHOST = {"red": ("#ff8a7a", "#e0483c"), "green": ("#9be88a", "#3a9e3f"), "blue": ("#9cc0ff", "#2f5fd0"),
         "yellow": ("#ffe98a", "#d8a820"), "cyan": ("#a8f4ff", "#28b0c0"), "magenta": ("#ffa8f4", "#c03ab8")}

def ghost(gx, gy, ox, oy, colour, solid=True):
    light, deep = GHOST[colour]
    return cell(gx, gy, ox, oy, top=light, left=deep, right=light, alpha=0.85 if solid else 0.3, stroke=deep,
                dash=None if solid else "5 4")

def stone(gx, gy, ox, oy, **k): return cell(gx, gy, ox, oy, **k)
def wood(gx, gy, ox, oy, **k): return cell(gx, gy, ox, oy, top="#d9a868", left="#a8743e", right="#bf8a50", **k)
def snow(gx, gy, ox, oy, **k): return cell(gx, gy, ox, oy, top="#f4f8fc", left="#c6d4e2", right="#dbe6f0", **k)
def metal(gx, gy, ox, oy, **k): return cell(gx, gy, ox, oy, top="#b9c4ce", left="#7f8c98", right="#96a3ae", **k)
def ice(gx, gy, ox, oy, **k):
    x, y = iso(gx, gy, ox, oy)
    sheen = f'<path d="M{x-14} {y-2} L{x+4} {y-10} M{x-4} {y+6} L{x+14} {y-2}" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>'
    return cell(gx, gy, ox, oy, top="#cfeefc", left="#8cc4e0", right="#a8d8ee", extra=sheen, **k)

def raccoon(x, y, s=1.0, lantern=None):
    # A small raccoon standing at (x, y) (its feet), facing the viewer.
    glow = ""
    if lantern:
        light = GHOST[lantern][0]
        glow = (f'<circle cx="{x+18*s}" cy="{y-20*s}" r="{20*s}" fill="{light}" opacity="0.55"/>'
                f'<rect x="{x+12*s}" y="{y-28*s}" width="{12*s}" height="{14*s}" rx="{2*s}" fill="{light}" stroke="{RIM}" stroke-width="2"/>'
                f'<path d="M{x+14*s} {y-28*s} Q{x+18*s} {y-36*s} {x+22*s} {y-28*s}" fill="none" stroke="{RIM}" stroke-width="2"/>')
    return f'''<g stroke="{DARK}" stroke-width="2" stroke-linejoin="round">
  <ellipse cx="{x}" cy="{y-2*s}" rx="{13*s}" ry="{4*s}" fill="#3b2416" opacity="0.3" stroke="none"/>
  <rect x="{x-10*s}" y="{y-26*s}" width="{20*s}" height="{24*s}" rx="{8*s}" fill="#8e8a92"/>
  <rect x="{x-7*s}" y="{y-18*s}" width="{14*s}" height="{12*s}" rx="{5*s}" fill="#e7e2e6" stroke="none"/>
  <circle cx="{x-10*s}" cy="{y-44*s}" r="{6*s}" fill="#8e8a92"/><circle cx="{x+10*s}" cy="{y-44*s}" r="{6*s}" fill="#8e8a92"/>
  <circle cx="{x}" cy="{y-34*s}" r="{14*s}" fill="#a19da6"/>
  <path d="M{x-14*s} {y-37*s} Q{x} {y-31*s} {x+14*s} {y-37*s} L{x+13*s} {y-30*s} Q{x} {y-25*s} {x-13*s} {y-30*s} Z" fill="#2e2a30" stroke="none"/>
  <circle cx="{x-6*s}" cy="{y-33*s}" r="{2.6*s}" fill="#ffffff" stroke="none"/><circle cx="{x+6*s}" cy="{y-33*s}" r="{2.6*s}" fill="#ffffff" stroke="none"/>
  <ellipse cx="{x}" cy="{y-25*s}" rx="{3.5*s}" ry="{2.5*s}" fill="#2e2a30" stroke="none"/>
</g>{glow}'''

def finish(gx, gy, ox, oy):
    x, y = iso(gx, gy, ox, oy)
    return (cell(gx, gy, ox, oy) +
            f'<path d="M{x-18} {y} L{x-18} {y-70} A18 9 0 0 1 {x+18} {y-70} L{x+18} {y} Z" fill="#ffe08a" opacity="0.45"/>'
            f'<ellipse cx="{x}" cy="{y}" rx="22" ry="11" fill="#ffe08a" stroke="#d8a820" stroke-width="3"/>'
            f'<ellipse cx="{x}" cy="{y}" rx="10" ry="5" fill="#fff6cc"/>')

def firefly(x, y, colour="yellow", s=1.0):
    light, deep = GHOST.get(colour, ("#fff0a0", "#f2b84b"))
    return f'''<g transform="translate({x} {y}) scale({s})">
  <circle r="16" fill="{light}" opacity="0.5"/>
  <ellipse cx="-7" cy="-7" rx="8" ry="4.5" fill="#eef7fb" stroke="{DARK}" stroke-width="1.8" transform="rotate(-25 -7 -7)"/>
  <ellipse cx="7" cy="-7" rx="8" ry="4.5" fill="#eef7fb" stroke="{DARK}" stroke-width="1.8" transform="rotate(25 7 -7)"/>
  <ellipse cx="0" cy="3" rx="6" ry="9" fill="{light}" stroke="{deep}" stroke-width="2.2"/>
  <circle cx="0" cy="-8" r="4" fill="{DARK}"/></g>'''

def finger(x, y, s=1.0, ring=True):
    # A fingertip touching (x, y), the hand coming from below right.
    r = f'<circle cx="{x}" cy="{y}" r="{14*s}" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.9"/><circle cx="{x}" cy="{y}" r="{22*s}" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.5"/>' if ring else ""
    return r + f'''<g transform="translate({x} {y}) scale({s}) rotate(-28)" stroke="{RIM}" stroke-width="2.5" stroke-linejoin="round">
  <path d="M-7 0 Q-7 -8 0 -8 Q7 -8 7 0 L7 26 L16 24 Q24 24 24 32 L24 52 Q24 64 10 64 L-6 64 Q-18 64 -18 52 L-18 30 Q-18 24 -12 24 L-7 24 Z" fill="#ffe2c4"/>
  <path d="M-2 -4 Q0 -6 2 -4" fill="none" stroke="#e9b894"/></g>'''

def arrow(x1, y1, x2, y2, colour="#c8642c", w=5, curve=None):
    ang = math.atan2(y2 - y1, x2 - x1) if curve is None else math.atan2(y2 - curve[1], x2 - curve[0])
    hx, hy = x2 - 12 * math.cos(ang), y2 - 12 * math.sin(ang)
    path = f"M{x1} {y1} L{hx:.1f} {hy:.1f}" if curve is None else f"M{x1} {y1} Q{curve[0]} {curve[1]} {hx:.1f} {hy:.1f}"
    p1 = (x2 - 16 * math.cos(ang) + 9 * math.sin(ang), y2 - 16 * math.sin(ang) - 9 * math.cos(ang))
    p2 = (x2 - 16 * math.cos(ang) - 9 * math.sin(ang), y2 - 16 * math.sin(ang) + 9 * math.cos(ang))
    return (f'<path d="{path}" fill="none" stroke="{colour}" stroke-width="{w}" stroke-linecap="round"/>'
            f'<path d="M{x2} {y2} L{p1[0]:.1f} {p1[1]:.1f} L{p2[0]:.1f} {p2[1]:.1f} Z" fill="{colour}" stroke="{colour}" stroke-width="2" stroke-linejoin="round"/>')

def dots(x1, y1, x2, y2, colour="#ffffff", n=5):
    return "".join(f'<circle cx="{x1+(x2-x1)*i/(n-1):.1f}" cy="{y1+(y2-y1)*i/(n-1):.1f}" r="3.5" fill="{colour}" opacity="0.9"/>' for i in range(n))

def cookie(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})"><circle r="11" fill="#d99a4e" stroke="{RIM}" stroke-width="2.5"/>'
            f'<circle cx="-4" cy="-3" r="2" fill="{DARK}"/><circle cx="4" cy="-4" r="1.8" fill="{DARK}"/><circle cx="3" cy="4" r="2.2" fill="{DARK}"/><circle cx="-4" cy="4" r="1.5" fill="{DARK}"/></g>')

def bars(gx, gy, ox, oy, closed=True, colour="#6e5a48"):
    x, y = iso(gx, gy, ox, oy)
    if not closed:
        return f'<path d="M{x-W2+6} {y-2} L{x+W2-6} {y-2}" stroke="{colour}" stroke-width="4" stroke-linecap="round" opacity="0.6"/>'
    s = ""
    for i in range(5):
        bx = x - W2 + 8 + i * (2 * W2 - 16) / 4
        by = y - H2 + 8 + i * 0  # a fence across the cell
        s += f'<path d="M{bx:.1f} {y+2} L{bx:.1f} {y-40}" stroke="{colour}" stroke-width="5" stroke-linecap="round"/>'
    s += f'<path d="M{x-W2+4} {y-38} L{x+W2-4} {y-38} M{x-W2+4} {y-12} L{x+W2-4} {y-12}" stroke="{colour}" stroke-width="4" stroke-linecap="round"/>'
    return s

def switch(gx, gy, ox, oy, pressed=False):
    x, y = iso(gx, gy, ox, oy)
    h = 2 if pressed else 7
    return (f'<ellipse cx="{x}" cy="{y+2}" rx="16" ry="8" fill="#6e5a48"/><path d="M{x-13} {y} L{x-13} {y-h} A13 6.5 0 0 1 {x+13} {y-h} L{x+13} {y} Z" fill="#e0483c" stroke="{RIM}" stroke-width="2"/>'
            f'<ellipse cx="{x}" cy="{y-h}" rx="13" ry="6.5" fill="#ff8a7a" stroke="{RIM}" stroke-width="2"/>')

def snail(x, y, s=1.0, flip=False):
    f = -1 if flip else 1
    return f'''<g transform="translate({x} {y}) scale({s*f} {s})" stroke="{DARK}" stroke-width="2.2" stroke-linejoin="round">
  <path d="M-22 0 Q-26 -6 -18 -8 L20 -8 Q30 -8 30 -2 Q30 2 24 2 L-18 2 Q-22 2 -22 0 Z" fill="#c8d88a"/>
  <path d="M22 -8 L26 -22 M26 -8 L32 -20" fill="none"/><circle cx="26" cy="-23" r="2.5" fill="{DARK}"/><circle cx="32" cy="-21" r="2.5" fill="{DARK}"/>
  <circle cx="0" cy="-20" r="16" fill="#c98a4a"/><path d="M0 -20 m-9 0 a9 9 0 1 0 9 -9 a6 6 0 1 0 6 6" fill="none"/></g>'''

def frame(w, h, body, comment):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <!-- {comment} -->
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#c3cde8"/><stop offset="1" stroke-width="0" stop-color="#f4e2cc"/></linearGradient></defs>
  <rect x="3" y="3" width="{w-6}" height="{h-6}" rx="18" fill="url(#sky)" stroke="#8a5a36" stroke-width="5"/>
  {body}
</svg>
'''

def bbox(path):
    """The box (x0, y0, x1, y1) of a PNG's pixels that are not transparent."""
    d = open(path, 'rb').read()
    assert d[:8] == b'\x89PNG\r\n\x1a\n'
    pos = 8; idat = b''; w = h = 0
    while pos < len(d):
        n, = struct.unpack('>I', d[pos:pos+4]); t = d[pos+4:pos+8]; c = d[pos+8:pos+8+n]; pos += 12 + n
        if t == b'IHDR': w, h, bd, ct = struct.unpack('>IIBB', c[:10]); assert bd == 8 and ct == 6
        elif t == b'IDAT': idat += c
    raw = zlib.decompress(idat); bpp = 4; stride = w * 4
    prev = bytearray(stride); x0, y0, x1, y1 = w, h, -1, -1; i = 0
    for y in range(h):
        f = raw[i]; line = bytearray(raw[i+1:i+1+stride]); i += 1 + stride
        for x in range(stride):
            a = line[x-bpp] if x >= bpp else 0; b = prev[x]; c = prev[x-bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(w):
            if line[x*4+3] > 20:
                x0 = min(x0, x); x1 = max(x1, x); y0 = min(y0, y); y1 = max(y1, y)
        prev = line
    return x0, y0, x1 + 1, y1 + 1


def save(name, w, h, body, comment, maxscale=1.35, margin=14):
    # Fit the drawing into the frame: measure it alone, then centre and scale it.
    probe = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w*2}" height="{h*2}" viewBox="{-w/2} {-h/2} {w*2} {h*2}">{body}</svg>'
    open(os.path.join(WORK, "probe.svg"), "w").write(probe)
    subprocess.run(["rsvg-convert", os.path.join(WORK, "probe.svg"), "-o", os.path.join(WORK, "probe.png")], check=True)
    x0, y0, x1, y1 = bbox(os.path.join(WORK, "probe.png"))
    x0 -= w/2; x1 -= w/2; y0 -= h/2; y1 -= h/2
    k = min(maxscale, (w - 2*margin) / (x1 - x0), (h - 2*margin) / (y1 - y0))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    body = f'<g transform="translate({w/2:.1f} {h/2:.1f}) scale({k:.3f}) translate({-cx:.1f} {-cy:.1f})">{body}</g>'
    open(os.path.join(OUT, name + ".svg"), "w").write(frame(w, h, body, comment))

def row(kinds, gx0, gy0, ox, oy, step=(1, 0)):
    out = ""
    for i, k in enumerate(kinds):
        out += k(gx0 + i * step[0], gy0 + i * step[1], ox, oy)
    return out

# --- The hub's first-game card (150 x 120) -------------------------------
OX, OY = 70, 50
b = row([stone, stone, stone], 0, 0, 40, 40)
x0, y0 = iso(0, 0, 40, 40); x2, y2 = iso(2, 0, 40, 40)
b += raccoon(x0, y0 + 4, 0.8) + dots(x0 + 16, y0 + 6, x2 - 12, y2 - 2) + finger(x2, y2, 0.6)
save("hub-move", 150, 120, b, "First game: tap a cell to walk there, or use the arrows.")

b = row([stone, stone], 0, 0, 75, 52) + row([stone], 0, 1, 75, 52)
x, y = iso(0, 0, 75, 52)
b += raccoon(x, y + 4, 0.7)
def turn_button(cx, cy, mirror):
    m = -1 if mirror else 1
    return (f'<g transform="translate({cx} {cy}) scale({m * 0.62} 0.62) translate(-32 -32)">'
            f'<circle cx="32" cy="32" r="28" fill="#fff6e2" stroke="#7a4a28" stroke-width="3"/>'
            f'<path d="M46 40 A15 15 0 1 0 22 22" fill="none" stroke="#7a4a28" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M13 17 L26 14 L24 28 Z" fill="#7a4a28" stroke="#7a4a28" stroke-width="2" stroke-linejoin="round"/></g>')
b += turn_button(22, 92, False) + turn_button(128, 92, True)
save("hub-camera", 150, 120, b, "First game: the round arrows turn the camera round the raccoon.")

b = stone(0, 0, 95, 70) + finish(1, -1, 95, 70)
x, y = iso(0, 0, 95, 70)
b += raccoon(x - 2, y + 4, 0.7)
b += (f'<g transform="translate(18 22)" stroke="{RIM}" stroke-width="2.5" stroke-linejoin="round"><rect width="36" height="28" rx="4" fill="#f6e7c8"/>'
      f'<path d="M6 20 Q12 8 18 16 T30 8" fill="none" stroke="#c8642c" stroke-dasharray="3 3"/><circle cx="30" cy="8" r="3" fill="#e0483c" stroke="none"/></g>')
save("hub-portals", 150, 120, b, "First game: a glowing portal opens a world's map.")

# --- Level cards (440 x 240) -----------------------------------------------
def level(name, body, comment):
    save(name, 440, 240, body, comment)

# 1-1 walking
ox, oy = 150, 70
b = row([stone] * 5, 0, 0, ox, oy)[:]
b = row([stone] * 4, 0, 0, ox, oy) + finish(4, 0, ox, oy)
x0, y0 = iso(0, 0, ox, oy); x3, y3 = iso(3, 0, ox, oy)
b += raccoon(x0, y0 + 4) + dots(x0 + 24, y0 + 8, x3, y3, n=6) + finger(x3, y3, 0.8)
b += turn_button(36, 200, False) + turn_button(404, 200, True)
level("training-1-1", b, "Walking: tap a cell in line with the raccoon and it walks there; reach the glowing finish; "
      "the round arrows turn the camera to see round a corner.")

# 1-2 ghost cells and the lantern that makes them solid
ox, oy = 150, 64
b = stone(0, 0, ox, oy) + ghost(1, 0, ox, oy, "green") + ghost(2, 0, ox, oy, "green") + stone(3, 0, ox, oy)
b += ghost(1, 2, ox + 40, oy + 10, "red", solid=False) + ghost(2, 2, ox + 40, oy + 10, "red", solid=False)
x, y = iso(0, 0, ox, oy)
b += raccoon(x, y + 4, 1.0, lantern="green")
b += finger(80, 176, 0.7, ring=False) + arrow(100, 170, 150, 170, "#7a4a28", 5) + arrow(60, 170, 10, 170, "#7a4a28", 5)
level("training-1-2", b, "Ghost cells: solid only in the lantern's colour; a swipe or the amulet turns the lantern "
      "(green here: the green cells carry the raccoon, the red ones do not).")

# 1-3 the colours in turn, either way round
b = ""
cx, cy = 220, 118
for i, (c, a) in enumerate((("red", -90), ("green", 30), ("blue", 150))):
    px, py = cx + 52 * math.cos(math.radians(a)), cy + 52 * math.sin(math.radians(a))
    b += f'<circle cx="{px:.1f}" cy="{py:.1f}" r="22" fill="{GHOST[c][0]}" stroke="{GHOST[c][1]}" stroke-width="4"/>'
b += arrow(cx + 40, cy - 46, cx + 58, cy + 6, "#7a4a28", 5, curve=(cx + 68, cy - 34))
b += arrow(cx + 30, cy + 56, cx - 30, cy + 56, "#7a4a28", 5, curve=(cx, cy + 76))
b += arrow(cx - 58, cy + 6, cx - 40, cy - 46, "#7a4a28", 5, curve=(cx - 68, cy - 34))
b += finger(70, 176, 0.7, ring=False) + arrow(90, 170, 140, 170, "#7a4a28", 5)
b += finger(370, 176, 0.7, ring=False) + arrow(350, 170, 300, 170, "#c8642c", 5)
b += arrow(cx - 8, cy - 22, cx - 24, cy + 14, "#c8642c", 4, curve=(cx - 30, cy - 14))
b += arrow(cx - 10, cy + 26, cx + 18, cy + 14, "#c8642c", 4, curve=(cx + 6, cy + 30))
level("training-1-3", b, "The colours in turn: one swipe goes red, green, blue; the other goes back, red, blue, green.")

# 1-5 fireflies and sums
b = ""
def eq(y, a, c, s):
    return (f'<circle cx="70" cy="{y}" r="19" fill="{GHOST[a][0]}" stroke="{GHOST[a][1]}" stroke-width="4"/>'
            f'<text x="112" y="{y+11}" font-family="sans-serif" font-size="34" font-weight="bold" fill="{RIM}" text-anchor="middle">+</text>'
            + firefly(155, y, c, 1.1) +
            f'<text x="205" y="{y+11}" font-family="sans-serif" font-size="34" font-weight="bold" fill="{RIM}" text-anchor="middle">=</text>'
            f'<circle cx="252" cy="{y}" r="22" fill="{GHOST[s][0]}" stroke="{GHOST[s][1]}" stroke-width="4"/>')
b += eq(50, "red", "green", "yellow") + eq(120, "green", "blue", "cyan") + eq(190, "red", "blue", "magenta")
b += stone(0, 0, 360, 120) + raccoon(360, 124, 1.1, lantern="yellow") + firefly(382, 84, "green", 0.8)
level("training-1-5", b, "Fireflies: taken into the lantern they add their colour: red + green = yellow, green + blue = cyan, red + blue = magenta.")

# 1-8 trap ghost cells
ox, oy = 120, 70
b = stone(0, 0, ox, oy) + ghost(1, 0, ox, oy, "red") + stone(2, 0, ox, oy)
x, y = iso(2, 0, ox, oy)
b += raccoon(x, y + 4, 1.0, lantern="red")
x1, y1 = iso(1, 0, ox, oy)
b += arrow(x1 + 10, y1 - 30, x1 + 130, y1 - 40, "#7a4a28", 5, curve=(x1 + 70, y1 - 90))
b += ghost(1, 0, ox + 240, oy - 10, "blue")
level("training-1-8", b, "Trap cells: a ghost cell that changes its colour once you step off it.")

# 1-10 cookies and the exit grid
ox, oy = 120, 60
b = row([stone] * 4, 0, 0, ox, oy) + finish(4, 0, ox, oy)
for g in (1, 2):
    x, y = iso(g, 0, ox, oy); b += cookie(x, y - 10)
b += bars(4, 0, ox, oy)
x, y = iso(0, 0, ox, oy); b += raccoon(x, y + 4)
b += cookie(300, 196, 1.2) + cookie(330, 196, 1.2) + f'<text x="360" y="206" font-family="sans-serif" font-size="30" font-weight="bold" fill="{RIM}">= </text>'
b += f'<g transform="translate(380 176)"><rect width="36" height="36" rx="6" fill="#f6e7c8" stroke="{RIM}" stroke-width="3"/><path d="M8 26 L8 12 A10 10 0 0 1 28 12" fill="none" stroke="{RIM}" stroke-width="4"/></g>'
level("training-1-10", b, "Cookies: gather every one on the board and the exit grid opens.")

# 1-12 cracked wood
ox, oy = 130, 70
b = wood(0, 0, ox, oy)
x, y = iso(1, 0, ox, oy)
b += wood(1, 0, ox, oy) + f'<path d="M{x-20} {y-2} L{x-6} {y+4} L{x+2} {y-6} L{x+18} {y+2}" fill="none" stroke="{DARK}" stroke-width="3"/>'
b += wood(2, 0, ox, oy) + raccoon(*iso(2, 0, ox, oy), 1.0)
x3, y3 = iso(3, 0, ox + 30, oy + 30)
b += (f'<path d="M{x3-30} {y3-6} L{x3-10} {y3+6} L{x3-16} {y3+20} L{x3-34} {y3+8} Z" fill="#d9a868" stroke="{RIM}" stroke-width="2.5"/>'
      f'<path d="M{x3+4} {y3} L{x3+28} {y3-8} L{x3+30} {y3+12} L{x3+8} {y3+18} Z" fill="#bf8a50" stroke="{RIM}" stroke-width="2.5"/>'
      f'<path d="M{x3-12} {y3+30} L{x3+2} {y3+26} L{x3} {y3+38} Z" fill="#a8743e" stroke="{RIM}" stroke-width="2"/>')
for i in range(3):
    b += f'<circle cx="{330 + i*28}" cy="40" r="10" fill="{"#c8642c" if i < 2 else "#f6e7c8"}" stroke="{RIM}" stroke-width="2.5"/>'
level("training-1-12", b, "Cracked wood: it holds for a few crossings only; count your steps before it breaks.")

# 1-16 patrolling snails
ox, oy = 200, 40
ring = [(0, 0), (1, 0), (2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (0, 1)]
b = ""
for gx, gy in sorted(ring + [(1, 1)], key=lambda p: p[0] + p[1]):
    b += stone(gx, gy, ox, oy) if (gx, gy) != (1, 1) else ""
x, y = iso(2, 0, ox, oy); b += snail(x, y - 4, 0.8)
for (a, c) in ((ring[3], ring[4]), (ring[5], ring[6]), (ring[7], ring[0])):
    xa, ya = iso(*a, ox, oy); xc, yc = iso(*c, ox, oy)
    b += arrow(xa, ya - 2, xc, yc - 2, "#ffffff", 4)
b += raccoon(100, 170, 1.0)
level("training-1-16", b, "Snails patrol a loop: watch their route and slip past behind them.")

# 2-1 icy cells
ox, oy = 110, 66
b = snow(0, 0, ox, oy) + ice(1, 0, ox, oy) + ice(2, 0, ox, oy) + ice(3, 0, ox, oy) + snow(4, 0, ox, oy)
x1, y1 = iso(1, 0, ox, oy); x4, y4 = iso(4, 0, ox, oy)
b += arrow(x1 - 10, y1 + 2, x4 - 16, y4 - 6, "#3f8fc8", 6)
b += raccoon(*iso(2, 0, ox, oy), 1.0)
x, y = iso(2, 0, ox, oy)
b += f'<path d="M{x-40} {y-30} L{x-22} {y-21} M{x-44} {y-18} L{x-26} {y-9}" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
level("training-2-1", b, "Icy cells push you on in their own direction.")

# 2-3 switches and floor grids
ox, oy = 110, 70
b = snow(0, 0, ox, oy) + snow(1, 0, ox, oy) + switch(1, 0, ox, oy, pressed=True) + snow(2, 0, ox, oy) + snow(3, 0, ox, oy)
b += bars(2, 0, ox, oy, closed=False) + bars(3, 0, ox, oy, closed=True)
b += raccoon(*iso(0, 0, ox, oy), 0.95)
b += arrow(300, 190, 390, 190, "#7a4a28", 5) + arrow(390, 210, 300, 210, "#7a4a28", 5)
level("training-2-3", b, "A switch flips its floor grids: closed ones open, open ones close, at every step onto it.")

# 2-5 entry gates
ox, oy = 110, 70
b = snow(0, 0, ox, oy) + snow(1, 0, ox, oy) + bars(1, 0, ox, oy) + snow(2, 0, ox, oy) + switch(2, 0, ox, oy, pressed=True) + snow(3, 0, ox, oy)
b += raccoon(*iso(3, 0, ox, oy), 0.95)
x, y = iso(1, 0, ox, oy)
b += arrow(x, y - 80, x, y - 48, "#c8642c", 6)
level("training-2-5", b, "An entry gate drops shut behind you once you pass its switch: there is no way back.")

# 2-8 pits
ox, oy = 120, 70
def pit(gx, gy, ox, oy, open_):
    x, y = iso(gx, gy, ox, oy)
    c = cell(gx, gy, ox, oy, top="#eef4fb", left="#c6d4e2", right="#dbe6f0")
    if open_:
        c += f'<path d="M{x} {y-H2+4} L{x+W2-6} {y} L{x} {y+H2-4} L{x-W2+6} {y} Z" fill="#1c1a24"/>'
    else:
        c += f'<path d="M{x} {y-H2+4} L{x+W2-6} {y} L{x} {y+H2-4} L{x-W2+6} {y} Z" fill="#8a6a4a" stroke="{RIM}" stroke-width="2"/><path d="M{x-14} {y-7} L{x+14} {y+7}" stroke="{RIM}" stroke-width="2"/>'
    return c
b = snow(0, 0, ox, oy) + pit(1, 0, ox, oy, True) + snow(2, 0, ox, oy)
b += raccoon(*iso(0, 0, ox, oy), 0.95)
b += f'<g transform="translate(330 110)"><circle r="36" fill="#fff6e2" stroke="{RIM}" stroke-width="4"/><path d="M0 0 V-24 M0 0 L16 10" stroke="{RIM}" stroke-width="4" stroke-linecap="round"/></g>'
b += pit(0, 0, 290, 196, False)
level("training-2-8", b, "Pits open and close their doors to a steady beat: wait until they are shut, then cross.")

# 2-11 a following snail
ox, oy = 90, 60
b = row([snow] * 5, 0, 0, ox, oy)
xs, ys = iso(0, 0, ox, oy); xr, yr = iso(3, 0, ox, oy)
b += snail(xs, ys - 4, 0.8) + dots(xs + 30, ys + 2, xr - 24, yr, colour="#c8d88a", n=6) + raccoon(xr, yr + 4, 0.95)
b += arrow(xr + 20, yr + 20, xr + 90, yr + 56, "#7a4a28", 5)
level("training-2-11", b, "This snail follows you cell by cell: lead it the long way round.")

# 3-1 teleports
ox, oy = 80, 80
def tele(gx, gy, ox, oy):
    x, y = iso(gx, gy, ox, oy)
    return metal(gx, gy, ox, oy) + f'<ellipse cx="{x}" cy="{y}" rx="22" ry="11" fill="#9be0f0" stroke="#2890b0" stroke-width="3"/><ellipse cx="{x}" cy="{y}" rx="11" ry="5.5" fill="none" stroke="#2890b0" stroke-width="2.5"/>'
b = metal(0, 0, ox, oy) + tele(1, 0, ox, oy) + tele(1, 0, ox + 200, oy + 40) + metal(2, 0, ox + 200, oy + 40)
x1, y1 = iso(1, 0, ox, oy); x2, y2 = iso(1, 0, ox + 200, oy + 40)
b += f'<path d="M{x1} {y1-10} Q{(x1+x2)/2} {y1-110} {x2} {y2-14}" fill="none" stroke="#2890b0" stroke-width="4" stroke-dasharray="8 7"/>'
b += raccoon(x2, y2 + 4, 0.95)
level("training-3-1", b, "Teleports come in pairs: step onto one and you come out of the other.")

# 3-3 walkways
ox, oy = 110, 66
def walk(gx, gy, ox, oy, back=False):
    x, y = iso(gx, gy, ox, oy)
    d = -1 if back else 1
    ch = "".join(f'<path d="M{x - 14*d + i*10*d - 5*d} {y - 8 + i*5 + 2} L{x - 14*d + i*10*d + 3*d} {y - 4 + i*5 + 2 - 8} " fill="none"/>' for i in range(0))
    return metal(gx, gy, ox, oy) + (f'<path d="M{x-12*d} {y-6} L{x+2*d} {y+1} L{x-12*d} {y+8} M{x+2*d} {y-6} L{x+16*d} {y+1} L{x+2*d} {y+8}" fill="none" stroke="#f2b84b" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>')
b = metal(0, 0, ox, oy) + walk(1, 0, ox, oy) + walk(2, 0, ox, oy) + metal(3, 0, ox, oy) + metal(1, 1, ox, oy) + switch(1, 1, ox, oy)
b += raccoon(*iso(2, 0, ox, oy), 0.95)
b += walk(0, 0, 330, 170, back=True) + f'<text x="300" y="210" font-family="sans-serif" font-size="28" font-weight="bold" fill="{RIM}">↺</text>'
level("training-3-3", b, "Walkways carry you one cell along their belt; a walkway switch turns its belts round.")

# 3-6 oil
ox, oy = 100, 70
def oil(gx, gy, ox, oy):
    x, y = iso(gx, gy, ox, oy)
    return cell(gx, gy, ox, oy, top="#3a3644", left="#24212c", right="#2e2a38") + f'<ellipse cx="{x-6}" cy="{y-3}" rx="12" ry="4" fill="#8a88c8" opacity="0.7"/>'
b = metal(0, 0, ox, oy) + oil(1, 0, ox, oy) + oil(2, 0, ox, oy) + oil(3, 0, ox, oy) + metal(4, 0, ox, oy)
x4, y4 = iso(4, 0, ox, oy)
b += f'<path d="M{x4+W2} {y4} L{x4+W2} {y4-50} L{x4+W2-10} {y4-55} L{x4+W2-10} {y4-5}" fill="#8d8782" stroke="{RIM}" stroke-width="2.5"/>'
x1, y1 = iso(1, 0, ox, oy)
b += arrow(x1, y1 + 4, x4 - 8, y4 - 4, "#8a88c8", 6) + raccoon(*iso(2, 0, ox, oy), 0.95)
level("training-3-6", b, "On oil you keep sliding the way you were going, until something stops you.")

# 3-9 mirror cubes
ox, oy = 150, 90
def mirror(gx, gy, ox, oy, angle):
    x, y = iso(gx, gy, ox, oy)
    return metal(gx, gy, ox, oy) + f'<g transform="translate({x} {y-18}) rotate({angle})"><rect x="-3" y="-20" width="6" height="40" rx="2" fill="#dff4ff" stroke="#2890b0" stroke-width="2.5"/></g>'
b = mirror(0, 0, ox, oy, -30) + mirror(0, 0, ox + 170, oy, 60)
b += arrow(ox + 40, oy - 60, ox + 130, oy - 60, "#7a4a28", 5, curve=(ox + 85, oy - 100))
b += f'<text x="{ox + 62}" y="{oy - 108}" font-family="sans-serif" font-size="26" font-weight="bold" fill="{RIM}">90°</text>'
level("training-3-9", b, "Mirror cubes turn a quarter each time you step off them.")

# 3-13 castle gates
ox, oy = 110, 70
b = metal(0, 0, ox, oy) + metal(1, 0, ox, oy) + switch(1, 0, ox, oy) + metal(2, 0, ox, oy) + metal(3, 0, ox, oy)
x, y = iso(2, 0, ox, oy)
b += (f'<path d="M{x-W2+2} {y+2} L{x-W2+2} {y-60} Q{x} {y-86} {x+W2-2} {y-60} L{x+W2-2} {y+2}" fill="none" stroke="#8d8782" stroke-width="9"/>'
      + bars(2, 0, ox, oy, colour="#4a4650"))
b += raccoon(*iso(0, 0, ox, oy), 0.9) + snail(*iso(3, 0, ox, oy - 4), 0.7, flip=True)
xs, ys = iso(3, 0, ox, oy)
b += arrow(xs + 10, ys + 30, xs + 70, ys + 50, "#7a4a28", 4, curve=(xs + 50, ys + 20))
level("training-3-13", b, "Castle gates rise and fall with their switches; a closed gate turns snails back too.")

