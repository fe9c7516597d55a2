#!/usr/bin/env python3
"""Draws the gallery's 22 archive pictures as SVG files (assets/ui/archive/).

Each picture illustrates its caption in the text table (ARCHIVE_p_i): the
archive's story in four books. They share a few motifs drawn here once (the
lantern, shelves, fireflies, the raccoon, the fox, the owl keeper, snails,
gears, snow) on a parchment ground with a dark-brown ink. The SVG files are
committed; the build rasterises them into the gallery's atlas. Run again
after changing a motif:

    tools/ui/draw-archive-pictures.py assets/ui/archive
"""
import math
import sys
from pathlib import Path

W, H = 200, 150
INK = "#4a2a14"
PAPER = "#f3e3c3"
WARM = "#ffb24a"
GLOW = "#ffd27a"


def frame(body, sky="#f3e3c3", ground="#d9b98a"):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            '<defs><radialGradient id="glow"><stop offset="0" stop-color="#ffe7a8" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#ffb24a" stop-opacity="0"/></radialGradient>'
            f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky}"/>'
            f'<stop offset="1" stop-color="{PAPER}"/></linearGradient></defs>\n'
            f'<rect width="{W}" height="{H}" fill="url(#sky)"/>\n'
            f'<rect y="112" width="{W}" height="38" fill="{ground}"/>\n'
            f'{body}\n'
            f'<rect x="2" y="2" width="{W-4}" height="{H-4}" rx="6" fill="none" stroke="{INK}" stroke-width="3"/>\n'
            '</svg>\n')


def glow(x, y, r):
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#glow)"/>'


def lantern(x, y, s=1.0, light=WARM):
    return (glow(x, y + 4 * s, 34 * s) +
            f'<g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="2.2" stroke-linejoin="round">'
            '<path d="M-6 -16 Q0 -26 6 -16" fill="none"/>'
            '<rect x="-9" y="-16" width="18" height="5" rx="2" fill="#8a5a2b"/>'
            f'<path d="M-8 -11 L8 -11 L10 12 L-10 12 Z" fill="{light}"/>'
            '<rect x="-11" y="12" width="22" height="5" rx="2" fill="#8a5a2b"/>'
            '<path d="M0 -6 Q4 0 0 6 Q-4 0 0 -6" fill="#fff3c4" stroke="none"/></g>')


def shelf(x, y, w=46, h=80, seed=0):
    books = []
    bx = x + 4
    colors = ["#a0522d", "#6b8e23", "#8b3a3a", "#4f6d8f", "#b8860b", "#7a4f8a"]
    for row in range(3):
        bx = x + 4
        ry = y + 6 + row * (h - 10) / 3
        k = seed + row
        while bx < x + w - 8:
            bw = 5 + (k * 7) % 5
            bh = (h - 10) / 3 - 6 - (k % 3) * 2
            books.append(f'<rect x="{bx:.1f}" y="{ry + (h - 10) / 3 - 4 - bh:.1f}" width="{bw}" height="{bh:.1f}" '
                         f'fill="{colors[k % len(colors)]}" stroke="{INK}" stroke-width="1"/>')
            bx += bw + 1
            k += 3
    planks = "".join(f'<line x1="{x}" y1="{y + 2 + row * (h - 10) / 3 + (h - 10) / 3:.1f}" x2="{x + w}" '
                     f'y2="{y + 2 + row * (h - 10) / 3 + (h - 10) / 3:.1f}" stroke="{INK}" stroke-width="2.5"/>'
                     for row in range(3))
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#c08a52" stroke="{INK}" stroke-width="2.5"/>' +
            "".join(books) + planks)


def fireflies(points, r=3):
    return "".join(glow(x, y, r * 4) + f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff0a0" stroke="{INK}" '
                   'stroke-width="0.8"/>' for x, y in points)


def raccoon(x, y, s=1.0, facing=1):
    return (f'<g transform="translate({x} {y}) scale({s * facing} {s})" stroke="{INK}" stroke-width="2" '
            'stroke-linejoin="round">'
            '<path d="M-14 0 Q-34 -6 -32 -22 Q-24 -14 -14 -12 Z" fill="#8d8d8d"/>'
            '<path d="M-30 -20 L-26 -16 M-24 -12 L-20 -9" stroke-width="3" stroke="#444"/>'
            '<ellipse cx="0" cy="-10" rx="15" ry="12" fill="#9a9a9a"/>'
            '<circle cx="4" cy="-30" r="12" fill="#a8a8a8"/>'
            '<path d="M-6 -40 L-3 -48 L2 -41 Z M8 -41 L12 -48 L15 -39 Z" fill="#8d8d8d"/>'
            '<path d="M-6 -31 Q4 -38 15 -31 Q4 -24 -6 -31 Z" fill="#3b3b3b"/>'
            '<circle cx="0" cy="-31" r="2" fill="#fff" stroke="none"/><circle cx="9" cy="-31" r="2" fill="#fff" stroke="none"/>'
            '<circle cx="15" cy="-26" r="2.4" fill="#222"/>'
            '<rect x="-9" y="-2" width="6" height="6" rx="2" fill="#777"/><rect x="4" y="-2" width="6" height="6" rx="2" fill="#777"/>'
            '</g>')


def fox(x, y, s=1.0, facing=1):
    return (f'<g transform="translate({x} {y}) scale({s * facing} {s})" stroke="{INK}" stroke-width="2" '
            'stroke-linejoin="round">'
            '<path d="M-14 -6 Q-40 -4 -38 -24 Q-28 -10 -14 -14 Z" fill="#e07a2e"/>'
            '<path d="M-38 -24 Q-36 -16 -30 -14 Q-36 -18 -38 -24" fill="#fff"/>'
            '<ellipse cx="0" cy="-10" rx="15" ry="10" fill="#e8843a"/>'
            '<path d="M4 -18 L-6 -44 L6 -32 L16 -44 L14 -20 Z" fill="#e8843a"/>'
            '<path d="M8 -26 Q22 -26 26 -22 Q16 -18 8 -20 Z" fill="#fff"/>'
            '<circle cx="26" cy="-22" r="2" fill="#222"/><circle cx="10" cy="-29" r="1.8" fill="#222"/>'
            '<rect x="-10" y="-2" width="5" height="6" fill="#3b2a20"/><rect x="5" y="-2" width="5" height="6" fill="#3b2a20"/>'
            '</g>')


def owl(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="2" stroke-linejoin="round">'
            '<ellipse cx="0" cy="-22" rx="18" ry="24" fill="#a47449"/>'
            '<ellipse cx="0" cy="-14" rx="11" ry="14" fill="#e9d2a8"/>'
            '<path d="M-16 -40 L-10 -52 L-4 -42 M4 -42 L10 -52 L16 -40" fill="#a47449"/>'
            '<circle cx="-7" cy="-34" r="6" fill="#fff6d8"/><circle cx="7" cy="-34" r="6" fill="#fff6d8"/>'
            '<circle cx="-7" cy="-34" r="2.6" fill="#222"/><circle cx="7" cy="-34" r="2.6" fill="#222"/>'
            '<path d="M-3 -28 L0 -23 L3 -28 Z" fill="#e0a030"/>'
            '<path d="M-6 0 L-6 4 M6 0 L6 4" stroke-width="3"/></g>')


def snail(x, y, s=1.0, shell="#c9874a", cookie=False):
    extra = ('<circle cx="-4" cy="-30" r="6" fill="#d9a05b"/><circle cx="-6" cy="-31" r="1" fill="#5a3a1a"/>'
             '<circle cx="-2" cy="-28" r="1" fill="#5a3a1a"/>') if cookie else ""
    return (f'<g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="2" stroke-linejoin="round">'
            '<path d="M-22 0 Q-24 -8 -10 -8 L18 -8 Q26 -8 26 -18 L30 -28 M22 -18 L20 -28" fill="#9fbf7a"/>'
            '<path d="M-22 0 L24 0 Q28 -4 24 -8 L-10 -8 Z" fill="#9fbf7a"/>'
            f'<circle cx="0" cy="-18" r="14" fill="{shell}"/>'
            '<path d="M0 -18 m-8 0 a8 8 0 1 1 8 8 a5 5 0 1 1 -5 -5" fill="none"/>'
            '<circle cx="30" cy="-29" r="2" fill="#222"/><circle cx="20" cy="-29" r="2" fill="#222"/>' + extra + '</g>')


def gear(x, y, r, teeth=8, fill="#c8a25a"):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.78
        pts.append(f"{x + rr * math.cos(a):.1f},{y + rr * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<circle cx="{x}" cy="{y}" r="{r * 0.3:.1f}" fill="{PAPER}" stroke="{INK}" stroke-width="2"/>')


def tree(x, y, s=1.0, color="#d2691e"):
    return (f'<g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="2">'
            '<rect x="-4" y="-26" width="8" height="26" fill="#7a4a22"/>'
            f'<circle cx="0" cy="-40" r="20" fill="{color}"/><circle cx="-12" cy="-30" r="12" fill="{color}"/>'
            f'<circle cx="12" cy="-30" r="12" fill="{color}"/></g>')


def cube(x, y, s, top, side, front):
    return (f'<g transform="translate({x} {y}) scale({s})" stroke="{INK}" stroke-width="2" stroke-linejoin="round">'
            f'<path d="M0 -20 L20 -10 L0 0 L-20 -10 Z" fill="{top}"/>'
            f'<path d="M-20 -10 L0 0 L0 22 L-20 12 Z" fill="{front}"/>'
            f'<path d="M20 -10 L0 0 L0 22 L20 12 Z" fill="{side}"/></g>')


def snowflakes(n, seed=1):
    out = []
    for i in range(n):
        x = (seed * 37 + i * 53) % 190 + 5
        y = (seed * 17 + i * 29) % 100 + 8
        out.append(f'<circle cx="{x}" cy="{y}" r="{1.5 + i % 2}" fill="#fff" stroke="#9ab" stroke-width="0.6"/>')
    return "".join(out)


def leaves(n, seed=2):
    out = []
    for i in range(n):
        x = (seed * 41 + i * 47) % 190 + 5
        y = 118 + (i * 13) % 24
        c = ["#d2691e", "#e8a23a", "#b5422b"][i % 3]
        out.append(f'<ellipse cx="{x}" cy="{y}" rx="5" ry="2.5" fill="{c}" stroke="{INK}" stroke-width="0.8" '
                   f'transform="rotate({(i * 40) % 180} {x} {y})"/>')
    return "".join(out)


def page(x, y, s=1.0, rot=0):
    return (f'<g transform="translate({x} {y}) rotate({rot}) scale({s})" stroke="{INK}" stroke-width="1.8">'
            f'<path d="M-14 -18 L12 -18 L14 18 L-12 18 Z" fill="#fff7e2"/>'
            '<path d="M-8 -10 L8 -10 M-8 -4 L8 -4 M-8 2 L6 2 M-8 8 L4 8" stroke-width="1.2"/></g>')


def ghost_cell(x, y, color):
    return (f'<g transform="translate({x} {y})" stroke="{INK}" stroke-width="2" stroke-linejoin="round" opacity="0.85">'
            f'<path d="M0 -14 L26 -2 L0 10 L-26 -2 Z" fill="{color}" fill-opacity="0.55" stroke-dasharray="4 3"/></g>')


def path_cells(y=118):
    return "".join(f'<path d="M{x} {y} l14 -6 l14 6 l-14 6 Z" fill="#c9a674" stroke="{INK}" stroke-width="1.5"/>'
                   for x in range(8, 200, 30))


PICTURES = {
    # Book 0: the first lantern
    "archive-0-0": lambda: frame('<rect x="20" y="30" width="160" height="82" fill="#e6d2ab" stroke="#4a2a14" stroke-width="2"/>' +
                                  '<path d="M20 30 L100 8 L180 30" fill="#d8c097" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  owl(70, 112, 1.0) + lantern(110, 84, 1.2), sky="#e8d4b0"),
    "archive-0-1": lambda: frame(shelf(10, 32, 44, 80, 1) + shelf(146, 32, 44, 80, 4) + shelf(60, 48, 34, 64, 7) +
                                  shelf(106, 48, 34, 64, 2) + lantern(100, 40, 1.0)),
    "archive-0-2": lambda: frame('<path d="M100 20 L100 50" stroke="#4a2a14" stroke-width="2.5"/>' + lantern(100, 70, 1.3) +
                                  fireflies([(40, 40), (60, 70), (150, 36), (165, 80), (130, 55), (30, 90)], 3),
                                  sky="#3b3150", ground="#5a4630"),
    # Book 1: the three worlds
    "archive-1-0": lambda: frame(tree(40, 112, 1.0) + tree(150, 114, 0.9, "#e8a23a") + tree(100, 112, 0.7, "#b5422b") +
                                  leaves(12), sky="#f6d9a8"),
    "archive-1-1": lambda: frame('<path d="M0 112 Q50 86 100 106 Q150 88 200 104 L200 150 L0 150 Z" fill="#ffffff" stroke="#4a2a14" stroke-width="2"/>' +
                                  snowflakes(24, 3), sky="#c7dcef", ground="#eef4fa"),
    "archive-1-2": lambda: frame('<path d="M0 120 L200 120" stroke="#9fc6e0" stroke-width="14"/>' + raccoon(90, 116, 0.9) +
                                  '<path d="M40 110 L64 110 M30 116 L56 116" stroke="#4a2a14" stroke-width="2" stroke-linecap="round"/>' +
                                  snowflakes(10, 5), sky="#c7dcef", ground="#dcecf6"),
    "archive-1-3": lambda: frame(gear(60, 66, 30) + gear(110, 50, 20, 6, "#d8b46a") + gear(140, 88, 26, 7, "#b98c48") +
                                  '<rect x="0" y="112" width="200" height="6" fill="#8a6a3a"/>', sky="#e9d3a6", ground="#b99563"),
    "archive-1-4": lambda: frame('<rect x="10" y="96" width="180" height="16" rx="8" fill="#8b8b8b" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  "".join(f'<circle cx="{x}" cy="104" r="5" fill="#cfcfcf" stroke="#4a2a14" stroke-width="1.5"/>' for x in range(22, 190, 24)) +
                                  '<rect x="40" y="70" width="26" height="26" fill="#c08a52" stroke="#4a2a14" stroke-width="2"/>' +
                                  '<rect x="120" y="66" width="30" height="30" fill="#b07a42" stroke="#4a2a14" stroke-width="2"/>' +
                                  '<path d="M150 60 L176 60 M166 52 L176 60 L166 68" fill="none" stroke="#4a2a14" stroke-width="2.5"/>'),
    "archive-1-5": lambda: frame(cube(60, 90, 1.3, "#b9a3ff", "#8a72d8", "#a08ae8") + cube(140, 90, 1.3, "#b9a3ff", "#8a72d8", "#a08ae8") +
                                  '<path d="M82 70 Q100 40 118 70" fill="none" stroke="#7a5ad8" stroke-width="2.5" stroke-dasharray="5 4"/>' +
                                  fireflies([(100, 46)], 2.5)),
    "archive-1-6": lambda: frame('<path d="M0 130 Q60 100 100 112 Q140 124 200 92" fill="none" stroke="#a0784a" stroke-width="14"/>' +
                                  tree(30, 112, 0.6) + '<path d="M90 112 L110 88 L130 112 Z" fill="#fff" stroke="#4a2a14" stroke-width="2"/>' +
                                  gear(170, 70, 16), sky="#f1dcb4"),
    # Book 2: friends of the archive
    "archive-2-0": lambda: frame(snail(100, 114, 1.3, cookie=True) + raccoon(170, 114, 0.7, -1), sky="#f4ddb0"),
    "archive-2-1": lambda: frame('<rect x="50" y="104" width="100" height="14" fill="#3a2a1a" stroke="#4a2a14" stroke-width="2"/>' +
                                  '<path d="M50 104 L30 80 M150 104 L170 80" stroke="#8a5a2b" stroke-width="6"/>' +
                                  '<circle cx="100" cy="40" r="18" fill="#fff7e2" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  '<path d="M100 40 L100 28 M100 40 L110 44" stroke="#4a2a14" stroke-width="2.5"/>' + snail(40, 112, 0.6)),
    "archive-2-2": lambda: frame('<circle cx="100" cy="96" r="22" fill="#fff" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  '<circle cx="100" cy="58" r="16" fill="#fff" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  '<circle cx="94" cy="54" r="2" fill="#222"/><circle cx="106" cy="54" r="2" fill="#222"/>' +
                                  '<path d="M92 63 Q100 70 108 63" fill="none" stroke="#222" stroke-width="2"/>' +
                                  '<path d="M100 58 L112 60 L100 62 Z" fill="#e8843a"/>' + owl(160, 114, 0.7) + snowflakes(12, 7),
                                  sky="#c7dcef", ground="#eef4fa"),
    "archive-2-3": lambda: frame('<rect x="0" y="0" width="200" height="150" fill="#3d6b8a" opacity="0.35"/>' +
                                  '<path d="M40 80 Q80 40 130 70 Q160 60 170 80 Q160 100 130 92 Q80 120 40 80 Z" fill="#5a7a8a" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  '<path d="M120 60 Q118 30 96 26" fill="none" stroke="#4a2a14" stroke-width="2"/>' + glow(96, 26, 22) +
                                  '<circle cx="96" cy="26" r="6" fill="#fff0a0" stroke="#4a2a14" stroke-width="1.5"/>' +
                                  '<circle cx="140" cy="74" r="4" fill="#fff"/><circle cx="141" cy="74" r="2" fill="#222"/>',
                                  sky="#9cc2d8", ground="#6d8f9f"),
    "archive-2-4": lambda: frame(shelf(10, 30, 46, 82, 3) + fox(110, 114, 0.8) + lantern(160, 90, 0.9) + page(84, 98, 0.7, -8)),
    "archive-2-5": lambda: frame(owl(70, 114, 1.0) + fox(135, 114, 0.9, -1) + lantern(100, 60, 0.8) +
                                  '<path d="M96 24 Q100 18 104 24 Q110 16 114 24 Q108 32 100 38 Q90 32 86 24 Q90 16 96 24" fill="#e06060" stroke="#4a2a14" stroke-width="1.5"/>'),
    # Book 3: hidden pages
    "archive-3-0": lambda: frame('<rect x="24" y="20" width="152" height="100" rx="4" fill="#fff3d6" stroke="#4a2a14" stroke-width="2.5" transform="rotate(-3 100 70)"/>' +
                                  '<path d="M40 100 Q70 60 100 80 T160 40" fill="none" stroke="#b5422b" stroke-width="2.5" stroke-dasharray="6 4"/>' +
                                  "".join(f'<rect x="{x}" y="{y}" width="12" height="16" fill="#8a5a2b" stroke="#4a2a14" stroke-width="1.5"/>' for x, y in ((34, 92), (94, 72), (154, 32))) +
                                  '<path d="M150 100 L166 84 M150 84 L166 100" stroke="#4a2a14" stroke-width="3"/>'),
    "archive-3-1": lambda: frame(cube(100, 80, 2.0, "#dfe9f2", "#9fb6c9", "#c3d6e6") +
                                  '<path d="M78 68 L90 62 L90 90 L78 96 Z" fill="#ffffff" opacity="0.8"/>' +
                                  '<path d="M20 40 L80 66 M180 40 L122 66" stroke="#ffd27a" stroke-width="3"/>'),
    "archive-3-2": lambda: frame(ghost_cell(50, 100, "#e04040") + ghost_cell(100, 100, "#40b040") + ghost_cell(150, 100, "#4060e0") +
                                  lantern(100, 50, 0.9, "#7fd07f") + '<path d="M92 88 L100 96 L112 80" fill="none" stroke="#2a7a2a" stroke-width="3"/>',
                                  sky="#e9dcc2"),
    "archive-3-3": lambda: frame(glow(100, 70, 70) + fireflies([(100, 70)], 9) +
                                  fireflies([(40, 40), (160, 50), (60, 110), (150, 104)], 2), sky="#2f2a44", ground="#463a2c"),
    "archive-3-4": lambda: frame('<rect x="36" y="18" width="128" height="108" fill="#fff7e2" stroke="#4a2a14" stroke-width="2.5"/>' +
                                  "".join(f'<circle cx="{x}" cy="{y}" r="11" fill="#d9a05b" stroke="#4a2a14" stroke-width="2"/>' for x, y in ((70, 56), (100, 50), (130, 58))) +
                                  '<path d="M52 84 L148 84 M52 96 L140 96 M52 108 L120 108" stroke="#4a2a14" stroke-width="1.5"/>' +
                                  '<path d="M150 30 q6 -8 0 -16 M160 32 q6 -8 0 -16" fill="none" stroke="#b08a5a" stroke-width="1.5"/>'),
    "archive-3-5": lambda: frame(owl(70, 114, 0.95) + raccoon(136, 114, 1.0, -1) + lantern(104, 74, 0.9) +
                                  fireflies([(40, 40), (170, 36)], 2)),
}


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/ui/archive")
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in PICTURES.items():
        (out / f"{name[len('archive-'):]}.svg").write_text(draw())


if __name__ == "__main__":
    main()
