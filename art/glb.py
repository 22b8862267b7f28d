"""A small low-poly modelling kit that writes glTF 2.0 binary files with the standard library.

Shapes are authored in the game's own space (left-handed: +X right, +Y up, +Z forward) and
mirrored into glTF's right-handed space on write (x negated, winding turned), which the
game's loader undoes. Every face is flat-shaded: its corners carry the face's normal and a
colour (COLOR_0), so one mesh holds many colours and a model needs no textures.

Node naming is a contract with the game's renderer: a node whose name starts with "Paint"
takes the drawing object's first material colour (a truck's paint per kind, a car being
painted), one starting with "Trim" its second; every other node keeps its own colours.
"""

import json
import math
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (0.0, 1.0, 0.0) if length < 1e-12 else (v[0] / length, v[1] / length, v[2] / length)


def _rotate(p, angles):
    """Euler angles in degrees, applied about X, then Y, then Z."""
    x, y, z = p
    ax, ay, az = (math.radians(a) for a in angles)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    return (x, y, z)


def _orient(mesh, centre=(0, 0, 0)):
    """Turns every triangle of a convex solid built round `centre` to face outward."""
    out = []
    for a, b, c, rgb in mesh.tris:
        n = _cross(_sub(b, a), _sub(c, a))
        mid = ((a[0] + b[0] + c[0]) / 3 - centre[0], (a[1] + b[1] + c[1]) / 3 - centre[1], (a[2] + b[2] + c[2]) / 3 - centre[2])
        out.append((a, b, c, rgb) if n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] >= 0 else (a, c, b, rgb))
    mesh.tris = out
    return mesh


class Mesh:
    """Flat-shaded triangles with a colour per face."""

    def __init__(self):
        self.tris = []  # (a, b, c, rgb)

    def triangles(self):
        return len(self.tris)

    def tri(self, a, b, c, rgb):
        self.tris.append((a, b, c, rgb))

    def poly(self, pts, rgb):
        """A convex polygon as a fan; the corners go round either way."""
        for i in range(1, len(pts) - 1):
            self.tri(pts[0], pts[i], pts[i + 1], rgb)

    def add(self, other, at=(0, 0, 0), angles=(0, 0, 0), scale=(1, 1, 1)):
        for a, b, c, rgb in other.tris:
            pts = []
            for p in (a, b, c):
                p = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
                p = _rotate(p, angles)
                pts.append((p[0] + at[0], p[1] + at[1], p[2] + at[2]))
            self.tri(pts[0], pts[1], pts[2], rgb)
        return self

    # -- solids: every one is centred on `at` unless it says otherwise --------------------

    def box(self, at, size, rgb, angles=(0, 0, 0), top=None):
        """A box; `top` (sx, sz) narrows or widens the top face (hoppers, roofs, hulls)."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        tx, tz = (hx, hz) if top is None else (top[0] / 2, top[1] / 2)
        c = [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz),
             (-tx, hy, -tz), (tx, hy, -tz), (tx, hy, tz), (-tx, hy, tz)]
        m = Mesh()
        for f in ((0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)):
            m.poly([c[i] for i in f], rgb)
        return self.add(_orient(m), at, angles)

    def prism(self, at, radius, length, rgb, sides=12, axis="y", cap_rgb=None, radius2=None, angles=(0, 0, 0)):
        """A cylinder (or frustum with `radius2` at the far end) of `sides` flat faces."""
        r2 = radius if radius2 is None else radius2
        ring0, ring1 = [], []
        for s in range(sides):
            a = 2 * math.pi * (s + 0.5) / sides
            ring0.append((radius * math.cos(a), -length / 2, radius * math.sin(a)))
            ring1.append((r2 * math.cos(a), length / 2, r2 * math.sin(a)))
        m = Mesh()
        for s in range(sides):
            t = (s + 1) % sides
            m.poly([ring0[s], ring0[t], ring1[t], ring1[s]], rgb)
        m.poly(ring0, cap_rgb or rgb)
        if r2 > 1e-6:
            m.poly(ring1, cap_rgb or rgb)
        turn = {"y": (0, 0, 0), "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
        inner = Mesh().add(_orient(m), angles=turn)
        return self.add(inner, at, angles)

    def ring(self, at, outer, inner, width, rgb, sides=14, axis="x", side_rgb=None):
        """A tyre: a thick ring about `axis`."""
        m = Mesh()
        hw = width / 2
        pts = lambda r, y: [(r * math.cos(2 * math.pi * (s + 0.5) / sides), y, r * math.sin(2 * math.pi * (s + 0.5) / sides))
                            for s in range(sides)]
        o0, o1, i0, i1 = pts(outer, -hw), pts(outer, hw), pts(inner, -hw), pts(inner, hw)
        for s in range(sides):
            t = (s + 1) % sides
            m.poly([o0[s], o0[t], o1[t], o1[s]], rgb)
            m.poly([i0[s], i1[s], i1[t], i0[t]], rgb)
            m.poly([o0[s], i0[s], i0[t], o0[t]], side_rgb or rgb)
            m.poly([o1[s], o1[t], i1[t], i1[s]], side_rgb or rgb)
        turn = {"y": (0, 0, 0), "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
        return self.add(Mesh().add(m, angles=turn), at)

    def sphere(self, at, radius, rgb, rings=6, sides=10, scale=(1, 1, 1)):
        m = Mesh()
        def p(r, s):
            e = -math.pi / 2 + math.pi * r / rings
            a = 2 * math.pi * s / sides
            return (radius * math.cos(e) * math.cos(a), radius * math.sin(e), radius * math.cos(e) * math.sin(a))
        for r in range(rings):
            for s in range(sides):
                a, b, c, d = p(r, s), p(r, s + 1), p(r + 1, s + 1), p(r + 1, s)
                if r > 0:
                    m.tri(a, b, c, rgb)
                if r < rings - 1:
                    m.tri(a, c, d, rgb)
        return self.add(_orient(m), at, scale=scale)


class Node:
    def __init__(self, name, mesh=None, at=(0, 0, 0), children=None):
        self.name, self.mesh, self.at, self.children = name, mesh, at, children or []


def write_glb(path, roots):
    """Writes the node trees `roots` as one scene into a .glb file; returns the triangle count."""
    nodes, meshes, accessors, views = [], [], [], []
    blob = bytearray()
    triangles = 0

    def push(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    def add_mesh(mesh):
        nonlocal triangles
        pos, nrm, col = [], [], []
        for a, b, c, rgb in mesh.tris:
            # Into glTF space: mirror x; the face keeps its outward side by turning the winding.
            a, b, c = ((-p[0], p[1], p[2]) for p in (a, b, c))
            a, b, c = a, c, b
            n = _norm(_cross(_sub(b, a), _sub(c, a)))
            for p in (a, b, c):
                pos.append(p)
                nrm.append(n)
                col.append((rgb[0], rgb[1], rgb[2], 1.0))
        triangles += len(mesh.tris)
        lo = [min(p[i] for p in pos) for i in range(3)]
        hi = [max(p[i] for p in pos) for i in range(3)]
        first = len(accessors)
        for data, kind, extra in ((pos, "VEC3", {"min": lo, "max": hi}), (nrm, "VEC3", {}), (col, "VEC4", {})):
            flat = [v for item in data for v in item]
            view = push(struct.pack("<%df" % len(flat), *flat), 34962)
            acc = {"bufferView": view, "componentType": 5126, "count": len(data), "type": kind}
            acc.update(extra)
            accessors.append(acc)
        meshes.append({"primitives": [{"attributes": {"POSITION": first, "NORMAL": first + 1, "COLOR_0": first + 2},
                                       "material": 0, "mode": 4}]})
        return len(meshes) - 1

    def add_node(node):
        index = len(nodes)
        entry = {"name": node.name}
        nodes.append(entry)
        if any(node.at):
            entry["translation"] = [-node.at[0], node.at[1], node.at[2]]
        if node.mesh is not None and node.mesh.tris:
            entry["mesh"] = add_mesh(node.mesh)
        kids = [add_node(c) for c in node.children]
        if kids:
            entry["children"] = kids
        return index

    scene_nodes = [add_node(r) for r in roots]
    doc = {
        "asset": {"version": "2.0", "generator": "forgeyard art/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": scene_nodes}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": "Palette", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                                    "metallicFactor": 0, "roughnessFactor": 1}}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    while len(blob) % 4:
        blob.append(0)
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))
    return triangles
