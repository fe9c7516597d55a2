"""Organic model parts from blended shapes, meshed at build time.

A part is a list of primitive shapes (ellipsoids, round cones, capsules),
each with a colour, blended into one smooth surface by a smooth minimum of
their signed distances: where two shapes meet they melt together over a
width k, and their colours blend the same way. Paints then colour regions of
the surface (a mask, rings of a tail) without changing its shape. The
surface is meshed with marching cubes (scikit-image) on a grid of the part's
voxel size; normals come from the distance field's gradient, so the soft-toy
surfaces shade smoothly.

    head = Part("raccoon-head", voxel=0.01)
    head.add(ellipsoid((0, 0, 0), (0.17, 0.145, 0.15), FUR))
    head.add(round_cone((0, -0.04, 0.1), (0, -0.05, 0.27), 0.07, 0.03, CREAM), k=0.05)
    head.paint(ellipsoid((0, 0.02, 0.12), (0.16, 0.05, 0.08)), MASK, soft=0.01)
    head.write("out/raccoon-head.mesh")

The file format is the engine's (engine/render/MeshFile.h): "EWMESH01", the
vertex and index counts, per vertex position, normal and RGBA bytes, then
the triangles' indices.
"""

import struct

import numpy as np
from skimage import measure


def colour(hex_or_rgb):
    """'#rrggbb' or three floats in 0..1, as a numpy array of three floats."""
    if isinstance(hex_or_rgb, str):
        h = hex_or_rgb.lstrip("#")
        return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])
    return np.array(hex_or_rgb, dtype=float)


def rotation(degrees):
    """The engine's Euler order: roll about z, then pitch about x, then yaw about y."""
    x, y, z = np.radians(degrees)
    rx = np.array([[1, 0, 0], [0, np.cos(x), -np.sin(x)], [0, np.sin(x), np.cos(x)]])
    ry = np.array([[np.cos(y), 0, np.sin(y)], [0, 1, 0], [-np.sin(y), 0, np.cos(y)]])
    rz = np.array([[np.cos(z), -np.sin(z), 0], [np.sin(z), np.cos(z), 0], [0, 0, 1]])
    return ry @ rx @ rz


class Shape:
    """A signed distance (negative inside) over points of shape (N, 3)."""

    def __init__(self, distance, col=None):
        self.distance = distance
        self.col = None if col is None else colour(col)

    def turned(self, degrees, about=(0, 0, 0)):
        """The same shape turned by Euler degrees about a point."""
        r = rotation(degrees)
        centre = np.array(about, dtype=float)
        inner = self.distance
        return Shape(lambda p: inner((p - centre) @ r + centre), self.col)


def ellipsoid(centre, radii, col=None):
    c = np.array(centre, dtype=float)
    r = np.array(radii, dtype=float)

    def d(p):
        q = p - c
        k0 = np.linalg.norm(q / r, axis=1)
        k1 = np.linalg.norm(q / (r * r), axis=1)
        return k0 * (k0 - 1.0) / np.maximum(k1, 1e-9)

    return Shape(d, col)


def round_cone(a, b, ra, rb, col=None, flatten=1.0):
    """A cone between spheres of radius ra at a and rb at b, rounded at both
    ends; `flatten` below 1 squeezes it across z (an ear, a flat paw)."""
    a = np.array(a, dtype=float)
    b = np.array(b, dtype=float)
    ba = b - a
    l2 = ba @ ba
    rr = ra - rb
    a2 = l2 - rr * rr
    il2 = 1.0 / l2

    def d(p):
        q = p.copy()
        q[:, 2] = a[2] + (q[:, 2] - a[2]) / flatten
        pa = q - a
        y = pa @ ba
        z = y - l2
        x = pa * l2 - np.outer(y, ba)
        x2 = np.sum(x * x, axis=1)
        y2 = y * y * l2
        z2 = z * z * l2
        k = np.sign(rr) * rr * rr * x2
        out = (np.sqrt(x2 * a2 * il2) + y * rr) * il2 - ra
        out = np.where(np.sign(z) * a2 * z2 > k, np.sqrt(x2 + z2) * il2 - rb, out)
        out = np.where(np.sign(y) * a2 * y2 < k, np.sqrt(x2 + y2) * il2 - ra, out)
        return out * min(1.0, flatten)

    return Shape(d, col)


def capsule(a, b, r, col=None):
    return round_cone(a, b, r, r * 0.999, col)


class Part:
    def __init__(self, name, voxel):
        self.name = name
        self.voxel = voxel
        self.shapes = []  # (shape, k): blended in order
        self.paints = []  # (region, colour, soft)

    def add(self, shape, k=0.0):
        """Blends a shape into the part over a width k (0: a plain union)."""
        self.shapes.append((shape, k))
        return self

    def paint(self, region, col, soft=0.01):
        """Colours the surface inside a region, its edge soft over `soft`."""
        self.paints.append((region, colour(col), soft))
        return self

    def field(self, p):
        """Distance and colour of the blended shapes at points p."""
        first, _ = self.shapes[0]
        d = first.distance(p)
        col = np.tile(first.col, (len(p), 1))
        for shape, k in self.shapes[1:]:
            e = shape.distance(p)
            if k <= 0.0:
                h = (e < d).astype(float)
                d = np.minimum(d, e)
            else:
                h = np.clip(0.5 + 0.5 * (d - e) / k, 0.0, 1.0)
                d = d * (1.0 - h) + e * h - k * h * (1.0 - h)
            col = col * (1.0 - h)[:, None] + shape.col[None, :] * h[:, None]
        return d, col

    def mesh(self):
        """Vertices (N, 3), normals (N, 3), colours (N, 3) and triangles (M, 3)."""
        lo, hi = self.bounds()
        h = self.voxel
        axes = [np.arange(lo[i], hi[i] + h, h) for i in range(3)]
        grid = np.stack(np.meshgrid(*axes, indexing="ij"), axis=-1).reshape(-1, 3)
        d, _ = self.field(grid)
        volume = d.reshape(len(axes[0]), len(axes[1]), len(axes[2]))
        verts, faces, _, _ = measure.marching_cubes(volume, level=0.0, spacing=(h, h, h))
        verts = verts + lo
        normals = self.gradient(verts)
        # Counter-clockwise seen from outside: the faces' own normals agree
        # with the field's gradient.
        e1 = verts[faces[:, 1]] - verts[faces[:, 0]]
        e2 = verts[faces[:, 2]] - verts[faces[:, 0]]
        if np.sum(np.cross(e1, e2) * normals[faces[:, 0]]) < 0:
            faces = faces[:, ::-1]
        _, col = self.field(verts)
        for region, paint, soft in self.paints:
            inside = 1.0 - smoothstep(-soft, soft, region.distance(verts))
            col = col * (1.0 - inside)[:, None] + paint[None, :] * inside[:, None]
        return verts, normals, col, faces

    def gradient(self, p, eps=1e-3):
        g = np.zeros_like(p)
        for i in range(3):
            o = np.zeros(3)
            o[i] = eps
            g[:, i] = self.field(p + o)[0] - self.field(p - o)[0]
        return g / np.maximum(np.linalg.norm(g, axis=1, keepdims=True), 1e-12)

    def bounds(self):
        """A box around the surface, found on a coarse grid."""
        lo = np.full(3, -0.8)
        hi = np.full(3, 0.8)
        step = 0.02
        axes = [np.arange(lo[i], hi[i] + step, step) for i in range(3)]
        grid = np.stack(np.meshgrid(*axes, indexing="ij"), axis=-1).reshape(-1, 3)
        d, _ = self.field(grid)
        inside = grid[d < step]
        if len(inside) == 0:
            raise ValueError(self.name + ": the shapes have no inside")
        return inside.min(axis=0) - 2 * step, inside.max(axis=0) + 2 * step

    def write(self, path):
        verts, normals, col, faces = self.mesh()
        rgba = np.clip(np.round(col * 255.0), 0, 255).astype(np.uint8)
        with open(path, "wb") as out:
            out.write(b"EWMESH01")
            out.write(struct.pack("<II", len(verts), faces.size))
            for v, n, c in zip(verts.astype("<f4"), normals.astype("<f4"), rgba):
                out.write(v.tobytes() + n.tobytes() + bytes((c[0], c[1], c[2], 255)))
            out.write(faces.astype("<u4").tobytes())
        return len(verts), len(faces)


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)
