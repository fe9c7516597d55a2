#!/usr/bin/python3
"""Rasterises the interface's big pictures (the training cards') one PNG each.

    render-pictures.py --out DIR --cache DIR [--zoom 2] SVG...

Pictures too big to share the sprite atlas (a page holding eighteen 440 x
240 cards would pass the 4096 pixels a phone's GPU is sure to take) are
loaded one at a time when shown. Each SVG becomes DIR/<name>.png at the
zoom (its own size times 2 by default: sharp on a phone's dense screen),
turned into a palette picture by pngquant when that is no worse to the eye.
Results are kept in the cache folder by a hash of each source and this
script, so other build trees of one run copy them.

Exits with the file and rsvg-convert's message when a source does not render.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys


def render(svg, out, zoom):
    result = subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--format", "png", "--output", out, svg],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"render-pictures: rsvg-convert failed on {svg}: {result.stderr.strip()}")
    # Flat, soft pictures keep their look in 256 colours at a fraction of the bytes.
    small = out + ".small"
    quantised = subprocess.run(["pngquant", "--quality", "85-100", "--speed", "3", "--strip", "--force",
                                "--output", small, out], capture_output=True, text=True)
    if quantised.returncode == 0 and os.path.getsize(small) < os.path.getsize(out):
        os.replace(small, out)
    elif os.path.exists(small):
        os.remove(small)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--zoom", type=float, default=2.0)
    parser.add_argument("svgs", nargs="+")
    args = parser.parse_args()
    own = open(__file__, "rb").read()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.cache, exist_ok=True)
    for svg in args.svgs:
        try:
            source = open(svg, "rb").read()
        except OSError as e:
            sys.exit(f"render-pictures: {svg}: {e}")
        digest = hashlib.sha256(own + b"\0" + str(args.zoom).encode() + b"\0" + source).hexdigest()[:20]
        name = os.path.splitext(os.path.basename(svg))[0] + ".png"
        cached = os.path.join(args.cache, digest + "-" + name)
        if not os.path.exists(cached):
            work = cached + ".part"
            render(svg, work, args.zoom)
            os.replace(work, cached)
        shutil.copyfile(cached, os.path.join(args.out, name))


if __name__ == "__main__":
    main()
