#!/usr/bin/python3
"""Packs the interface's SVG sprites into one atlas per density.

    pack-atlas.py --manifest assets/ui/atlas.txt --out DIR --cache DIR

Reads the manifest (lines "sprite <name> <svg> <width> <height> [border l b r
t] [rotate deg] [mirror] [face <id>]", paths relative to the manifest), lays the sprites
on shelves with a gap between them, writes one SVG that holds them all (each
source nested in its place, its ids made unique) and has rsvg-convert
rasterise it at 1x and 2x, then pngquant turns each page into a palette
picture (kept in full colour where that would show). Writes <atlas>@1x.png, <atlas>@2x.png and
<atlas>.atlas (the description engine/ui/SpriteAtlas.h reads) to DIR.
Results are kept in the cache folder by a hash of the inputs. A source may
draw several variants of one picture (a portrait's expressions) as groups
with ids "face-<id>"; "face <id>" keeps that group (shown even if the source
hides it) and drops the other face groups, so each variant is one sprite.

Exits with "file:line: problem" on a malformed manifest line or an SVG that
does not parse, and with rsvg-convert's message when it fails.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
GAP = 2  # points between sprites, so filtering never bleeds a neighbour in
ATLAS_WIDTH = 1024


def parse_manifest(path):
    sprites = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{path}:{number}"
            if words[0] != "sprite" or len(words) < 5:
                sys.exit(f"{where}: wants 'sprite <name> <svg> <width> <height> ...'")
            name, svg = words[1], words[2]
            try:
                width, height = int(words[3]), int(words[4])
            except ValueError:
                sys.exit(f"{where}: width and height must be whole numbers")
            sprite = {"name": name, "svg": svg, "w": width, "h": height, "border": (0, 0, 0, 0), "rotate": 0,
                      "mirror": False}
            rest = words[5:]
            while rest:
                if rest[0] == "border" and len(rest) >= 5:
                    sprite["border"] = tuple(int(v) for v in rest[1:5])
                    rest = rest[5:]
                elif rest[0] == "rotate" and len(rest) >= 2:
                    sprite["rotate"] = int(rest[1])
                    rest = rest[2:]
                elif rest[0] == "mirror":
                    sprite["mirror"] = True
                    rest = rest[1:]
                elif rest[0] == "face" and len(rest) >= 2:
                    sprite["face"] = rest[1]
                    rest = rest[2:]
                else:
                    sys.exit(f"{where}: unknown '{rest[0]}' (border, rotate, mirror or face)")
            if name in seen:
                sys.exit(f"{where}: sprite '{name}' is given twice")
            seen.add(name)
            sprite["where"] = where
            sprites.append(sprite)
    return sprites


def shelf_pack(sprites):
    order = sorted(sprites, key=lambda s: (-s["h"], -s["w"], s["name"]))
    x = y = shelf = 0
    for s in order:
        if x + s["w"] > ATLAS_WIDTH:
            x, y, shelf = 0, y + shelf + GAP, 0
        s["x"], s["y"] = x, y
        x += s["w"] + GAP
        shelf = max(shelf, s["h"])
    height = y + shelf
    return ATLAS_WIDTH, (height + 3) // 4 * 4


def keep_face(root, sprite, path):
    """Keeps the group "face-<id>" of the sprite (shown) and drops the other faces."""
    wanted = "face-" + sprite["face"]
    found = False
    for parent in root.iter():
        for child in list(parent):
            element_id = child.get("id", "")
            if not element_id.startswith("face-"):
                continue
            if element_id == wanted:
                found = True
                child.attrib.pop("display", None)
                style = child.get("style")
                if style:
                    child.set("style", ";".join(p for p in style.split(";") if p.split(":")[0].strip() != "display"))
            else:
                parent.remove(child)
    if not found:
        sys.exit(f"{sprite['where']}: {path} has no group id=\"{wanted}\"")


def nested_svg(sprite, source_dir, index):
    path = os.path.join(source_dir, sprite["svg"])
    try:
        text = open(path, encoding="utf-8").read()
        root = ET.fromstring(text)
    except (OSError, ET.ParseError) as e:
        sys.exit(f"{sprite['where']}: {path}: {e}")
    if sprite.get("face"):
        keep_face(root, sprite, path)
    view = root.get("viewBox") or f"0 0 {root.get('width')} {root.get('height')}"
    inner = "".join(ET.tostring(child, encoding="unicode") for child in root)
    # Each source's ids (gradients, clip paths) get the sprite's prefix.
    prefix = f"s{index}-"
    inner = re.sub(r'\bid="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", inner)
    inner = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', inner)
    vx, vy, vw, vh = (float(v) for v in view.replace(",", " ").split())
    transform = ""
    if sprite["rotate"]:
        transform += f"rotate({sprite['rotate']} {vx + vw / 2} {vy + vh / 2}) "
    if sprite["mirror"]:
        transform += f"translate({2 * vx + vw} 0) scale(-1 1)"
    body = f'<g transform="{transform}">{inner}</g>' if transform else inner
    return (f'<svg x="{sprite["x"]}" y="{sprite["y"]}" width="{sprite["w"]}" height="{sprite["h"]}" '
            f'viewBox="{view}" preserveAspectRatio="none">{body}</svg>')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--name", default="ui")
    args = parser.parse_args()
    source_dir = os.path.dirname(os.path.abspath(args.manifest))
    sprites = parse_manifest(args.manifest)

    digest = hashlib.sha256()
    for path in [__file__, args.manifest] + sorted({os.path.join(source_dir, s["svg"]) for s in sprites}):
        try:
            with open(path, "rb") as f:
                digest.update(path.encode() + b"\0" + f.read())
        except OSError as e:
            sys.exit(f"pack-atlas: {path}: {e}")
    name = args.name
    cached = os.path.join(args.cache, digest.hexdigest()[:20])
    outputs = [f"{name}@1x.png", f"{name}@2x.png", f"{name}.atlas"]
    if not all(os.path.exists(os.path.join(cached, o)) for o in outputs):
        width, height = shelf_pack(sprites)
        work = cached + ".part"
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        parts = [nested_svg(s, source_dir, i) for i, s in enumerate(sprites)]
        sheet = os.path.join(work, f"{name}.svg")
        with open(sheet, "w", encoding="utf-8") as f:
            f.write(f'<svg xmlns="{SVG}" width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n')
            f.write("\n".join(parts))
            f.write("\n</svg>\n")
        for density in (1, 2):
            out = os.path.join(work, f"{name}@{density}x.png")
            result = subprocess.run(["rsvg-convert", "--zoom", str(density), "--format", "png", "--output", out, sheet],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                sys.exit(f"pack-atlas: rsvg-convert failed on {sheet}: {result.stderr.strip()}")
            # A palette of 256 colours holds these flat, soft pictures with no
            # visible loss at a quarter of the bytes (the phone's download);
            # a page that would lose more keeps its full colours.
            small = out + ".small"
            quantised = subprocess.run(["pngquant", "--quality", "85-100", "--speed", "3", "--strip", "--force",
                                        "--output", small, out], capture_output=True, text=True)
            if quantised.returncode == 0 and os.path.getsize(small) < os.path.getsize(out):
                os.replace(small, out)
            elif os.path.exists(small):
                os.remove(small)
        with open(os.path.join(work, f"{name}.atlas"), "w", encoding="utf-8") as f:
            f.write(f"# Made by tools/ui/pack-atlas.py from {os.path.relpath(args.manifest)}\n")
            f.write(f"atlas {name} {width} {height}\n")
            f.write(f"page 1 ui/{name}@1x.png\npage 2 ui/{name}@2x.png\n")
            for s in sorted(sprites, key=lambda s: s["name"]):
                line = f"sprite {s['name']} {s['x']} {s['y']} {s['w']} {s['h']}"
                if any(s["border"]):
                    line += " border " + " ".join(str(v) for v in s["border"])
                f.write(line + "\n")
        shutil.rmtree(cached, ignore_errors=True)
        os.rename(work, cached)
    os.makedirs(args.out, exist_ok=True)
    for o in outputs:
        shutil.copyfile(os.path.join(cached, o), os.path.join(args.out, o))


if __name__ == "__main__":
    main()
