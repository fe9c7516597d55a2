#!/usr/bin/env python3
"""Makes the models' organic meshes (sdf.py, raccoon.py) for the build.

    make-meshes.py --out DIR --cache DIR

Writes DIR/NAME.mesh for every part of raccoon.py. The meshes are kept in
the cache folder by a hash of these scripts, so the other build trees of one
test run (asan, web) copy them instead of meshing them again.
"""

import argparse
import hashlib
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


def digest():
    h = hashlib.sha256()
    for name in ("make-meshes.py", "sdf.py", "raccoon.py"):
        with open(os.path.join(HERE, name), "rb") as f:
            h.update(name.encode() + b"\0" + f.read() + b"\0")
    return h.hexdigest()[:20]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    args = parser.parse_args()
    import raccoon

    cached = os.path.join(args.cache, digest())
    if not os.path.isdir(cached):
        work = cached + ".part"
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        for make in raccoon.PARTS:
            part = make()
            vertices, triangles = part.write(os.path.join(work, part.name + ".mesh"))
            print("%s: %d vertices, %d triangles" % (part.name, vertices, triangles))
        os.makedirs(args.cache, exist_ok=True)
        shutil.rmtree(cached, ignore_errors=True)
        os.replace(work, cached)
    os.makedirs(args.out, exist_ok=True)
    for name in sorted(os.listdir(cached)):
        shutil.copyfile(os.path.join(cached, name), os.path.join(args.out, name))


if __name__ == "__main__":
    main()
