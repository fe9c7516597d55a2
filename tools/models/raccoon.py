"""The raccoon's organic parts (see sdf.py), in the places of
assets/models/raccoon.model: each mesh is in its part's own space, around
the pivot the clips of assets/anim/hero.anim turn it about.

At a phone's size a raccoon is read from its face and its tail: a pointed
snout with a cream muzzle and a dark nose, the dark band across the eyes
under pale brows, wide cheek tufts, pointed ears with pale rims and dark
backs, and a bushy tail in warm and dark rings with a dark tip. The fur is
a warm cocoa brown, darker and redder than the grey stone, browner and
darker than the orange wood, far from snow, metal and every sky, and never
near the puzzle's red, green and blue.
"""

from sdf import Part, capsule, ellipsoid, round_cone

FUR = "#8c6b52"  # warm cocoa grey-brown
FUR_LIGHT = "#c2a98e"  # chest and cheeks
CREAM = "#f1e6d2"  # muzzle, brows, ear rims
MASK = "#2a211d"  # eye band, ear backs, paws, rings
RING = "#3e302a"


def torso():
    # Body space: the raccoon stands on y = 0 facing +z; the legs' hips are
    # at y = 0.16, the shoulders near y = 0.4, the neck rises to the head.
    p = Part("raccoon-torso", voxel=0.02)
    p.add(ellipsoid((0, 0.29, -0.03), (0.175, 0.165, 0.2), FUR))
    p.add(ellipsoid((0, 0.245, -0.1), (0.165, 0.135, 0.15), FUR), k=0.06)
    p.add(ellipsoid((0, 0.41, 0.05), (0.11, 0.08, 0.1), FUR), k=0.06)
    # A paler bib down the chest.
    p.add(ellipsoid((0, 0.31, 0.1), (0.11, 0.11, 0.08), FUR_LIGHT), k=0.04)
    return p


def head():
    # Head space: the neck turns it from its rest place 0 0.58 0.1 in Body.
    p = Part("raccoon-head", voxel=0.0145)
    p.add(ellipsoid((0, 0, 0), (0.165, 0.14, 0.15), FUR))
    # Cheek tufts, wide and a little pointed outward and down.
    for side in (-1, 1):
        p.add(round_cone((side * 0.08, -0.045, 0.03), (side * 0.205, -0.085, -0.02), 0.075, 0.022, FUR_LIGHT),
              k=0.045)
    # The pointed snout: cream, tapering to the nose.
    p.add(round_cone((0, -0.035, 0.09), (0, -0.05, 0.235), 0.078, 0.034, CREAM), k=0.05)
    # Pale brows over the mask.
    for side in (-1, 1):
        p.paint(ellipsoid((side * 0.075, 0.08, 0.12), (0.065, 0.03, 0.07)), CREAM, soft=0.008)
    # The bandit mask: a dark band over both eyes, dipping to the cheeks,
    # with the dark stripe down the middle of the brow.
    for side in (-1, 1):
        p.paint(ellipsoid((side * 0.075, 0.012, 0.12), (0.085, 0.05, 0.075)).turned((0, 0, side * -14),
                                                                                  (side * 0.075, 0.012, 0.12)),
                MASK, soft=0.006)
    p.paint(ellipsoid((0, 0.05, 0.15), (0.018, 0.07, 0.05)), MASK, soft=0.006)
    return p


def ear(side):
    # Ear space (side -1 the left ear, 1 the right): its root at 0.01 -0.055 0
    # toward the head's middle (where the clips turn it), the tip up and a
    # little out; the front faces +z.
    x = -side
    p = Part("raccoon-ear-" + ("left" if side < 0 else "right"), voxel=0.009)
    p.add(round_cone((0.01 * x, -0.04, 0), (-0.014 * x, 0.06, 0), 0.058, 0.013, CREAM, flatten=0.45))
    # A fur back inside the pale rim, and the dark-furred inside.
    p.paint(round_cone((0.01 * x, -0.045, -0.02), (-0.012 * x, 0.045, -0.02), 0.05, 0.008, flatten=0.6), FUR,
            soft=0.006)
    p.paint(round_cone((0.01 * x, -0.035, 0.02), (-0.01 * x, 0.035, 0.02), 0.036, 0.007, flatten=0.6), MASK,
            soft=0.005)
    return p


def tail():
    # Tail space: from its root (0 0.26 -0.24 in Body, turned 8 38 0 at
    # rest) back along -z, curving a little up; bushy in the middle.
    p = Part("raccoon-tail", voxel=0.017)
    spine = [(0.0, 0.0, 0.065), (-0.08, 0.012, 0.085), (-0.17, 0.03, 0.092), (-0.26, 0.055, 0.082),
             (-0.33, 0.08, 0.06), (-0.38, 0.1, 0.03)]
    for (z0, y0, r0), (z1, y1, r1) in zip(spine, spine[1:]):
        p.add(round_cone((0, y0, z0), (0, y1, z1), r0, r1, FUR), k=0.03)
    # Dark rings, and the dark tip.
    for z in (-0.09, -0.19, -0.285):
        p.paint(ellipsoid((0, 0.03 + 0.12 * (-z) ** 1.5, z), (0.2, 0.2, 0.03)), RING, soft=0.01)
    p.paint(ellipsoid((0, 0.1, -0.39), (0.2, 0.2, 0.05)), MASK, soft=0.01)
    return p


def leg():
    # Leg space: the part's middle at the hip's height less 0.08; the hip
    # 0.08 above, the paw on the floor 0.08 below, toes toward +z.
    p = Part("raccoon-leg", voxel=0.016)
    p.add(capsule((0, 0.07, 0), (0, -0.045, 0.005), 0.048, MASK))
    p.add(ellipsoid((0, -0.062, 0.018), (0.052, 0.024, 0.064), MASK), k=0.025)
    return p


def arm():
    # Arm space: along y, 0.2 long, the paw at -y.
    p = Part("raccoon-arm", voxel=0.015)
    p.add(round_cone((0, 0.075, 0), (0, -0.07, 0), 0.04, 0.034, MASK))
    p.add(ellipsoid((0, -0.085, 0.008), (0.04, 0.034, 0.042), MASK), k=0.025)
    return p


PARTS = [torso, head, lambda: ear(-1), lambda: ear(1), tail, leg, arm]
