#!/usr/bin/env python3
"""Lays world 1's forest dressing round a level's board.

    tools/forest-dressing.py assets/levels/Level-1-15.level [--write]

Reads the board's cells (every map layer, and every placed cell, grid or
finish), then walks the board's far sides (+x and +z, which the opening view
looks toward, so nothing stands between the camera and the cells) and lays
autumn trees and firs a little way out with mossy stones and leaf drifts
nearer the edge, each clear of every cell. The numbers come from a generator
seeded by the level's name, so the same board gets the same forest. It prints
the `object Forest` block; --write puts it in the level in place of the one
there (the lines from "# The forest around the board" to the last line of the
block). Nothing in it has a collider or a puzzle colour (see the prefabs).
"""
import random
import re
import sys

CELL_PLACE = re.compile(r"^\s*place\s+(\w*(?:Cell|Grid)\w*)\s+(?:@\S+\s+)?(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)")


def board_cells(lines):
    cells = set()
    layer_origin = None
    rows = []

    def flush():
        if layer_origin is None:
            return
        ox, oz = layer_origin
        for i, row in enumerate(reversed(rows)):
            for j, ch in enumerate(row):
                if ch not in ". ":
                    cells.add((ox + j, oz + i))

    for line in lines:
        m = re.match(r"^map\s+-?\d+(?:\s+origin\s+(-?\d+)\s+(-?\d+))?", line)
        if m:
            flush()
            layer_origin = (int(m.group(1) or 0), int(m.group(2) or 0))
            rows = []
            continue
        if layer_origin is not None and line.startswith("    ") and not line.strip().startswith(("place", "#")):
            rows.append(line[4:].rstrip("\n"))
            continue
        if layer_origin is not None:
            flush()
            layer_origin = None
        m = CELL_PLACE.match(line)
        if m:
            cells.add((round(float(m.group(2))), round(float(m.group(4)))))
    flush()
    return cells


def clear_of(cells, x, z, gap):
    return all(max(abs(x - cx), abs(z - cz)) >= gap for cx, cz in cells)


def dressing(name, cells):
    rng = random.Random(name)
    min_x = min(c[0] for c in cells)
    max_x = max(c[0] for c in cells)
    min_z = min(c[1] for c in cells)
    max_z = max(c[1] for c in cells)
    spots = []
    # Along the far (+z) side, from the near-left corner to the far-right one,
    # then down the right (+x) side.
    x = min_x - 0.5
    while x <= max_x + 1.0:
        spots.append(("z", x))
        x += 1.3
    z = max_z + 0.5
    while z >= min_z - 1.0:
        spots.append(("x", z))
        z -= 1.3
    placed = []
    for i, (side, along) in enumerate(spots):
        tree = i % 2 == 0
        out = rng.uniform(1.7, 2.1) if tree else rng.uniform(1.2, 1.35)
        jitter = rng.uniform(-0.25, 0.25)
        if side == "z":
            px, pz = along + jitter, max_z + out
        else:
            px, pz = max_x + out, along + jitter
        # Irregular boards: step further out until clear of every cell.
        gap = 1.5 if tree else 1.15
        for _ in range(6):
            if clear_of(cells, px, pz, gap):
                break
            if side == "z":
                pz += 0.5
            else:
                px += 0.5
        if tree:
            kind = "ForestFir" if rng.random() < 0.3 else "ForestOak"
            y = rng.uniform(-0.05, 0.15)
            scale = rng.uniform(0.8, 1.0)
        else:
            kind = "ForestRocks" if rng.random() < 0.55 else "ForestLitter"
            y = rng.uniform(0.26, 0.36) if kind == "ForestRocks" else rng.uniform(0.32, 0.42)
            scale = rng.uniform(0.6, 0.8)
        px, pz = round(px * 2) / 2, round(pz * 2) / 2
        if any(abs(px - qx) < 0.9 and abs(pz - qz) < 0.9 for _, qx, qz, *_ in placed):
            continue
        placed.append((kind, px, pz, y, rng.randrange(360), scale))
    out = [
        "# The forest around the board: autumn trees on the far sides, mossy stones",
        "# and drifts of leaves along their edges, clear of every cell (no",
        "# colliders: nothing here is walkable or in the way of a tap).",
        "object Forest",
    ]
    for kind, px, pz, y, yaw, scale in sorted(placed):
        out.append(f"    place {kind} {px:g} {y:.2f} {pz:g} yaw={yaw} scale={scale:.2f}")
    return out


def main():
    path = sys.argv[1]
    lines = open(path).read().split("\n")
    name = path.rsplit("/", 1)[-1]
    block = dressing(name, board_cells(lines))
    if "--write" not in sys.argv:
        print("\n".join(block))
        return
    start = next(i for i, l in enumerate(lines) if l.startswith("# The forest around the board"))
    end = start
    while end < len(lines) and (lines[end].startswith("#") and end < start + 6 or
                                re.match(r"^\s*place Forest|^object Forest", lines[end])):
        end += 1
    lines[start:end] = block
    open(path, "w").write("\n".join(lines))


if __name__ == "__main__":
    main()
