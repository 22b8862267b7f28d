#!/usr/bin/env python3
"""Authors the game's default models into data/models/*.glb (run by `./dev art`).

Each model is built at the size of the box its object occupies in the game's content, so
that the game fits it into that box without visible stretching and what is drawn covers
what is tapped. Units are metres; +Z is an object's front, +Y up.
"""

import math
import os
import sys

from glb import Mesh, Node, _orient, write_glb

# One palette for the whole game: warm industrial colours over a soft green land.
ORANGE = (0.93, 0.55, 0.13)
ORANGE_DARK = (0.72, 0.38, 0.10)
YELLOW = (0.96, 0.78, 0.18)
STEEL = (0.62, 0.65, 0.68)
STEEL_DARK = (0.36, 0.38, 0.42)
RUBBER = (0.13, 0.13, 0.15)
RIM = (0.78, 0.79, 0.80)
GLASS = (0.30, 0.48, 0.62)
WHITE = (0.95, 0.95, 0.93)
PAINT = (0.96, 0.96, 0.96)  # tinted by the object's material at run time
BRICK = (0.66, 0.30, 0.22)
BRICK_DARK = (0.48, 0.20, 0.16)
ROOF = (0.34, 0.36, 0.40)
CONCRETE = (0.70, 0.69, 0.65)
WOOD = (0.55, 0.38, 0.22)
RUST = (0.55, 0.30, 0.18)
RED = (0.80, 0.18, 0.14)
BLUE = (0.20, 0.42, 0.75)
LEAF = (0.30, 0.55, 0.25)
LEAF_DARK = (0.22, 0.42, 0.20)
LAMP = (1.0, 0.92, 0.65)
HULL_RED = (0.62, 0.14, 0.12)
GOLD = (0.98, 0.76, 0.16)
GOLD_DARK = (0.78, 0.55, 0.08)

MODELS = {}


def model(fn):
    MODELS[fn.__name__] = fn
    return fn


def wheel(name, at, radius, width):
    m = Mesh()
    m.ring((0, 0, 0), radius, radius * 0.45, width, RUBBER, sides=12, axis="x")
    m.prism((0, 0, 0), radius * 0.5, width * 0.8, RIM, sides=8, axis="x")
    m.box((0, 0, 0), (width * 0.9, radius * 0.18, radius * 0.9), STEEL_DARK)  # spokes read the turn
    return Node(name, m, at)


def _slab(m, pts, z0, z1, rgb, side_rgb=None):
    """A convex polygon `pts` (x, y) extruded from z0 to z1: one closed, outward-wound shell."""
    s = Mesh()
    s.poly([(x, y, z0) for x, y in pts], rgb)
    s.poly([(x, y, z1) for x, y in pts], rgb)
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        s.poly([(ax, ay, z0), (bx, by, z0), (bx, by, z1), (ax, ay, z1)], side_rgb or rgb)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    m.add(_orient(s, (cx, cy, (z0 + z1) / 2)))


def _arc(m, centre, r0, r1, a0, a1, steps, z0, z1, rgb, side_rgb=None):
    """A thick arc of a ring from angle a0 to a1 (degrees), one convex slab per step."""
    for k in range(steps):
        t0 = math.radians(a0 + (a1 - a0) * k / steps)
        t1 = math.radians(a0 + (a1 - a0) * (k + 1) / steps)
        pts = [(centre[0] + r * math.cos(t), centre[1] + r * math.sin(t)) for r, t in ((r0, t0), (r1, t0), (r1, t1), (r0, t1))]
        _slab(m, pts, z0, z1, rgb, side_rgb)


def _dollar(m, z0, z1, rgb, side_rgb=None, at=(0, 0), size=1.0):
    """An extruded "$", 1.0 high and 0.62 wide at size 1, centred on `at`, facing -Z and +Z."""
    x0, y0 = at
    r0, r1 = 0.145 * size, 0.245 * size
    up, down = (x0, y0 + 0.2 * size), (x0, y0 - 0.2 * size)
    # The S: the upper bowl from its open end at the upper right over the top and down the
    # left to the waist; the lower bowl from the waist round the right to the lower left.
    _arc(m, up, r0, r1, 25, 270, 8, z0, z1, rgb, side_rgb)
    _arc(m, down, r0, r1, 90, -155, 8, z0, z1, rgb, side_rgb)
    # The stroke through it, showing above and below the S.
    w = 0.05 * size
    for lo, hi in ((0.43, 0.52), (-0.52, -0.43)):
        _slab(m, [(x0 - w, y0 + lo * size), (x0 + w, y0 + lo * size), (x0 + w, y0 + hi * size), (x0 - w, y0 + hi * size)],
              z0, z1, rgb, side_rgb)


# ---- tap plots ----------------------------------------------------------------------------
# Each tappable machine or area stands in a plot the size of its tap box: a floor over the
# box's whole footprint and a back wall (or hall) of its full height, open at the front and
# top so the machines inside show. Seen from the viewing point every ray into the box meets
# the floor or the back, so what is drawn and what is tapped cover the same pixels.

def _plot_floor(m, w, h, d, rgb, edge=YELLOW):
    y = -h / 2 + 0.05
    m.box((0, y, 0), (w, 0.1, d), rgb)
    for x in (-w / 2 + 0.15, w / 2 - 0.15):
        m.box((x, y + 0.06, 0), (0.3, 0.02, d), edge)
    m.box((0, y + 0.06, -d / 2 + 0.15), (w, 0.02, 0.3), edge)


def _ribbed_wall(m, at, w, h, rgb, rib_rgb, ribs):
    m.box(at, (w, h, 0.3), rgb)
    for k in range(ribs):
        x = -w / 2 + w * (k + 0.5) / ribs
        m.box((at[0] + x, at[1], at[2] - 0.17), (0.12, h, 0.05), rib_rgb)


@model
def crusher_bay():
    """8 x 6 x 14: the crusher line's bay, a concrete floor under a steel frame and back wall."""
    w, h, d = 8.0, 6.0, 14.0
    m = Mesh()
    _plot_floor(m, w, h, d, CONCRETE)
    _ribbed_wall(m, (0, 0, d / 2 - 0.15), w, h, STEEL, STEEL_DARK, 10)
    m.box((0, h / 2 - 0.3, d / 2 - 0.5), (w, 0.6, 0.6), ORANGE_DARK)  # the crane rail on top
    for x in (-w / 2 + 0.15, w / 2 - 0.15):
        m.box((x, 0, -d / 2 + 0.15), (0.3, h, 0.3), ORANGE)  # front posts
        m.box((x, h / 2 - 0.15, 0), (0.3, 0.3, d), ORANGE)  # side beams
        m.box((x, -h / 2 + 0.6, 0), (0.1, 0.8, d), STEEL_DARK)  # low side guard
    return [Node("Bay", m)]


# The hall's side walls step down toward the viewing point, so the line stays in sight.
HALL_STEPS = ((-22, -16, 1.2), (-16, -10, 1.6), (-10, -4, 3.0), (-4, 2, 4.6), (2, 8, 6.4), (8, 22, 8.0))
CORRUGATED = (0.55, 0.58, 0.62)


def _hall_side(m, x, outward):
    """One long wall at `x`: brick plinth, steel cladding stepping down toward the front, a
    band of windows where it stands tall, and a column at every step."""
    w, h = 16.0, 8.0
    for z0, z1, top in HALL_STEPS:
        zc, length = (z0 + z1) / 2, z1 - z0
        plinth = min(top, 1.2)
        m.box((x, -h / 2 + plinth / 2, zc), (0.3, plinth, length), BRICK)
        if top > plinth:
            m.box((x, -h / 2 + (plinth + top) / 2, zc), (0.24, top - plinth, length), CORRUGATED)
            m.box((x + outward * 0.13, -h / 2 + plinth + 0.15, zc), (0.04, 0.3, length), STEEL)  # a rail outside
        if top >= 4.6:
            for k in range(int(length // 3)):
                zw = z0 + 1.5 + 3 * k
                m.box((x + outward * 0.02, -h / 2 + top - 1.6, zw), (0.3, 1.3, 2.2), STEEL_DARK)
                m.box((x + outward * 0.03, -h / 2 + top - 1.6, zw), (0.3, 1.1, 2.0), GLASS)
        if top < h:
            m.box((x, -h / 2 + top + 0.1, zc), (0.4, 0.2, length), STEEL_DARK)  # the cap on top
        m.box((x, -h / 2 + top / 2, z0 + 0.2), (0.4, top, 0.4), STEEL_DARK)  # a column
    m.box((x, 0, d_hall() / 2 - 0.2), (0.4, h, 0.4), STEEL_DARK)


def d_hall():
    return 44.0


@model
def factory_hall():
    """16 x 8 x 44: the car factory's hall. A brick far wall with windows and the door the
    cars leave by; long walls that step down toward the front; roof beams across the top and
    a roof over the back of each side bay, open over the line."""
    w, h, d = 16.0, 8.0, d_hall()
    m = Mesh()
    # No floor of its own: the factory's floor lies a little lower, level with the belts' tops.
    door_w, door_h = 3.6, 3.6
    zf = d / 2 - 0.15
    for x0, x1 in ((-w / 2, -door_w / 2), (door_w / 2, w / 2)):
        m.box(((x0 + x1) / 2, 0, zf), (x1 - x0, h, 0.3), BRICK)
    m.box((0, door_h / 2, zf), (door_w, h - door_h, 0.3), BRICK)  # over the door
    for x in (-door_w / 2 - 0.1, door_w / 2 + 0.1):  # the door's frame
        m.box((x, -h / 2 + door_h / 2, zf - 0.2), (0.2, door_h, 0.2), YELLOW)
    m.box((0, -h / 2 + door_h + 0.1, zf - 0.2), (door_w + 0.4, 0.2, 0.2), YELLOW)
    m.box((0, -h / 2 + door_h + 0.45, zf - 0.3), (door_w, 0.5, 0.3), STEEL_DARK)  # the rolled-up shutter
    for x in (-5.4, 5.4):
        m.box((x, 0.6, zf - 0.17), (3.0, 2.6, 0.05), STEEL_DARK)
        m.box((x, 0.6, zf - 0.2), (2.7, 2.3, 0.05), GLASS)
        m.box((x, 0.6, zf - 0.23), (0.08, 2.3, 0.05), STEEL_DARK)
    m.box((0, h / 2 - 0.2, zf - 0.15), (w, 0.4, 0.6), ROOF)
    _hall_side(m, -w / 2 + 0.2, -1)
    _hall_side(m, w / 2 - 0.2, 1)
    roof = Mesh()
    for z in range(-9, 22, 6):  # beams across the top, between the robot pairs as seen from the front
        roof.box((0, h / 2 - 0.15, z), (w, 0.3, 0.25), STEEL_DARK)
        for x in (-6, -3, 3, 6):
            roof.box((x, h / 2 - 0.45, z), (0.12, 0.6, 0.12), STEEL_DARK)
    for side in (-1, 1):  # the side bays' roofs over the back, cut away over the line
        roof.box((side * 6.5, h / 2 - 0.05, 12), (3.0, 0.1, 20.0), ROOF)
        for k in range(7):
            roof.box((side * 6.5, h / 2 - 0.06, 3 + 3 * k), (3.0, 0.1, 0.12), STEEL_DARK)
        roof.box((side * 5.0, h / 2 - 0.15, 12), (0.2, 0.3, 20.0), YELLOW)  # the cut edge
    return [Node("Hall", m), Node("Roof", roof)]


@model
def hall_roof():
    """The hall's roof trusses over the line, drawn above the hall (its eaves on the hall's top
    beams, its middle 16 m along the line from the factory's origin): pitched top chords on
    posts, purlins over the side bays, and the ceiling fan's hanger from the third truss's apex."""
    m = Mesh()
    rise, half = 2.4, 8.0
    slope = math.degrees(math.atan2(rise, half))
    for z in (-15, -9, -3, 3, 9, 15):
        for side in (-1, 1):
            m.box((side * half / 2, 0, z), (math.hypot(half, rise), 0.22, 0.22), STEEL_DARK,
                  angles=(0, 0, -side * slope))
            for k in (0.3, 0.6):  # posts from the eaves' beam up to the chord
                y = -rise / 2 + rise * k
                m.box((side * half * (1 - k), (y - rise / 2) / 2, z), (0.1, y + rise / 2, 0.1), STEEL)
    for side in (-1, 1):  # purlins, clear of the line
        m.box((side * 4, -0.02, 0), (0.15, 0.15, 30.4), STEEL)
    m.prism((0, 0.55, -3), 0.04, 1.1, STEEL_DARK, sides=6)  # the fan's hanger down to its canopy
    m.box((0, 1.0, -3), (0.3, 0.2, 0.3), STEEL_DARK, top=(0.2, 0.2))
    return [Node("Trusses", m)]


ASPHALT = (0.24, 0.25, 0.28)


def _road_band(m, y, w, z0, z1):
    """The yard's truck road carried across a plot: asphalt from z0 to z1 with its dashes."""
    m.box((0, y, (z0 + z1) / 2), (w, 0.02, z1 - z0), ASPHALT)
    for x in range(-6, 8, 4):
        m.box((x, y + 0.012, (z0 + z1) / 2), (1.6, 0.01, 0.2), (0.92, 0.88, 0.62))


@model
def powerhouse_plot():
    """16 x 10 x 16: the power house's yard. The trucks' roads cross it (their routes are
    fixed by the balance: local z -8..-4 and 4..8): the front one over the paving, the back
    one under a pipe bridge that hangs from the tall back wall behind the building."""
    w, h, d = 16.0, 10.0, 16.0
    m = Mesh()
    _plot_floor(m, w, h, d, CONCRETE)
    _road_band(m, -h / 2 + 0.12, w, -8.0, -4.0)
    _road_band(m, -h / 2 + 0.12, w, 4.0, 8.0)
    wall = Mesh()
    wall.box((0, -0.3, 3.25), (w, h - 0.6, 1.5), BRICK_DARK)
    wall.box((0, h / 2 - 0.3, 3.25), (w + 0.2, 0.6, 1.7), ROOF)
    for x in range(-6, 8, 3):
        wall.box((x, 2.2, 2.47), (1.4, 2.0, 0.05), GLASS)
    pipes = Mesh()
    pipes.box((0, 0.75, 6.0), (w, 0.5, 4.0), STEEL_DARK)  # the bridge's deck, 5.5 m up
    pipes.box((0, h / 2 - 0.15, 6.0), (w, 0.3, 4.0), STEEL)  # its cover
    for k, z in enumerate((4.4, 5.2, 6.0, 6.8, 7.6)):
        pipes.prism((0, 1.35 + 0.35 * (k % 2), z), 0.3, w, (RED, STEEL, YELLOW, STEEL, BLUE)[k], sides=8, axis="x")
    for z in (4.1, 7.9):
        pipes.box((0, 3.0, z), (w, 3.8, 0.12), (0.52, 0.54, 0.58))  # the bridge's side sheets
    for x in (-w / 2 + 0.2, w / 2 - 0.2):
        m.box((x, -h / 2 + 0.6, -0.75), (0.2, 1.0, 6.5), STEEL_DARK)  # fences beside the building
    return [Node("Plot", m), Node("BackWall", wall), Node("PipeBridge", pipes)]


def _slipway(water_w, side_rgb):
    """16 x 10 x 16 over a channel `water_w` wide: quays both sides under the shed's side
    walls, the trucks' road across the middle, and at the back a gantry bridge the ships
    pass under."""
    w, h, d = 16.0, 10.0, 16.0
    m = Mesh()
    y = -h / 2
    m.box((0, y + 0.03, 0), (water_w, 0.06, d), WATER_SLIP)
    q = (w - water_w) / 2
    for s in (-1, 1):
        m.box((s * (water_w / 2 + q / 2), y + 0.1, 0), (q, 0.2, d), CONCRETE)
        m.box((s * (water_w / 2 + 0.1), y + 0.22, 0), (0.2, 0.05, d), YELLOW)
        m.box((s * (w / 2 - q / 2), 0, d / 2 - 1.0), (q, h, 2.0), side_rgb)  # gantry legs
        # The shed's open-framed side walls along the quays' outer edges, with a doorway
        # where the trucks' road crosses the slip (local z -2..2).
        for z0, z1 in ((-8.0, -2.3), (2.3, 6.0)):
            m.box((s * (w / 2 - 0.15), 0, (z0 + z1) / 2), (0.3, h, z1 - z0), (0.50, 0.53, 0.57))
        for z in (-7, -5, -3, 3, 5):
            m.box((s * (w / 2 - 0.35), 0, z), (0.12, h, 0.3), side_rgb)
        m.box((s * (w / 2 - 0.15), h / 2 - 1.5, 0), (0.3, 3.0, 4.6), (0.50, 0.53, 0.57))  # over the doorway
    # The trucks' road over the quays only: over the water its lifting bridge carries it
    # (built by the game, for the window), so a berthed ship never lies under asphalt.
    for sx in (-1, 1):
        m.box((sx * (water_w / 2 + q / 2), y + 0.24, 0), (q, 0.02, 4.0), ASPHALT)
        m.box((sx * (water_w / 2 + q / 2), y + 0.252, 0), (1.6, 0.01, 0.2), (0.92, 0.88, 0.62))
    m.box((0, h / 2 - 1.5, d / 2 - 1.0), (w, 3.0, 2.0), side_rgb)  # the bridge
    m.box((0, h / 2 - 1.5, d / 2 - 2.02), (w - 1, 0.6, 0.05), YELLOW)
    # The slip's door: hanging strips from the bridge to the water, which the ships push
    # through on their way out.
    strips = 12
    top, bottom = h / 2 - 3.0, y + 0.06
    for k in range(strips):
        x = -water_w / 2 + water_w * (k + 0.5) / strips
        shade = (0.26, 0.30, 0.34) if k % 2 else (0.32, 0.36, 0.40)
        m.box((x, (top + bottom) / 2, d / 2 - 0.1), (water_w / strips - 0.06, top - bottom, 0.08), shade)
    return m


WATER_SLIP = (0.16, 0.40, 0.58)


@model
def dock_slip():
    """16 x 10 x 16: the ship line's slip between its quays, under a gantry bridge."""
    return [Node("Slip", _slipway(8.0, STEEL_DARK))]


@model
def hangar_apron():
    """16 x 10 x 16: the plane line's apron on the causeway, the hangar's long wall on its
    far side (-x: the line is turned a quarter, so that side faces away from the view)."""
    w, h, d = 16.0, 10.0, 16.0
    m = Mesh()
    y = -h / 2
    m.box((0, y + 0.05, 0), (w, 0.1, d), (0.55, 0.56, 0.57))
    for x in (-2.0, 2.0):
        m.box((x, y + 0.11, 0), (0.2, 0.02, d), YELLOW)
    m.box((-w / 2 + 1.0, -0.4, 0), (2.0, h - 0.8, d), ROOF)
    m.box((-w / 2 + 1.0, h / 2 - 0.4, 0), (2.0, 0.8, d), STEEL_DARK, top=(1.0, d))
    for z in range(-6, 8, 4):
        m.box((-w / 2 + 2.03, 1.0, z), (0.05, 2.5, 2.6), GLASS)
    m.box((-w / 2 + 2.03, -3.0, 0), (0.05, 4.0, 6.0), STEEL)  # the hangar door
    return [Node("Apron", m)]


# ---- crusher yard -----------------------------------------------------------------------

@model
def crusher():
    """3.4 x 2 x 2.4 (stretched taller with each level): a jaw crusher standing over the gap
    between its belts. Legs to the ground, a body with the feed belt's inlet at -Z and the
    chunk chute at +Z, flywheels either side, and an open hopper on top where the jaws (drawn
    apart, they move) chew the scrap."""
    m = Mesh()
    for x in (-1.2, 1.2):
        for z in (-0.75, 0.75):
            m.box((x, -0.72, z), (0.22, 0.56, 0.22), STEEL_DARK)  # legs
    m.box((0, -1.0 + 0.03, 0), (3.0, 0.06, 2.0), STEEL_DARK)  # the foot frame
    m.box((0, -0.05, 0), (2.5, 0.9, 1.9), ORANGE)  # the body
    m.box((0, -0.22, -0.96), (1.7, 0.4, 0.04), RUBBER)  # the inlet the feed belt runs into
    m.box((0, -0.3, 0.96), (1.3, 0.3, 0.04), RUBBER)  # the chute to the chunk belt
    for z in (-0.97, 0.97):
        for k in range(6):  # hazard stripes along the body's rim
            m.box((-1.04 + 0.42 * k, 0.33, z), (0.21, 0.12, 0.03), YELLOW if k % 2 == 0 else RUBBER)
    # The hopper: four walls flaring out to the rim, round a dark pit.
    m.box((0, 0.45, 0), (2.1, 0.1, 1.5), (0.12, 0.12, 0.13))
    for x in (-1.1, 1.1):
        m.box((x, 0.72, 0), (0.16, 0.56, 1.7), ORANGE_DARK, top=(0.16, 1.9))
    for z in (-0.8, 0.8):
        m.box((0, 0.72, z), (2.36, 0.56, 0.16), ORANGE_DARK, top=(2.5, 0.16))
    for x in (-1.1, 1.1):
        m.box((x, 0.98, 0), (0.2, 0.04, 1.9), YELLOW)  # the rim
    # Flywheels on the shaft either side, and the motor that drives them.
    for x in (-1.36, 1.36):
        m.prism((x, 0.05, 0.1), 0.62, 0.12, STEEL, sides=14, axis="x")
        m.prism((x * 1.04, 0.05, 0.1), 0.2, 0.1, STEEL_DARK, sides=8, axis="x")
        m.box((x * 1.04, 0.05, 0.1), (0.1, 1.0, 0.12), STEEL_DARK)  # spokes
        m.box((x * 1.04, 0.05, 0.1), (0.1, 0.12, 1.0), STEEL_DARK)
    m.box((0.8, -0.68, 1.2 - 0.25), (0.7, 0.5, 0.4), BLUE)  # the motor, low at the back
    return [Node("Crusher", m)]


@model
def crusher_jaw():
    """0.4 x 1.2 x 1.1: one jaw plate of a crusher, its teeth along +X; the content mirrors
    the second jaw to face the first across the mouth."""
    m = Mesh()
    m.box((-0.08, 0, 0), (0.24, 1.2, 1.1), STEEL_DARK)
    m.box((-0.17, 0, 0), (0.06, 1.0, 0.9), YELLOW)  # the back plate
    for z in (-0.35, 0.35):
        m.box((-0.17, 0, z), (0.07, 1.1, 0.12), RUBBER)  # ribs on the back
    teeth = Mesh()
    for k in range(5):
        y = -0.48 + 0.24 * k
        # A wedge across the plate's face, its edge pointing into the mouth.
        wedge = Mesh()
        _slab(wedge, [(0.04, y - 0.11), (0.2, y), (0.04, y + 0.11)], -0.5, 0.5, STEEL, STEEL_DARK)
        teeth.add(wedge)
    m.add(teeth)
    return [Node("Jaw", m)]


@model
def belt():
    """1 x 0.2 x 1 (stretched along the belt): rubber top, side rails, rollers."""
    m = Mesh()
    m.box((0, 0.02, 0), (0.86, 0.12, 1.0), (0.16, 0.16, 0.18))
    for x in (-0.46, 0.46):
        m.box((x, 0.0, 0), (0.08, 0.2, 1.0), YELLOW)
    for k in range(6):
        z = -0.45 + 0.18 * k
        m.prism((0, -0.05, z), 0.05, 0.9, STEEL, sides=6, axis="x")
    # Cleats across the rubber: the renderer slides "Scroll" nodes along +z, a cleat's gap
    # each cycle, so the belt reads as running.
    cleats = Mesh()
    for k in range(5):
        cleats.box((0, 0.085, -0.46 + 0.18 * k), (0.8, 0.02, 0.03), (0.3, 0.3, 0.32))
    return [Node("Belt", m), Node("ScrollCleats", cleats)]


@model
def junk_tyre():
    m = Mesh()
    m.ring((0, 0, 0), 0.5, 0.25, 0.38, RUBBER, sides=12, axis="y", side_rgb=(0.2, 0.2, 0.22))
    return [Node("Tyre", m)]


@model
def junk_barrel():
    m = Mesh()
    m.prism((0, 0, 0), 0.4, 1.0, BLUE, sides=10)
    for y in (-0.3, 0.3):
        m.prism((0, y, 0), 0.42, 0.06, STEEL_DARK, sides=10)
    return [Node("Barrel", m)]


@model
def junk_door():
    m = Mesh()
    m.box((0, -0.05, 0), (1.0, 0.9, 0.18), RED, angles=(0, 0, 8))
    m.box((0.1, 0.25, 0.1), (0.6, 0.35, 0.05), GLASS, angles=(0, 0, 8))
    m.box((0, -0.3, -0.25), (0.95, 0.4, 0.4), RUST, angles=(30, 0, 0))
    return [Node("Door", m)]


@model
def junk_wheel():
    m = Mesh()
    m.ring((0, 0, 0), 0.5, 0.22, 0.35, RUBBER, sides=12, axis="x")
    m.prism((0, 0, 0), 0.26, 0.3, RIM, sides=8, axis="x")
    return [Node("Wheel", m)]


@model
def scrap_chunk():
    m = Mesh()
    m.box((0, 0, 0), (1, 1, 1), (0.55, 0.52, 0.50), top=(0.6, 0.7))
    m.box((0.1, 0.1, 0.1), (0.6, 0.5, 0.6), RUST, angles=(20, 30, 10))
    return [Node("Chunk", m)]


@model
def pressed_block():
    """A cube of pressed scrap: bands of crushed colours with a steel strap."""
    m = Mesh()
    colours = [STEEL, RUST, (0.5, 0.52, 0.58), BLUE, STEEL_DARK]
    for k in range(5):
        y = -0.4 + 0.2 * k
        m.box((0.02 * ((k % 2) * 2 - 1), y, 0), (0.98, 0.2, 0.98), colours[k])
    m.box((0, 0, 0), (1.02, 1.0, 0.12), STEEL_DARK)
    return [Node("Block", m)]


@model
def pallet():
    m = Mesh()
    m.box((0, 0.3, 0), (1.0, 0.4, 1.0), WOOD)
    for x in (-0.4, 0, 0.4):
        m.box((x, -0.25, 0), (0.15, 0.5, 1.0), (0.45, 0.3, 0.17))
    return [Node("Pallet", m)]


@model
def press_ram():
    m = Mesh()
    m.box((0, 0, 0), (1, 0.6, 1), STEEL_DARK)
    m.box((0, 0.35, 0), (0.5, 0.3, 0.5), YELLOW)
    return [Node("Ram", m)]


@model
def buy_pad():
    """A square pad (it is tapped on its square collider), bevelled, with a plus sign."""
    m = Mesh()
    m.box((0, -0.1, 0), (1.0, 0.8, 1.0), YELLOW, top=(0.94, 0.94))
    m.box((0, 0.4, 0), (0.7, 0.2, 0.7), (0.98, 0.9, 0.4), top=(0.66, 0.66))
    m.box((0, 0.52, 0), (0.4, 0.06, 0.1), ORANGE_DARK)
    m.box((0, 0.52, 0), (0.1, 0.06, 0.4), ORANGE_DARK)
    return [Node("Pad", m)]


@model
def truck():
    """2.4 x 3 x 6, cab at +Z: chassis, cab, tipper bed, three axles of wheels."""
    chassis = Mesh()
    chassis.box((0, 0.85, 0), (2.0, 0.4, 5.8), STEEL_DARK)
    chassis.box((0, 0.75, 2.95), (2.3, 0.35, 0.1), STEEL)  # bumper
    cab = Mesh()
    cab.box((0, 1.95, 2.0), (2.3, 1.9, 1.8), PAINT)
    cab.box((0, 2.35, 2.92), (2.0, 0.8, 0.06), GLASS)
    for x in (-1.16, 1.16):
        cab.box((x, 2.4, 2.1), (0.04, 0.7, 1.0), GLASS)
    cab.box((0, 2.95, 1.9), (2.1, 0.1, 1.5), PAINT)
    trim = Mesh()
    for x in (-0.85, 0.85):
        trim.box((x, 1.3, 2.93), (0.35, 0.2, 0.06), LAMP)
    bed = Mesh()
    bed.box((0, 1.3, -0.9), (2.4, 0.3, 3.9), PAINT)
    for x in (-1.12, 1.12):
        bed.box((x, 2.1, -0.9), (0.16, 1.8, 3.9), PAINT)
    bed.box((0, 2.1, -2.8), (2.4, 1.8, 0.16), PAINT)
    bed.box((0, 2.1, 1.0), (2.4, 1.8, 0.12), STEEL_DARK)
    bed.box((0, 2.9, -0.9), (2.42, 0.12, 3.92), (0.85, 0.85, 0.85))  # rim
    wheels = [wheel("Wheel%d" % i, (x, 0.6, z), 0.6, 0.45)
              for i, (x, z) in enumerate((x, z) for z in (2.0, -1.0, -2.3) for x in (-0.98, 0.98))]
    return [Node("Chassis", chassis), Node("PaintCab", cab), Node("Lights", trim), Node("PaintBed", bed)] + wheels


@model
def scrap_feeder():
    """1.6 x 1.5 x 1.4: the scrap machine's hopper over the start of the feed belt, with its
    motor housing; junk drops out of its open bottom."""
    m = Mesh()
    # Four sloped sides of an open funnel, wide at the top.
    for s in (-1, 1):
        m.box((s * 0.62, 0.2, 0), (0.12, 1.1, 1.1), ORANGE, angles=(0, 0, s * -14))
        m.box((0, 0.2, s * 0.52), (1.2, 1.1, 0.12), ORANGE_DARK, angles=(s * 14, 0, 0))
    for s in (-1, 1):  # the open rim
        m.box((s * 0.76, 0.72, 0), (0.08, 0.08, 1.3), YELLOW)
        m.box((0, 0.72, s * 0.61), (1.6, 0.08, 0.08), YELLOW)
    for x in (-0.7, 0.7):
        for z in (-0.6, 0.6):
            m.box((x, -0.35, z), (0.08, 0.8, 0.08), STEEL_DARK)  # legs down to the belt's sides
    motor = Mesh()
    motor.box((0.55, 0.45, -0.62), (0.4, 0.35, 0.16), STEEL)
    motor.prism((0.55, 0.45, -0.72), 0.12, 0.1, STEEL_DARK, sides=8, axis="z")
    return [Node("Hopper", m), Node("Motor", motor)]


@model
def truck_loader():
    """1.2 x 4.5 x 5.6: the truck loader's gantry across the yard's road, posts either side,
    a striped beam and the loading chute over the truck bed."""
    h, d = 4.5, 5.6
    m = Mesh()
    for z in (-d / 2 + 0.15, d / 2 - 0.15):
        m.box((0, 0, z), (0.3, h, 0.3), STEEL_DARK)
        m.box((0, -h / 2 + 0.1, z), (0.6, 0.2, 0.6), CONCRETE)  # footings
    stripes = Mesh()
    for k in range(8):
        z = -d / 2 + d * (k + 0.5) / 8
        stripes.box((0, h / 2 - 0.25, z), (0.4, 0.5, d / 8), YELLOW if k % 2 else RUBBER)
    chute = Mesh()
    chute.box((0, h / 2 - 0.9, 0), (1.2, 0.7, 1.4), ORANGE, top=(1.0, 1.2))
    chute.box((0, h / 2 - 1.35, 0), (0.6, 0.2, 0.8), STEEL_DARK)
    for z in (-0.9, 0.9):
        chute.box((0.25, h / 2 - 0.6, z), (0.16, 0.16, 0.16), LAMP)
    return [Node("Posts", m), Node("Beam", stripes), Node("Chute", chute)]


@model
def scrap_pile():
    """0.8 x 0.1 x 0.8: the crushed scrap's heap under its chunks."""
    m = Mesh()
    m.box((0, -0.02, 0), (0.8, 0.06, 0.8), RUST, top=(0.6, 0.6))
    for k, (x, z) in enumerate(((-0.2, -0.15), (0.18, -0.2), (0.05, 0.2), (-0.22, 0.18), (0.25, 0.12))):
        m.box((x, 0.03, z), (0.16, 0.05, 0.12), (STEEL_DARK, RUST, STEEL)[k % 3], angles=(0, 25 * k, 0))
    return [Node("Pile", m)]


# ---- car factory ------------------------------------------------------------------------

# The car is authored in its vehicle's own space: the belt's top at y = 0, +Z its front,
# 1.5 wide and 3 long. The body stands with its hubs bare; each part the robots weld on has
# a model of its own, drawn where it belongs on the finished car (see content/FactoryArea).
CAR_WHEEL_X, CAR_WHEEL_Y, CAR_WHEEL_Z, CAR_WHEEL_R = 0.74, 0.28, 0.95, 0.28
GRILLE = (0.18, 0.18, 0.20)
CAR_DARK = (0.22, 0.22, 0.25)  # openings and the floor under the paint


def _inset(m, quad, rgb, shrink=0.82, out=0.006, inside=(0, 0, 0)):
    """A pane on a face: the quad drawn smaller toward its middle, lifted off the face."""
    c = tuple(sum(p[i] for p in quad) / 4 for i in range(3))
    a, b = [quad[1][i] - quad[0][i] for i in range(3)], [quad[2][i] - quad[0][i] for i in range(3)]
    n = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
    length = math.sqrt(sum(v * v for v in n)) or 1
    n = tuple(v / length for v in n)
    if sum(n[i] * (c[i] - inside[i]) for i in range(3)) < 0:
        n = tuple(-v for v in n)
    pts = [tuple(c[i] + (p[i] - c[i]) * shrink + n[i] * out for i in range(3)) for p in quad]
    m.poly(pts, rgb)
    m.poly(list(reversed(pts)), rgb)


def _greenhouse(paint, glass, z0, z1, y0, y1, w0, w1, rake_front, rake_back):
    """A cabin from z0 (back) to z1 (front) between y0 and y1: painted pillars and roof,
    a pane on every side. `w0`/`w1` are its width at the sill and the roof; the rakes pull the
    roof in from the front and back ends."""
    b = [(-w0 / 2, y0, z0), (w0 / 2, y0, z0), (w0 / 2, y0, z1), (-w0 / 2, y0, z1)]
    t = [(-w1 / 2, y1, z0 + rake_back), (w1 / 2, y1, z0 + rake_back), (w1 / 2, y1, z1 - rake_front),
         (-w1 / 2, y1, z1 - rake_front)]
    centre = (0, (y0 + y1) / 2, (z0 + z1) / 2)
    cab = Mesh()
    for f in ((b[0], b[1], b[2], b[3]), (t[3], t[2], t[1], t[0]), (b[0], t[0], t[1], b[1]), (b[1], t[1], t[2], b[2]),
              (b[2], t[2], t[3], b[3]), (b[3], t[3], t[0], b[0])):
        cab.poly(list(f), PAINT)
    paint.tris.extend(_orient_mesh(cab, centre).tris)
    for quad, shrink in (((b[2], b[3], t[3], t[2]), 0.84), ((b[0], b[1], t[1], t[0]), 0.8)):
        _inset(glass, quad, GLASS, shrink, inside=centre)
    for side in (0, 1):  # the side windows, a pillar between front and back pane
        q = (b[0], b[3], t[3], t[0]) if side == 0 else (b[1], b[2], t[2], t[1])
        mid_b = tuple((q[0][i] + q[1][i]) / 2 for i in range(3))
        mid_t = tuple((q[2][i] + q[3][i]) / 2 for i in range(3))
        _inset(glass, (q[0], mid_b, mid_t, q[3]), GLASS, 0.78, inside=centre)
        _inset(glass, (mid_b, q[1], q[2], mid_t), GLASS, 0.78, inside=centre)


def _orient_mesh(mesh, centre):
    from glb import _orient
    return _orient(mesh, centre)


def _car_lower(paint, trim, dark, lights, front_to=1.5, bonnet=True, boot=True):
    """The painted lower body with its wheel arches, sills, bumpers, lights and bare hubs."""
    paint.box((0, 0.51, 0), (1.5, 0.38, 3.0), PAINT, top=(1.46, 2.94))  # 0.32 .. 0.70
    if bonnet:
        paint.box((0, 0.73, 1.08), (1.42, 0.06, 0.84), PAINT, top=(1.34, 0.8))
    if boot:
        paint.box((0, 0.73, -1.2), (1.42, 0.06, 0.58), PAINT, top=(1.36, 0.54))
    dark.box((0, 0.25, 0), (1.36, 0.14, 1.2), CAR_DARK)  # the floor between the wheels
    for x in (-1, 1):
        for z in (-1, 1):
            # A dark arch over each hub, the hub's brake disc and axle stub under it.
            dark.box((x * 0.752, 0.46, z * CAR_WHEEL_Z), (0.02, 0.26, 0.66), CAR_DARK, top=(0.02, 0.42))
            dark.prism((x * (CAR_WHEEL_X - 0.12), CAR_WHEEL_Y, z * CAR_WHEEL_Z), 0.14, 0.06, STEEL_DARK, sides=10,
                       axis="x")
            dark.prism((x * (CAR_WHEEL_X - 0.18), CAR_WHEEL_Y, z * CAR_WHEEL_Z), 0.05, 0.2, STEEL, sides=6, axis="x")
        dark.box((x * 0.752, 0.51, -0.03), (0.02, 0.34, 1.12), CAR_DARK)  # the door opening
    for z in (-1, 1):
        trim.box((0, 0.3, z * 1.52), (1.5, 0.14, 0.08), STEEL_DARK)  # bumpers
    lights.box((0, 0.5, 1.505), (0.6, 0.12, 0.02), GRILLE)
    for x in (-0.52, 0.52):
        lights.box((x, 0.55, 1.505), (0.32, 0.12, 0.03), LAMP)
        lights.box((x, 0.56, -1.505), (0.3, 0.1, 0.03), RED)


def _car_parts():
    return Mesh(), Mesh(), Mesh(), Mesh(), Mesh()


def _car_nodes(paint, trim, dark, lights, glass):
    return [Node("PaintBody", paint), Node("TrimBumpers", trim), Node("Under", dark), Node("Lights", lights),
            Node("Windows", glass)]


@model
def car_body():
    """The saloon's body, 1.5 x 1.1 x 3.08 from y 0.18: lower body with bonnet and boot, a
    glass cabin, lights; bare hubs and door openings where the tyres and doors go."""
    paint, trim, dark, lights, glass = _car_parts()
    _car_lower(paint, trim, dark, lights)
    _greenhouse(paint, glass, -0.9, 0.62, 0.70, 1.24, 1.4, 1.16, 0.34, 0.26)
    return _car_nodes(paint, trim, dark, lights, glass)


@model
def car_body_pickup():
    """The pickup's body, 1.5 x 0.82 x 3.08 from y 0.18: the lower body with a bonnet, an
    open bed at the back and a bare floor with the seats where the cabin is welded on."""
    paint, trim, dark, lights, glass = _car_parts()
    _car_lower(paint, trim, dark, lights, boot=False)
    dark.box((0, 0.71, 0.07), (1.36, 0.02, 1.0), CAR_DARK)
    dark.box((0, 0.84, -0.2), (1.0, 0.26, 0.3), RUBBER, top=(1.0, 0.22))  # the seats
    dark.box((0, 0.8, 0.5), (1.2, 0.16, 0.14), RUBBER)  # the dashboard
    for x in (-0.72, 0.72):
        paint.box((x, 0.85, -1.0), (0.06, 0.3, 1.0), PAINT)  # bed sides
    paint.box((0, 0.85, -1.49), (1.5, 0.3, 0.06), PAINT)  # tailgate
    paint.box((0, 0.85, -0.51), (1.5, 0.3, 0.06), PAINT)
    dark.box((0, 0.715, -1.0), (1.38, 0.02, 0.92), WOOD)  # the bed floor
    return _car_nodes(paint, trim, dark, lights, glass)


@model
def car_body_van():
    """The van's body, 1.5 x 1.42 x 3.08 from y 0.18: a tall box behind a short nose whose
    engine bay stays open until the bonnet is welded on."""
    paint, trim, dark, lights, glass = _car_parts()
    _car_lower(paint, trim, dark, lights, bonnet=False, boot=False)
    dark.box((0, 0.71, 1.08), (1.36, 0.02, 0.8), CAR_DARK)  # the engine bay
    dark.box((0, 0.76, 1.05), (0.7, 0.12, 0.45), STEEL_DARK)  # the engine
    _greenhouse(paint, glass, -1.5, 0.68, 0.70, 1.56, 1.5, 1.4, 0.42, 0.04)
    for x in (-0.751, 0.751):
        paint.box((x, 0.95, -0.9), (0.01, 0.04, 1.1), PAINT)
    return _car_nodes(paint, trim, dark, lights, glass)


@model
def car_cabin():
    """The pickup's cabin, 1.4 x 0.54 x 1.06, welded on its floor: painted pillars and roof,
    windscreen, back and side windows."""
    paint, glass = Mesh(), Mesh()
    _greenhouse(paint, glass, -0.53, 0.53, -0.27, 0.27, 1.4, 1.2, 0.3, 0.06)
    return [Node("PaintCabin", paint), Node("Windows", glass)]


@model
def car_door():
    """0.04 x 0.36 x 1.12: a door skin with its handle and a seam, over its opening in the
    body's side."""
    paint = Mesh()
    paint.box((0, 0, 0), (0.04, 0.36, 1.12), PAINT)
    trim = Mesh()
    trim.box((0.0, 0.1, -0.32), (0.05, 0.04, 0.16), STEEL)  # the handle
    trim.box((0.0, -0.1, 0.0), (0.05, 0.015, 1.0), STEEL_DARK)  # the rubbing strip
    return [Node("PaintDoor", paint), Node("Handle", trim)]


@model
def car_tyre():
    """0.2 x 0.56 x 0.56: a tyre on its rim with a hub cap and wheel nuts, bolted on a hub."""
    m = Mesh()
    r, w = CAR_WHEEL_R, 0.2
    m.ring((0, 0, 0), r, r * 0.6, w, RUBBER, sides=12, axis="x")
    m.prism((0, 0, 0), r * 0.62, w * 0.8, RIM, sides=10, axis="x")
    m.prism((0, 0, 0), r * 0.22, w * 0.96, STEEL_DARK, sides=8, axis="x")  # the hub cap
    m.box((0, 0, 0), (w * 0.9, r * 1.1, 0.05), STEEL_DARK)  # spokes read the turn
    m.box((0, 0, 0), (w * 0.9, 0.05, r * 1.1), STEEL_DARK)
    return [Node("Wheel", m)]


@model
def car_bonnet():
    """1.42 x 0.07 x 0.84: a bonnet (or boot) lid, its top a little narrower, with a crease."""
    paint = Mesh()
    paint.box((0, 0, 0), (1.42, 0.07, 0.84), PAINT, top=(1.34, 0.8))
    trim = Mesh()
    trim.box((0, 0.036, -0.1), (0.5, 0.004, 0.5), (0.85, 0.85, 0.85))
    return [Node("PaintLid", paint), Node("Crease", trim)]


@model
def car_seats():
    """1.1 x 0.45 x 0.45: two front seats on a frame, inside the cabin."""
    m = Mesh()
    for x in (-0.28, 0.28):
        m.box((x, -0.15, 0.05), (0.46, 0.12, 0.34), RUBBER)
        m.box((x, 0.07, -0.16), (0.46, 0.32, 0.1), RUBBER, angles=(-10, 0, 0))
    m.box((0, -0.2, 0), (1.1, 0.05, 0.45), STEEL_DARK)
    return [Node("Seats", m)]


@model
def car_windshield():
    """1.2 x 0.46 x 0.3: a raked windscreen in its frame."""
    paint, glass = Mesh(), Mesh()
    paint.box((0, 0, 0), (1.2, 0.06, 0.52), PAINT, angles=(-55, 0, 0))
    glass.box((0, 0.0, 0.0), (1.08, 0.07, 0.44), GLASS, angles=(-55, 0, 0))
    return [Node("PaintFrame", paint), Node("Glass", glass)]


@model
def robot_base():
    """1 x 1.2 x 1: the turning base, a disc at the bottom (0.2 high) and the column that
    carries the shoulder up to the upper arm."""
    m = Mesh()
    m.prism((0, -0.5, 0), 0.5, 0.2, PAINT, sides=12)
    m.prism((0, 0.05, 0), 0.22, 0.9, PAINT, sides=10)
    column = Mesh()
    column.box((0, -0.38, 0), (0.5, 0.06, 0.5), STEEL_DARK)
    column.prism((0, 0.5, 0), 0.26, 0.2, STEEL_DARK, sides=10, axis="x")  # the shoulder joint
    return [Node("PaintBase", m), Node("Column", column)]


@model
def robot_pedestal():
    m = Mesh()
    m.prism((0, 0, 0), 0.5, 0.3, STEEL_DARK, sides=10)
    m.prism((0, 0.1, 0), 0.42, 0.12, YELLOW, sides=10)
    return [Node("Pedestal", m)]


@model
def robot_arm():
    """0.25 x 0.25 x 0.9 segment: a painted beam with joint caps at both ends."""
    paint = Mesh()
    paint.box((0, 0, 0), (0.22, 0.22, 0.7), PAINT, top=(0.18, 0.7))
    joints = Mesh()
    for z in (-0.35, 0.35):
        joints.prism((0, 0, z), 0.12, 0.25, STEEL_DARK, sides=10, axis="x")
    return [Node("PaintArm", paint), Node("Joints", joints)]


@model
def robot_forearm():
    """0.2 x 0.2 x 0.8 segment from the elbow (-z end) to the wrist: the arm's second link."""
    paint = Mesh()
    paint.box((0, 0, -0.02), (0.17, 0.17, 0.64), PAINT, top=(0.13, 0.64))
    joints = Mesh()
    joints.prism((0, 0, -0.32), 0.09, 0.2, STEEL_DARK, sides=10, axis="x")
    joints.prism((0, 0, 0.34), 0.07, 0.2, STEEL_DARK, sides=10, axis="x")
    return [Node("PaintForearm", paint), Node("Joints", joints)]


@model
def robot_welder():
    """0.24 x 0.24 x 0.4 welding head on the wrist: a motor block, the torch and its tip."""
    paint = Mesh()
    paint.box((0, 0, -0.12), (0.24, 0.24, 0.16), PAINT)
    m = Mesh()
    m.prism((0, 0, 0.02), 0.06, 0.14, STEEL_DARK, sides=8, axis="z")
    m.prism((0, 0, 0.13), 0.045, 0.1, STEEL, sides=8, axis="z", radius2=0.02)
    m.box((0, 0.1, -0.02), (0.04, 0.04, 0.12), RUBBER)  # the wire feed
    m.prism((0, 0, 0.19), 0.018, 0.02, ORANGE, sides=6, axis="z")
    return [Node("PaintHead", paint), Node("Torch", m)]


@model
def weld_glow():
    """1 across: the welding arc's glow, a white-hot bead in an orange flare with sparks
    flying off it (shown only while the torch burns)."""
    m = Mesh()
    m.sphere((0, 0, 0), 0.22, (1.0, 0.98, 0.85), rings=4, sides=8)
    m.sphere((0, 0, 0), 0.34, LAVA_HOT, rings=4, sides=8, scale=(1, 0.8, 1))
    for k in range(8):
        a = 2 * math.pi * k / 8
        m.box((0.36 * math.cos(a), 0.3 * math.sin(2 * a), 0.36 * math.sin(a)), (0.28, 0.04, 0.04), LAMP,
              angles=(0, -math.degrees(a), 25 * math.sin(3 * a)))
    return [Node("Glow", m)]


@model
def spray_gun():
    """0.1 x 0.3 x 0.1 (a cylinder's box, along y): the paint robot's spray gun."""
    m = Mesh()
    m.prism((0, -0.05, 0), 0.05, 0.2, STEEL_DARK, sides=8)
    m.prism((0, 0.1, 0), 0.035, 0.1, STEEL, sides=8, radius2=0.015)
    cup = Mesh()
    cup.prism((0.0, -0.1, 0.0), 0.045, 0.08, PAINT, sides=8)
    return [Node("Gun", m), Node("PaintCup", cup)]


@model
def forklift():
    """1 x 1 x 1.6, forks at +Z: the factory's loader, body, cage, mast, forks and wheels."""
    body = Mesh()
    body.box((0, 0.3, -0.15), (0.9, 0.4, 1.1), PAINT)
    body.box((0, 0.3, -0.72), (0.9, 0.45, 0.2), STEEL_DARK)  # counterweight
    cage = Mesh()
    for x in (-0.4, 0.4):
        for z in (-0.55, 0.15):
            cage.box((x, 0.75, z), (0.05, 0.5, 0.05), RUBBER)
    cage.box((0, 1.0, -0.2), (0.86, 0.04, 0.76), RUBBER)
    cage.box((0, 0.62, -0.25), (0.4, 0.25, 0.3), (0.2, 0.2, 0.22))  # the seat
    mast = Mesh()
    for x in (-0.3, 0.3):
        mast.box((x, 0.5, 0.5), (0.08, 1.0, 0.08), STEEL_DARK)
    mast.box((0, 0.95, 0.5), (0.68, 0.06, 0.08), STEEL_DARK)
    mast.box((0, 0.3, 0.56), (0.6, 0.25, 0.04), STEEL)
    for x in (-0.2, 0.2):
        mast.box((x, 0.12, 0.72), (0.08, 0.04, 0.5), STEEL)  # forks
    wheels = [wheel("Wheel%d" % i, (x, 0.12, z), 0.12, 0.12)
              for i, (x, z) in enumerate((x, z) for z in (0.3, -0.55) for x in (-0.42, 0.42))]
    return [Node("PaintBody", body), Node("Cage", cage), Node("Mast", mast)] + wheels


@model
def robot_finger():
    m = Mesh()
    m.box((0, 0, 0), (0.05, 0.05, 0.25), STEEL, top=(0.05, 0.15))
    return [Node("Finger", m)]


@model
def machine():
    """2 x 2 x 2: the melting machine with its vents."""
    m = Mesh()
    m.box((0, -0.2, 0), (2, 1.6, 2), STEEL_DARK)
    m.box((0, 0.8, 0), (1.6, 0.4, 1.6), ORANGE, top=(1.1, 1.1))
    m.box((0, -0.1, 1.0), (1.2, 0.5, 0.04), (0.95, 0.45, 0.1))
    for x in (-0.6, 0, 0.6):
        m.box((x, 0.35, -1.0), (0.3, 0.6, 0.04), RUBBER)
    return [Node("Machine", m)]


# ---- power house, docks, hangar ---------------------------------------------------------

@model
def powerhouse():
    """10 x 6 x 6: brick hall with tall windows, a roof and a door."""
    m = Mesh()
    m.box((0, -0.4, 0), (10, 5.2, 6), BRICK)
    m.box((0, 2.6, 0), (10.3, 0.8, 6.3), ROOF, top=(9.6, 3.0))
    m.box((0, -2.9, 0), (10.2, 0.2, 6.2), CONCRETE)
    for k in range(5):
        x = -4 + 2 * k
        for z in (-3.01, 3.01):
            m.box((x, 0.2, z), (1.0, 2.4, 0.04), GLASS)
            m.box((x, 1.5, z), (1.2, 0.2, 0.06), BRICK_DARK)
    m.box((0, -1.9, -3.02), (2.0, 2.2, 0.06), STEEL_DARK)
    for x in (-5.02, 5.02):
        m.box((x, 0.2, 0), (0.04, 2.4, 3.0), GLASS)
    return [Node("PowerHouse", m)]


@model
def chimney():
    """1 x 4 x 1: a brick stack with white bands."""
    m = Mesh()
    m.prism((0, -0.1, 0), 0.5, 3.8, BRICK, sides=10, radius2=0.42)
    for y in (0.9, 1.5):
        m.prism((0, y, 0), 0.46, 0.18, WHITE, sides=10)
    m.prism((0, 1.9, 0), 0.47, 0.2, BRICK_DARK, sides=10)
    return [Node("Chimney", m)]


@model
def dollar_sign():
    """1 x 1.1 x 0.3: a gold "$" standing upright, extruded 0.3 deep."""
    m = Mesh()
    _dollar(m, -0.15, 0.15, GOLD, GOLD_DARK)
    return [Node("Dollar", m)]


@model
def coin():
    """1 x 1 x 0.16: a gold coin standing on its edge, a raised rim and a "$" on both faces."""
    m = Mesh()
    m.prism((0, 0, 0), 0.43, 0.1, GOLD, sides=16, axis="z")
    m.ring((0, 0, 0), 0.5, 0.42, 0.16, GOLD_DARK, sides=16, axis="z", side_rgb=GOLD)
    _dollar(m, -0.075, -0.04, GOLD_DARK, GOLD_DARK, size=0.62)
    _dollar(m, 0.04, 0.075, GOLD_DARK, GOLD_DARK, size=0.62)
    return [Node("Coin", m)]


@model
def power_pole():
    """0.6 x 8 x 2.4: a wooden power pole with a cross arm across the line (along Z) and
    three insulators the cables hang from."""
    m = Mesh()
    m.prism((0, -0.3, 0), 0.17, 7.4, WOOD, sides=8, radius2=0.13)
    m.box((0, -3.95, 0), (0.6, 0.1, 0.6), CONCRETE)
    m.box((0, 3.2, 0), (0.22, 0.2, 2.4), (0.45, 0.3, 0.17))  # the cross arm
    for z in (-0.7, 0.7):
        m.box((0, 2.85, z * 0.6), (0.08, 0.6, 0.08), STEEL_DARK, angles=(-z * 50, 0, 0))  # braces
    for z in (-1.05, 1.05):
        m.prism((0, 3.42, z), 0.07, 0.26, WHITE, sides=6)
    m.prism((0, 3.7, 0), 0.06, 0.6, STEEL_DARK, sides=6)  # the top wire's post
    m.prism((0, 3.97, 0), 0.07, 0.06, WHITE, sides=6)
    m.box((0, 2.2, 0.2), (0.24, 0.34, 0.12), YELLOW)  # the warning plate
    return [Node("Pole", m)]


@model
def power_cable():
    """1 x 0.85 x 2.16, stretched along X from pole to pole: the top wire and two side wires,
    sagging between the poles' insulators."""
    m = Mesh()
    steps = 8
    for z, top, sag in ((0.0, 0.0, 0.3), (-1.05, -0.45, 0.35), (1.05, -0.45, 0.35)):
        for k in range(steps):
            xa, xb = -0.5 + k / steps, -0.5 + (k + 1) / steps
            ya = top - sag * (1 - (2 * xa) ** 2)
            yb = top - sag * (1 - (2 * xb) ** 2)
            _slab(m, [(xa, ya - 0.025), (xb, yb - 0.025), (xb, yb + 0.025), (xa, ya + 0.025)], z - 0.03, z + 0.03, RUBBER)
    return [Node("Cable", m)]


@model
def power_spark():
    """0.5 across: a bright pulse of power running along a cable."""
    m = Mesh()
    m.sphere((0, 0, 0), 0.22, LAMP, rings=4, sides=8)
    for a in (0, 60, 120):
        m.box((0, 0, 0), (0.5, 0.06, 0.06), YELLOW, angles=(0, a, 45))
    return [Node("Spark", m)]


@model
def ship_hull():
    """3 x 1.5 x 1 (stretched to the ship's length): a hull with a bow at +Z."""
    m = Mesh()
    m.box((0, 0.2, -0.1), (3.0, 1.1, 0.8), HULL_RED, top=(3.0, 0.8))
    m.box((0, 0.35, 0.4), (3.0, 0.8, 0.2), HULL_RED, top=(1.4, 0.2))
    m.box((0, -0.45, -0.05), (2.4, 0.6, 0.86), RUBBER, top=(3.0, 0.9))
    m.box((0, 0.72, -0.05), (3.02, 0.06, 0.86), WHITE)
    paint = Mesh()
    paint.box((0, 0.25, -0.1), (3.02, 0.9, 0.78), PAINT, top=(3.02, 0.78))
    return [Node("Hull", m), Node("PaintStripe", Mesh().box((0, 0.55, -0.1), (3.04, 0.14, 0.78), PAINT))]


@model
def ship_bridge():
    m = Mesh()
    m.box((0, -0.2, 0), (2.4, 1.4, 1.6), WHITE)
    m.box((0, 0.3, 0.81), (2.2, 0.3, 0.04), GLASS)
    m.box((0, 0.65, 0), (2.6, 0.15, 1.8), PAINT)
    return [Node("PaintBridge", m)]


@model
def container():
    """2.2 x 1 x 1.6 shipping container with ribs."""
    paint = Mesh()
    paint.box((0, 0, 0), (2.2, 1.0, 1.6), PAINT)
    ribs = Mesh()
    for k in range(7):
        x = -0.95 + 0.317 * k
        ribs.box((x, 0, 0), (0.06, 0.96, 1.64), STEEL_DARK)
    return [Node("PaintContainer", paint), Node("Ribs", ribs)]


@model
def funnel():
    m = Mesh()
    m.prism((0, 0, 0), 0.5, 2.0, PAINT, sides=10, radius2=0.45)
    m.prism((0, 0.85, 0), 0.47, 0.3, RUBBER, sides=10)
    return [Node("PaintFunnel", m)]


@model
def furnace():
    """2.5 x 3 x 2.5 (a cylinder's box): the line's furnace, a banded stack with a hopper
    on top and the glowing door."""
    m = Mesh()
    m.prism((0, -0.2, 0), 1.25, 2.6, STEEL_DARK, sides=12, radius2=1.05)
    for y in (-1.1, -0.2, 0.7):
        m.prism((0, y, 0), 1.24 - 0.07 * (y + 1.1), 0.12, RUST, sides=12)
    m.prism((0, 1.3, 0), 0.75, 0.4, STEEL, sides=10, radius2=0.95)  # the charging hopper
    door = Mesh()
    door.box((0, -0.9, -1.17), (1.0, 0.9, 0.06), RUBBER)
    door.box((0, -0.9, -1.22), (0.7, 0.6, 0.06), (1.0, 0.55, 0.15))  # the glow through the door
    return [Node("Furnace", m), Node("Door", door)]


@model
def hook_block():
    """0.3 cube: a crane's hook block and hook."""
    m = Mesh()
    m.box((0, 0.06, 0), (0.3, 0.18, 0.22), YELLOW)
    m.box((0, -0.06, 0), (0.06, 0.08, 0.06), STEEL_DARK)
    m.ring((0, -0.11, 0.0), 0.05, 0.03, 0.03, STEEL_DARK, sides=8, axis="x")
    return [Node("Hook", m)]


@model
def crane_tower():
    """0.8 x 8 x 0.8: a lattice tower with a cab at the top."""
    m = Mesh()
    for x in (-0.32, 0.32):
        for z in (-0.32, 0.32):
            m.box((x, -0.3, z), (0.1, 7.4, 0.1), YELLOW)
    for k in range(8):
        y = -3.8 + k * 0.95
        m.box((0, y, -0.32), (0.7, 0.06, 0.06), YELLOW, angles=(0, 0, 35))
        m.box((0, y, 0.32), (0.7, 0.06, 0.06), YELLOW, angles=(0, 0, -35))
        m.box((-0.32, y, 0), (0.06, 0.06, 0.7), YELLOW, angles=(35, 0, 0))
        m.box((0.32, y, 0), (0.06, 0.06, 0.7), YELLOW, angles=(-35, 0, 0))
    m.box((0, 3.6, 0), (0.8, 0.8, 0.8), WHITE)
    m.box((0, 3.7, 0.41), (0.6, 0.35, 0.02), GLASS)
    m.box((0, -3.95, 0), (0.8, 0.1, 0.8), STEEL_DARK)
    return [Node("Tower", m)]


@model
def crane_beam():
    """0.5 x 0.5 x 6.5: a truss jib."""
    m = Mesh()
    for x in (-0.2, 0.2):
        m.box((x, -0.2, 0), (0.08, 0.08, 6.5), YELLOW)
    m.box((0, 0.2, 0), (0.08, 0.08, 6.5), YELLOW)
    for k in range(12):
        z = -3.0 + 0.54 * k
        m.box((0, 0, z), (0.4, 0.06, 0.06), YELLOW, angles=(0, 0, 45))
        m.box((0, 0, z), (0.4, 0.06, 0.06), YELLOW, angles=(0, 0, -45))
    m.box((0, 0, -3.1), (0.5, 0.5, 0.3), STEEL_DARK)
    return [Node("Beam", m)]


@model
def warehouse():
    """5 x 5 x 7: a corrugated shed with a big door."""
    m = Mesh()
    m.box((0, -0.6, 0), (5, 3.8, 7), (0.72, 0.66, 0.52))
    m.box((0, 1.9, 0), (5.2, 1.2, 7.2), ROOF, top=(0.4, 7.2))
    for k in range(8):
        z = -3.3 + k * 0.94
        for x in (-2.51, 2.51):
            m.box((x, -0.6, z), (0.04, 3.6, 0.1), (0.6, 0.55, 0.43))
    m.box((0, -1.2, 3.51), (3.0, 2.6, 0.04), STEEL_DARK)
    return [Node("Warehouse", m)]


def _loft(m, rings, rgb, sides=12):
    """A round body through `rings` of (y, z offset, radius x, radius z), one convex shell a
    step, so a body can taper and bend (a nose, a tail cone rising to the fin)."""
    def ring(y, dz, rx, rz):
        return [(rx * math.cos(2 * math.pi * (s + 0.5) / sides), y, dz + rz * math.sin(2 * math.pi * (s + 0.5) / sides))
                for s in range(sides)]
    for a, b in zip(rings, rings[1:]):
        r0, r1 = ring(*a), ring(*b)
        s = Mesh()
        for k in range(sides):
            t = (k + 1) % sides
            s.poly([r0[k], r0[t], r1[t], r1[k]], rgb)
        s.poly(r0, rgb)
        if b[2] > 1e-6:
            s.poly(r1, rgb)
        m.add(_orient(s, (0, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2)))


@model
def fuselage():
    """2.1 x 2 x 1.5 along Y (the content turns it to lie along Z, model -Z up): nose at +Y.
    A round body 1.5 across with the wing roots either side (the wings join them), a pointed
    nose with the cockpit's windscreen, a white band of cabin windows along each side, a door,
    and a tail cone that rises to where the fin goes."""
    paint = Mesh()
    r = 0.75
    _loft(paint, [(-0.5, 0, r, r), (0.55, 0, r, r), (0.75, 0.05, 0.6, 0.58), (0.9, 0.1, 0.34, 0.32),
                  (1.0, 0.14, 0.06, 0.06)], PAINT)
    _loft(paint, [(-1.0, -0.45, 0.1, 0.12), (-0.5, 0, r, r)], PAINT)
    paint.box((0, 0.02, 0.12), (2.1, 0.3, 0.1), PAINT, top=(2.1, 0.22))  # the wing roots
    trim = Mesh()
    trim.box((0, 0.02, 0.55), (0.8, 0.42, 0.2), STEEL)  # the belly fairing under the roots
    for x in (-0.728, 0.728):
        trim.box((x, 0.02, -0.2), (0.03, 1.04, 0.22), WHITE)  # the window band
    glass = Mesh()
    for k in range(12):
        y = -0.44 + 0.08 * k
        for x in (-0.74, 0.74):
            glass.box((x, y, -0.2), (0.03, 0.04, 0.12), GLASS)
    for x in (-0.74, 0.74):
        glass.box((x, 0.5, -0.1), (0.03, 0.06, 0.42), STEEL_DARK)  # the door
    # The windscreen: two panes on the nose's upper slope, split by a frame.
    for side in (-1, 1):
        glass.box((side * 0.19, 0.8, -0.45), (0.34, 0.12, 0.1), GLASS, angles=(-40, 0, -side * 25))
    glass.box((0, 0.805, -0.47), (0.05, 0.12, 0.12), RUBBER, angles=(-40, 0, 0))
    return [Node("PaintFuselage", paint), Node("Band", trim), Node("Windows", glass)]


@model
def wing():
    m = Mesh()
    m.box((0, 0, 0), (4, 0.2, 1.5), PAINT, top=(4, 1.0))
    m.box((0, 0, -0.7), (3.8, 0.1, 0.12), STEEL)
    return [Node("PaintWing", m)]


@model
def tail_fin():
    m = Mesh()
    m.box((0, 0, 0), (0.2, 1.8, 1.2), PAINT, top=(0.12, 0.5))
    m.box((0, 0.4, 0), (0.22, 0.3, 0.9), RED)
    return [Node("PaintTail", m)]


@model
def jet_engine():
    m = Mesh()
    m.prism((0, 0, 0), 0.5, 2.0, STEEL, sides=12, radius2=0.4)
    m.prism((0, 0.95, 0), 0.42, 0.1, RUBBER, sides=12)
    return [Node("Engine", m)]


@model
def cockpit():
    m = Mesh()
    m.sphere((0, 0, 0), 0.5, PAINT, rings=6, sides=10)
    g = Mesh()
    g.box((0, 0.2, 0.3), (0.6, 0.2, 0.2), GLASS)
    return [Node("PaintCockpit", m), Node("Glass", g)]


@model
def hangar():
    """5 x 5 x 7: a round-roofed hangar with a door."""
    m = Mesh()
    sides = 10
    for s in range(sides):
        a0, a1 = math.pi * s / sides, math.pi * (s + 1) / sides
        p0 = (2.5 * math.cos(a0), 2.5 * math.sin(a0) - 2.5)
        p1 = (2.5 * math.cos(a1), 2.5 * math.sin(a1) - 2.5)
        m.poly([(p0[0], p0[1] + 2.5, -3.5), (p1[0], p1[1] + 2.5, -3.5), (p1[0], p1[1] + 2.5, 3.5),
                (p0[0], p0[1] + 2.5, 3.5)], (0.74, 0.76, 0.78) if s % 2 else (0.66, 0.68, 0.70))
        for z in (-3.5, 3.5):
            m.tri((0, 0, z), (p0[0], p0[1] + 2.5, z), (p1[0], p1[1] + 2.5, z), (0.6, 0.62, 0.65))
    m.box((0, -0.9, 3.52), (3.0, 3.0, 0.04), STEEL_DARK)
    m.box((0, -2.45, 0), (5.1, 0.1, 7.1), CONCRETE)
    return [Node("Hangar", Mesh().add(m, at=(0, 0, 0)))]


# ---- props ------------------------------------------------------------------------------

@model
def tree():
    m = Mesh()
    m.prism((0, -1.2, 0), 0.18, 1.6, WOOD, sides=6)
    m.prism((0, 0.1, 0), 1.2, 1.6, LEAF, sides=8, radius2=0.5)
    m.prism((0, 1.2, 0), 0.9, 1.2, LEAF_DARK, sides=8, radius2=0.0)
    return [Node("Tree", m)]


@model
def lamp_post():
    m = Mesh()
    m.prism((0, 0, 0), 0.08, 4.0, STEEL_DARK, sides=6)
    m.box((0.35, 1.95, 0), (0.8, 0.08, 0.12), STEEL_DARK)
    m.box((0.7, 1.85, 0), (0.3, 0.12, 0.22), LAMP)
    return [Node("Lamp", m)]


@model
def fence():
    """4 m of fence along X."""
    m = Mesh()
    for x in (-2, -1, 0, 1, 2):
        m.box((x, 0, 0), (0.08, 1.2, 0.08), STEEL_DARK)
    for y in (-0.3, 0.4):
        m.box((0, y, 0), (4.0, 0.06, 0.04), STEEL)
    return [Node("Fence", m)]


@model
def price_board():
    """3 x 1.5 x 0.2: a framed sign board."""
    m = Mesh()
    m.box((0, 0, 0.02), (2.8, 1.3, 0.16), YELLOW)
    m.box((0, 0, 0), (3.0, 1.5, 0.12), STEEL_DARK)
    return [Node("Board", m)]


# ---- side scenes ------------------------------------------------------------------------

@model
def potato():
    m = Mesh()
    m.sphere((0, 0, 0), 0.5, (0.76, 0.58, 0.34), rings=5, sides=8, scale=(1.0, 0.8, 1.15))
    return [Node("Potato", m)]


@model
def fryer():
    m = Mesh()
    m.box((0, 0, 0), (1, 1, 1), STEEL)
    m.box((0, 0.45, 0), (0.85, 0.1, 0.85), (0.85, 0.65, 0.2))
    return [Node("Fryer", m)]


SKIN_SHOE = (0.18, 0.16, 0.15)
GLOVE = (0.82, 0.14, 0.12)


@model
def fighter_torso():
    """0.5 x 0.58 x 0.3: a fighter's shirt (painted), shoulders and belt."""
    paint = Mesh()
    paint.box((0, 0.02, 0), (0.44, 0.5, 0.28), PAINT, top=(0.5, 0.3))
    paint.box((0, 0.26, 0), (0.5, 0.06, 0.3), PAINT)
    belt = Mesh()
    belt.box((0, -0.26, 0), (0.46, 0.06, 0.29), SKIN_SHOE)
    belt.box((0, -0.26, 0.15), (0.08, 0.05, 0.01), YELLOW)
    return [Node("PaintShirt", paint), Node("Belt", belt)]


@model
def fighter_head():
    """0.26 x 0.28 x 0.26, face at +Z: a painted (skin) head with hair and eyes."""
    paint = Mesh()
    paint.prism((0, -0.02, 0), 0.13, 0.24, PAINT, sides=8)
    hair = Mesh()
    hair.prism((0, 0.115, -0.01), 0.135, 0.05, SKIN_SHOE, sides=8)
    for x in (-0.05, 0.05):
        hair.box((x, 0.02, 0.125), (0.035, 0.035, 0.01), SKIN_SHOE)
    return [Node("PaintHead", paint), Node("Hair", hair)]


def _limb(end_rgb, end_len):
    paint = Mesh()
    paint.prism((0, end_len / 2, 0), 0.5, 1.0 - end_len, PAINT, sides=8)
    end = Mesh()
    end.prism((0, -0.5 + end_len / 2, 0), 0.55, end_len, end_rgb, sides=8)
    return [Node("PaintLimb", paint), Node("End", end)]


@model
def fighter_arm():
    """1 x 1 x 1 (fitted to the arm's box), hanging down: a sleeve and a boxing glove."""
    return _limb(GLOVE, 0.26)


@model
def fighter_leg():
    """1 x 1 x 1 (fitted to the leg's box): a trouser leg and a shoe."""
    return _limb(SKIN_SHOE, 0.12)


@model
def bystander():
    """0.6 x 1.8 x 0.6 (a capsule's box): a painted coat over legs and shoes, and the head
    the bystander's face (a sphere of its own, at the front) sits on."""
    paint = Mesh()
    paint.prism((0, 0.15, 0), 0.3, 0.7, PAINT, sides=10, radius2=0.24)
    paint.sphere((0, 0.5, 0), 0.25, PAINT, rings=4, sides=10, scale=(1, 0.4, 1))
    head = Mesh()
    head.sphere((0, 0.7, 0), 0.2, (0.90, 0.72, 0.58), rings=5, sides=10)
    legs = Mesh()
    for x in (-0.11, 0.11):
        legs.prism((x, -0.45, 0), 0.1, 0.8, (0.25, 0.28, 0.38), sides=6)
        legs.box((x, -0.86, 0.04), (0.14, 0.08, 0.22), SKIN_SHOE)
    return [Node("PaintCoat", paint), Node("Head", head), Node("Legs", legs)]


@model
def trash_robot_base():
    """1.2 x 1 x 1.2 (a cylinder's box): the trash robot's turret on its crawler tracks."""
    paint = Mesh()
    paint.prism((0, 0.15, 0), 0.5, 0.5, PAINT, sides=12)
    paint.prism((0, 0.45, 0), 0.42, 0.1, PAINT, sides=12)
    tracks = Mesh()
    for z in (-0.42, 0.42):
        tracks.box((0, -0.3, z), (1.2, 0.4, 0.18), RUBBER)
        for x in (-0.45, 0, 0.45):
            tracks.prism((x, -0.3, z), 0.14, 0.2, STEEL_DARK, sides=8, axis="z")
    tracks.box((0, -0.15, 0), (0.9, 0.2, 0.7), STEEL_DARK)
    return [Node("PaintTurret", paint), Node("Tracks", tracks)]


@model
def trash_mast():
    """0.35 x 1.6 x 0.35: the trash robot's painted mast with its hydraulic ram."""
    paint = Mesh()
    paint.box((0, 0, 0), (0.3, 1.6, 0.3), PAINT, top=(0.22, 0.22))
    ram = Mesh()
    ram.prism((0.16, -0.2, 0), 0.04, 1.0, STEEL, sides=6)
    ram.prism((0.16, 0.45, 0), 0.025, 0.5, RIM, sides=6)
    return [Node("PaintMast", paint), Node("Ram", ram)]


@model
def trash_boom():
    """1 x 0.25 x 0.25 along X (stretched to the reach): a lattice boom."""
    paint = Mesh()
    for y in (-0.1, 0.1):
        for z in (-0.1, 0.1):
            paint.box((0, y, z), (1.0, 0.05, 0.05), PAINT)
    lattice = Mesh()
    for k in range(8):
        x = -0.45 + k * 0.9 / 7
        lattice.box((x, 0, -0.1), (0.02, 0.2, 0.02), STEEL_DARK, angles=(0, 0, 35 if k % 2 else -35))
        lattice.box((x, 0, 0.1), (0.02, 0.2, 0.02), STEEL_DARK, angles=(0, 0, 35 if k % 2 else -35))
    return [Node("PaintBoom", paint), Node("Lattice", lattice)]


@model
def magnet():
    """0.7 x 0.2 x 0.7 (a cylinder's box): the lifting magnet, a painted disc with a rim."""
    paint = Mesh()
    paint.prism((0, 0, 0), 0.35, 0.14, PAINT, sides=14)
    rim = Mesh()
    rim.prism((0, -0.08, 0), 0.33, 0.04, STEEL_DARK, sides=14)
    rim.box((0, 0.09, 0), (0.12, 0.04, 0.12), STEEL_DARK)
    return [Node("PaintMagnet", paint), Node("Rim", rim)]


@model
def trash_piece():
    """0.22 x 0.2 x 0.28: a crushed, painted can with a dent."""
    paint = Mesh()
    paint.prism((0, 0, 0), 0.11, 0.28, PAINT, sides=7, axis="z", radius2=0.09)
    dent = Mesh()
    dent.box((0.02, 0.09, 0.02), (0.12, 0.03, 0.12), STEEL, angles=(0, 30, 10))
    return [Node("PaintCan", paint), Node("Dent", dent)]


@model
def grid_block():
    """0.9 x 0.5 x 0.9: one painted block of the shape grid, bevelled, with studs on top."""
    paint = Mesh()
    paint.box((0, -0.04, 0), (0.9, 0.42, 0.9), PAINT, top=(0.84, 0.84))
    for x in (-0.22, 0.22):
        for z in (-0.22, 0.22):
            paint.prism((x, 0.2, z), 0.1, 0.08, PAINT, sides=8)
    return [Node("PaintBlock", paint)]


@model
def steel_panel():
    """1 x 1 x 1 (stretched to a wall of the fries line's bins and vat): a steel sheet with a
    rolled lip on top, a darker foot and a warning band; the same seen along X or Z."""
    m = Mesh()
    m.box((0, 0, 0), (0.94, 0.86, 0.94), STEEL)
    m.box((0, 0.46, 0), (1.0, 0.08, 1.0), RIM)
    m.box((0, -0.46, 0), (1.0, 0.08, 1.0), STEEL_DARK)
    m.box((0, 0.3, 0), (0.96, 0.06, 0.96), YELLOW)
    return [Node("Panel", m)]


@model
def fries_piece():
    """1 x 1 x 1 (fitted to the piece's box): a painted chip with cut ends."""
    paint = Mesh()
    paint.box((0, 0, 0), (0.9, 0.9, 1.0), PAINT, top=(0.8, 0.92))
    return [Node("PaintChip", paint)]


@model
def potato_dispenser():
    """0.6 x 0.6 x 0.6 (a cylinder's box): the potato dispenser's drum and its spout."""
    m = Mesh()
    m.prism((0, 0.08, 0), 0.3, 0.44, STEEL, sides=12)
    m.prism((0, -0.21, 0), 0.16, 0.14, STEEL_DARK, sides=10, radius2=0.28)
    m.prism((0, 0.28, 0), 0.31, 0.04, YELLOW, sides=12)
    return [Node("Dispenser", m)]


@model
def fries_chute():
    """1 x 0.2 x 0.6: the chute the fries batches slide off into the vat."""
    m = Mesh()
    m.box((0, -0.06, 0), (1.0, 0.08, 0.6), STEEL)
    for z in (-0.28, 0.28):
        m.box((0, 0.03, z), (1.0, 0.14, 0.04), STEEL_DARK)
    m.box((-0.48, 0.03, 0), (0.04, 0.14, 0.6), STEEL_DARK)
    return [Node("Chute", m)]


# ---- bridges -------------------------------------------------------------------------------
# The trucks' roads cross the dock's water on lifting bridges (drawn only, in the window):
# a leaf from each bank, hinged at the bank's portal.

BRIDGE_RED = (0.72, 0.22, 0.16)


@model
def bridge_leaf():
    """4.75 x 1 x 4, along X: a lifting bridge's leaf, its deck at the bottom, railings on
    both edges; hinged at its -X end."""
    m = Mesh()
    length, width = 4.75, 4.0
    m.box((0, -0.45, 0), (length, 0.1, width), ASPHALT)
    m.box((0, -0.395, 0), (length, 0.01, 0.2), (0.92, 0.88, 0.62))
    for z in (-width / 2 + 0.06, width / 2 - 0.06):
        m.box((0, 0.46, z), (length, 0.08, 0.08), YELLOW)
        m.box((0, 0.0, z), (length, 0.05, 0.05), YELLOW)
        for x in (-length / 2 + 0.1, 0.0, length / 2 - 0.1):
            m.box((x, 0.03, z), (0.07, 0.86, 0.07), YELLOW)
    m.box((length / 2 - 0.04, -0.42, 0), (0.08, 0.16, width), STEEL_DARK)  # the nose where the leaves meet
    return [Node("Leaf", m)]


@model
def bridge_portal():
    """1.4 x 4.57 x 5.3: a lifting bridge's bank end, the water on its -X side: the pit the
    leaf swings in and a portal of two red posts and a beam over the road."""
    m = Mesh()
    y0 = -4.57 / 2  # the pit's bottom
    m.box((0, y0 + 0.15, 0), (1.4, 0.3, 5.0), CONCRETE)
    for z in (-2.4, 2.4):
        m.box((0.2, y0 + 0.27 + 2.0, z), (0.5, 4.0, 0.5), BRIDGE_RED)
    m.box((0.2, 4.57 / 2 - 0.2, 0), (0.5, 0.4, 5.3), BRIDGE_RED)
    m.box((-0.06, 4.57 / 2 - 0.2, 0), (0.02, 0.3, 3.6), YELLOW)  # the warning stripe facing the water
    return [Node("Portal", m)]


# ---- the side scenes' places ----------------------------------------------------------------
# Drawn only, round each side scene's own slab: a street for the fight, a fast-food kitchen
# for the fries, a scrapyard for the trash robot.

@model
def town_house():
    """8 x 12 x 6: a three-storey house on a street, its front (+Z) with windows over a shop."""
    walls = Mesh()
    walls.box((0, -0.25, 0), (8.0, 11.5, 6.0), PAINT)
    trim = Mesh()
    trim.box((0, 5.75, 0), (8.0, 0.5, 6.0), ROOF)  # the cornice
    trim.box((0, -2.9, 2.98), (8.0, 0.25, 0.06), WHITE)  # over the shop
    glass = Mesh()
    for y in (-1.2, 1.6, 4.2):
        for x in (-2.8, -0.95, 0.95, 2.8):
            glass.box((x, y, 2.99), (1.1, 1.6, 0.04), GLASS)
            trim.box((x, y - 0.86, 2.96), (1.3, 0.12, 0.1), WHITE)
    glass.box((-1.4, -4.6, 2.99), (4.2, 2.0, 0.04), GLASS)  # the shop window
    trim.box((2.4, -4.8, 2.99), (1.2, 2.3, 0.04), WOOD)  # the door
    trim.box((0, -3.25, 2.7), (7.4, 0.12, 0.6), RED)  # the awning
    return [Node("PaintWalls", walls), Node("Facade", trim), Node("Windows", glass)]


@model
def food_counter():
    """6 x 1.1 x 1.2: a fast-food counter, its front (+Z) panelled, a till on the top."""
    m = Mesh()
    m.box((0, -0.1, 0), (6.0, 0.9, 1.1), RED)
    m.box((0, 0.37, 0), (6.0, 0.06, 1.2), STEEL)
    m.box((0, -0.1, 0.56), (6.0, 0.12, 0.02), YELLOW)
    for x in (-2.0, 0.0, 2.0):
        m.box((x, -0.25, 0.56), (1.7, 0.4, 0.02), WHITE)
    m.box((2.2, 0.47, 0), (0.5, 0.14, 0.4), STEEL_DARK)  # the till
    m.box((-1.8, 0.45, 0.1), (0.8, 0.1, 0.5), (0.86, 0.56, 0.16))  # a tray of fries
    return [Node("Counter", m)]


@model
def menu_board():
    """5 x 2 x 0.15: a lit menu over the counter, three dishes with their prices."""
    m = Mesh()
    m.box((0, 0, 0), (5.0, 2.0, 0.1), RUBBER)
    for k, x in enumerate((-1.6, 0.0, 1.6)):
        m.box((x, 0.25, 0.06), (1.3, 0.9, 0.03), (YELLOW, (0.86, 0.56, 0.16), RED)[k])
        m.box((x, -0.6, 0.06), (0.9, 0.3, 0.03), WHITE)
    return [Node("Menu", m)]


@model
def kitchen_hood():
    """3 x 1.2 x 1.6: a steel extractor hood narrowing to its duct."""
    m = Mesh()
    m.box((0, -0.35, 0), (3.0, 0.5, 1.6), STEEL, top=(1.2, 0.7))
    m.box((0, 0.35, 0), (0.9, 0.9, 0.6), STEEL_DARK)
    m.box((0, -0.61, 0.78), (3.0, 0.06, 0.04), YELLOW)
    return [Node("Hood", m)]


@model
def scrap_heap():
    """12 x 5 x 8: a mound of rusty scrap with tyres and barrels sticking out."""
    m = Mesh()
    m.box((0, -1.5, 0), (12.0, 2.0, 8.0), RUST, top=(9.0, 5.6))
    m.box((0.4, 0.3, 0.2), (9.0, 1.6, 5.6), STEEL_DARK, top=(5.2, 3.0))
    m.box((0.8, 1.7, 0.4), (5.2, 1.2, 3.0), RUST, top=(1.6, 1.0))
    for at, angles in (((-3.5, -0.4, 2.6), (70, 0, 10)), ((2.6, 1.0, 1.7), (60, 30, 0)), ((4.6, -1.0, -2.0), (80, 0, 0))):
        m.ring(at, 0.6, 0.3, 0.35, RUBBER, sides=8, axis="z")
    for at in ((-1.5, 0.9, 1.9), (3.4, -0.6, 2.6), (-4.4, -1.2, -2.4)):
        m.prism(at, 0.35, 0.9, BLUE, sides=8, axis="x")
    m.box((-0.8, 2.0, -0.6), (1.8, 0.08, 1.0), (0.58, 0.60, 0.64), angles=(0, 25, 20))  # a door panel
    return [Node("Heap", m)]


@model
def car_stack():
    """4 x 3 x 2: four crushed cars piled one on another."""
    m = Mesh()
    paints = ((0.62, 0.20, 0.16), (0.30, 0.42, 0.62), (0.70, 0.66, 0.30), (0.42, 0.50, 0.40))
    for k, rgb in enumerate(paints):
        y = -1.12 + 0.75 * k
        dx = (0.1, -0.12, 0.08, -0.05)[k]
        m.box((dx, y, 0), (3.7, 0.7, 1.8), rgb, angles=(0, (3, -4, 2, -2)[k], 0))
        m.box((dx, y + 0.12, 0.91), (2.0, 0.2, 0.02), GLASS)
    return [Node("Stack", m)]


@model
def yard_fence():
    """6 x 2.5 x 0.1: a panel of chain-link fence between two posts."""
    m = Mesh()
    for x in (-2.95, 2.95):
        m.box((x, 0, 0), (0.1, 2.5, 0.1), STEEL_DARK)
    for y in (-1.15, 1.15):
        m.box((0, y, 0), (6.0, 0.06, 0.06), STEEL)
    for k in range(16):
        m.box((-2.7 + 0.36 * k, 0, 0), (0.03, 2.3, 0.02), (0.55, 0.58, 0.60))
    for k in range(5):
        m.box((0, -0.9 + 0.45 * k, 0), (5.8, 0.03, 0.02), (0.55, 0.58, 0.60))
    return [Node("Fence", m)]


# ---- the place ----------------------------------------------------------------------------

# The land object stands at this world point; the layout below is written in world
# coordinates and moved by it. It must match the main scene's numbers (data/balance.json
# and the area builders): the dock's water runs under the ship line, the trees keep off
# the trucks' roads and the areas.
LAND_ORIGIN = (20.0, -0.08, -30.0)
WATER_X = (14.5, 23.5)       # between the dock's piers
WATER_Z = (-160.0, -10.5)    # from the sea up to the yard's road
GRASS = (0.45, 0.62, 0.33)
WATER = (0.18, 0.44, 0.62)
QUAY = (0.62, 0.60, 0.56)


def _keep_clear(x, z):
    """True where nothing may stand: the trucks' loops and areas, the water, the plane line."""
    if -40 <= x <= 100 and -98 <= z <= 24:
        return True
    if WATER_X[0] - 4 <= x <= WATER_X[1] + 4:
        return True
    return False


@model
def land():
    """The ground under every area: grass, the dock's water with its quays, pads, trees,
    lamps along the yard's road, a fence behind the yard."""
    ox, oy, oz = LAND_ORIGIN
    at = lambda x, y, z: (x - ox, y - oy, z - oz)
    ground = Mesh()
    # One even colour: stripes mown into the far grass read as bands zoomed out, and a
    # layer a hair over the ground flickers against it far off.
    ground.box(at(20, -0.08, -30), (600, 0.04, 600), GRASS)
    water = Mesh()
    wx = (WATER_X[0] + WATER_X[1]) / 2
    wz = (WATER_Z[0] + WATER_Z[1]) / 2
    water.box(at(wx, -0.045, wz), (WATER_X[1] - WATER_X[0], 0.01, WATER_Z[1] - WATER_Z[0]), WATER)
    for x in WATER_X:
        water.box(at(x, -0.04, wz), (0.5, 0.04, WATER_Z[1] - WATER_Z[0]), QUAY)
    pads = Mesh()
    pads.box(at(45, -0.05, -50.5), (16, 0.02, 8), CONCRETE)        # power house
    # The plane line stands on a causeway across the dock's water; ships keep north of it
    # and wait south of it.
    pads.box(at(33, -0.035, -80.5), (124, 0.03, 21), (0.50, 0.51, 0.52))
    for z in (-91, -70):
        pads.box(at(wx, 0.5, z), (WATER_X[1] - WATER_X[0] + 1, 1.0, 0.3), QUAY)
    pads.box(at(-22, -0.05, 0), (14, 0.02, 50), CONCRETE)           # car factory
    props = Mesh()
    # A small wood beyond the yard's fence (the top of the portrait view) and trees
    # scattered round the rest; a cheaper tree than the prop model, for the budget.
    tree = Mesh()
    tree.prism((0, -1.2, 0), 0.18, 1.6, WOOD, sides=5)
    tree.prism((0, 0.4, 0), 1.2, 2.2, LEAF, sides=6, radius2=0.0)
    tree.prism((0, 1.2, 0), 0.8, 1.4, LEAF_DARK, sides=5, radius2=0.0)
    spots = []
    for row, z in enumerate((27.0, 36.0, 47.0)):  # the wood: staggered rows behind the fence
        for k in range(10):
            spots.append((-26 + 10 * k + (5 if row % 2 else 0) + (k * 7 % 3), z + (k * 5 % 4)))
    seed = 7
    while len(spots) < 48:
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = -110 + (seed >> 8) % 2600 / 10.0
        seed = (seed * 1103515245 + 12345) % 2147483648
        z = -200 + (seed >> 8) % 2800 / 10.0
        if not _keep_clear(x, z):
            spots.append((x, z))
    for k, (x, z) in enumerate(spots):
        seed = k * 37 % 11
        s = 0.8 + (seed % 7) / 10.0
        props.add(tree, at(x, 1.8 * s, z), scale=(s, s, s))
    for x in range(-8, 64, 12):
        if WATER_X[0] - 1 <= x <= WATER_X[1] + 1:
            continue
        props.add(MODELS["lamp_post"]()[0].mesh, at(x, 2.0, -10.6))
    for x in range(-14, 67, 4):
        props.box(at(x, 0.6, 17.5), (0.1, 1.2, 0.1), STEEL_DARK)
    for y in (0.3, 1.0):
        props.box(at(26, y, 17.5), (80, 0.06, 0.04), STEEL)
    return [Node("Ground", ground), Node("Water", water), Node("Pads", pads), Node("Props", props)]


# ---- props round the lines ----------------------------------------------------------------

LAVA = (1.0, 0.45, 0.08)
LAVA_HOT = (1.0, 0.80, 0.30)
CRUST = (0.36, 0.17, 0.09)


@model
def ceiling_fan():
    """6 x 0.5 x 6: a big ceiling fan seen from below or above, four broad blades on a hub
    under its motor, a canopy and a short rod up to the hanger under the roof's ridge."""
    m = Mesh()
    m.prism((0, 0.22, 0), 0.14, 0.06, STEEL_DARK, sides=8)  # the canopy at the hanger
    m.prism((0, 0.1, 0), 0.04, 0.2, STEEL_DARK, sides=6)  # the down rod
    m.prism((0, -0.06, 0), 0.36, 0.18, STEEL_DARK, sides=12, radius2=0.3)  # the motor
    m.prism((0, -0.18, 0), 0.42, 0.06, YELLOW, sides=12)  # the hub the blades bolt to
    m.prism((0, -0.23, 0), 0.14, 0.04, STEEL, sides=8)
    for k in range(4):
        turn = (0, 90 * k, 0)
        blade = Mesh()
        blade.box((0.7, 0, 0), (0.6, 0.05, 0.12), STEEL_DARK)  # the blade iron
        blade.box((1.95, 0, 0), (2.0, 0.03, 0.55), STEEL, angles=(10, 0, 0), top=(2.0, 0.5))
        blade.box((2.9, 0, 0), (0.2, 0.04, 0.56), YELLOW, angles=(10, 0, 0))  # tips read the turn
        m.add(blade, at=(0, -0.18, 0), angles=turn)
    return [Node("Fan", m)]


def _car_picture(m, z, facing):
    """A car in blocks on a sign's face at depth `z`, `facing` +1 or -1."""
    d = 0.012 * facing
    m.box((0, -0.02, z + d), (0.9, 0.2, 0.012), BLUE, top=(0.9, 0.012))
    m.box((0.02, 0.14, z + d), (0.5, 0.14, 0.012), BLUE)
    m.box((0.02, 0.15, z + 2 * d), (0.4, 0.09, 0.012), GLASS)
    for x in (-0.26, 0.28):
        m.prism((x, -0.13, z + 2 * d), 0.08, 0.012, RUBBER, sides=8, axis="z")


@model
def factory_sign():
    """2 x 5.5 x 0.12: a framed two-sided sign, a car on an orange field with a white band,
    turning on a post; the board's middle stands 5 m above the post's foot."""
    m = Mesh()
    top = 2.25  # the board's middle above the box's
    m.box((0, top, 0), (2.0, 1.0, 0.06), STEEL_DARK)  # the frame
    for facing in (-1, 1):
        z = facing * 0.036
        m.box((0, top + 0.06, z), (1.84, 0.72, 0.012), ORANGE)
        m.box((0, top - 0.37, z), (1.84, 0.14, 0.012), WHITE)
        for x in (-0.7, -0.45, -0.2, 0.05, 0.3, 0.55):  # the band's stripes
            m.box((x + 0.1, top - 0.37, z + facing * 0.008), (0.12, 0.14, 0.006), STEEL_DARK, angles=(0, 0, 30))
        picture = Mesh()
        _car_picture(picture, z, facing)
        m.add(picture, at=(0, top, 0))
        for x in (-0.85, 0.85):  # bolts
            for y in (0.38, -0.44):
                m.box((x, top + y, z + facing * 0.01), (0.05, 0.05, 0.012), STEEL)
    m.prism((0, -0.5, 0), 0.05, 4.5, STEEL_DARK, sides=6)  # the post
    m.box((0, -2.73, 0), (0.4, 0.04, 0.12), STEEL_DARK)  # its foot
    return [Node("Sign", m)]


@model
def lava_conveyor():
    """2 x 0.2 x 0.6: a steel trough with molten metal running along it."""
    m = Mesh()
    m.box((0, -0.08, 0), (2.0, 0.04, 0.6), STEEL_DARK)
    for z in (-0.27, 0.27):
        m.box((0, 0, z), (2.0, 0.2, 0.06), STEEL)
        m.box((0, 0.09, z), (2.0, 0.02, 0.07), YELLOW)
    for x in (-0.97, 0.97):
        m.box((x, -0.02, 0), (0.06, 0.12, 0.48), STEEL)
    m.box((0, -0.02, 0), (1.88, 0.08, 0.48), LAVA)
    for x, z, w in ((-0.7, -0.08, 0.35), (-0.2, 0.1, 0.5), (0.35, -0.05, 0.4), (0.75, 0.12, 0.25)):
        m.box((x, 0.025, z), (w, 0.012, 0.07), LAVA_HOT)  # bright runs in the flow
    for x, z in ((-0.45, 0.15), (0.1, -0.14), (0.6, -0.12)):
        m.box((x, 0.026, z), (0.12, 0.014, 0.1), CRUST)  # crust floating on it
    return [Node("Trough", m)]


@model
def lava_stream():
    """1 x 0.2 x 0.3: molten metal pouring out of the melting machine, stretched along X as it runs."""
    m = Mesh()
    m.box((0, -0.01, 0), (1.0, 0.16, 0.26), LAVA, top=(1.0, 0.2))
    for x, z, w in ((-0.3, -0.05, 0.3), (0.1, 0.06, 0.4), (0.35, -0.02, 0.25)):
        m.box((x, 0.075, z), (w, 0.012, 0.05), LAVA_HOT)
    for x in (-0.4, 0.05, 0.38):
        m.box((x, -0.085, 0.02), (0.08, 0.03, 0.08), LAVA_HOT)  # drips under it
    return [Node("Stream", m)]


@model
def molten_metal():
    """0.8 across: a glowing blob of molten metal with bright swells and dark crust."""
    m = Mesh()
    m.sphere((0, -0.02, 0), 0.37, LAVA, rings=7, sides=12, scale=(1, 0.9, 1))
    for at, r, rgb in (((0.16, 0.12, 0.12), 0.2, LAVA_HOT), ((-0.17, 0.06, -0.1), 0.18, LAVA_HOT),
                       ((0.05, 0.2, -0.18), 0.14, LAVA), ((-0.12, -0.12, 0.2), 0.15, CRUST),
                       ((0.2, -0.16, -0.14), 0.12, CRUST)):
        m.sphere(at, r, rgb, rings=4, sides=7)
    m.box((0, -0.39, 0), (0.5, 0.02, 0.5), LAVA)  # where it pools
    return [Node("Melt", m)]


@model
def warning_lamp():
    """0.5 x 3.2 x 0.5: a rotating beacon on a striped post, a dark base under an amber dome
    with one bright lens; the dome's middle stands 2.95 m above the post's foot."""
    head = Mesh()
    head.prism((0, -0.12, 0), 0.15, 0.06, STEEL_DARK, sides=10)
    head.prism((0, -0.07, 0), 0.12, 0.04, RUBBER, sides=10)
    head.sphere((0, -0.03, 0), 0.12, ORANGE, rings=4, sides=10, scale=(1, 1.2, 1))
    head.box((0, -0.01, 0.1), (0.1, 0.08, 0.05), LAMP)  # the lens that sweeps round
    head.box((0, -0.01, -0.09), (0.07, 0.07, 0.04), ORANGE_DARK)
    head.prism((0, 0.13, 0), 0.03, 0.04, STEEL_DARK, sides=6)
    m = Mesh()
    m.add(head, at=(0, 1.35, 0), scale=(5 / 3, 5 / 3, 5 / 3))
    m.box((0, -1.58, 0), (0.4, 0.04, 0.4), STEEL_DARK)  # the foot
    for k in range(10):  # hazard bands up the post
        m.prism((0, -1.56 + 0.27 * (k + 0.5), 0), 0.05, 0.27, YELLOW if k % 2 == 0 else RUBBER, sides=6)
    return [Node("Beacon", m)]


@model
def angry_face():
    """1.2 across, face at -Z (toward the viewer), tipped up to the camera above: a red face
    with frowning brows over the sign's mark, and a frown under it."""
    m = Mesh()
    m.sphere((0, 0, 0), 0.56, RED, rings=8, sides=14)
    face = Mesh()
    ink = (0.12, 0.04, 0.04)
    for side in (-1, 1):
        face.sphere((side * 0.24, 0.14, -0.46), 0.1, WHITE, rings=4, sides=8, scale=(1, 0.8, 0.6))
        face.sphere((side * 0.23, 0.12, -0.52), 0.045, ink, rings=3, sides=6, scale=(1, 1, 0.5))
        face.box((side * 0.24, 0.28, -0.47), (0.26, 0.06, 0.06), ink, angles=(0, 0, -side * 22))  # the brow
    for k, x in enumerate((-0.16, -0.08, 0.0, 0.08, 0.16)):  # a frown, low at the corners
        y = -0.3 - 0.05 * abs(k - 2) * abs(k - 2) / 2
        face.box((x, y, -0.44), (0.09, 0.05, 0.06), ink)
    m.add(face, angles=(30, 0, 0))
    return [Node("Face", m)]


@model
def lane_light():
    """1.2 x 6 x 0.5: a lane's light mast, two floodlights on a cross bar over a footing."""
    m = Mesh()
    m.box((0, -2.93, 0), (0.5, 0.14, 0.5), CONCRETE)
    m.prism((0, 0, 0), 0.09, 5.8, STEEL_DARK, sides=6, radius2=0.07)
    m.box((0, 2.72, 0), (1.2, 0.08, 0.1), STEEL_DARK)
    for x in (-0.42, 0.42):
        m.box((x, 2.82, 0), (0.32, 0.18, 0.36), STEEL_DARK, angles=(-25, 0, 0))
        m.box((x, 2.78, 0.13), (0.26, 0.13, 0.08), LAMP, angles=(-25, 0, 0))
    return [Node("Mast", m)]


@model
def pier():
    """4 x 0.5 x 30: a concrete quay deck, its top level with the ground, with painted edge
    lines, joints and a rubber fender along both faces; flat on top, so the roads that cross
    it and the aprons laid over it show nothing of it poking through."""
    m = Mesh()
    m.box((0, -0.004, 0), (4.0, 0.492, 30.0), CONCRETE)
    joint = (0.58, 0.57, 0.54)
    for z in range(-12, 13, 4):
        m.box((0, 0.244, z), (3.4, 0.004, 0.08), joint)
    for x in (-1.8, 1.8):
        m.box((x, 0.246, 0), (0.2, 0.008, 30.0), YELLOW)  # the edge line
        for z in range(-12, 13, 6):
            m.box((x * 0.9, 0.246, z), (0.22, 0.008, 0.22), STEEL_DARK)  # a mooring ring's plate
    for x in (-2.0, 2.0):
        m.box((x, -0.05, 0), (0.06, 0.2, 30.0), RUBBER)  # the fender along the face
    return [Node("Deck", m)]


@model
def parked_car():
    """4 x 1.2 x 1.8, its length along X: a painted saloon with a flat roof, windows and wheels."""
    paint = Mesh()
    paint.box((0, -0.2, 0), (4.0, 0.5, 1.8), PAINT, top=(3.9, 1.74))
    paint.box((0.1, 0.35, 0), (2.0, 0.5, 1.6), PAINT, top=(1.7, 1.5))
    glass = Mesh()
    for z in (-0.79, 0.79):
        for x in (-0.42, 0.5):
            glass.box((x, 0.33, z), (0.74, 0.34, 0.04), GLASS)
    for x in (-0.87, 1.07):
        glass.box((x, 0.33, 0), (0.04, 0.34, 1.4), GLASS)
    trim = Mesh()
    for x in (-1.98, 1.98):
        trim.box((x, -0.32, 0), (0.06, 0.16, 1.8), STEEL_DARK)
        for z in (-0.62, 0.62):
            trim.box((x * 1.005, -0.12, z), (0.04, 0.1, 0.34), LAMP if x > 0 else RED)
    wheels = Mesh()
    for x in (-1.25, 1.25):
        for z in (-0.8, 0.8):
            wheels.prism((x, -0.42, z), 0.18, 0.2, RUBBER, sides=12, axis="z")
            wheels.prism((x, -0.42, z * 1.01), 0.1, 0.2, RIM, sides=8, axis="z")
    return [Node("PaintBody", paint), Node("Windows", glass), Node("Trim", trim), Node("Tyres", wheels)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "models")
    os.makedirs(out, exist_ok=True)
    for name, fn in sorted(MODELS.items()):
        tris = write_glb(os.path.join(out, name + ".glb"), fn())
        if tris > 3000:
            raise SystemExit("%s has %d triangles; the budget is 3000" % (name, tris))
        print("%-16s %5d triangles" % (name, tris))


if __name__ == "__main__":
    main()
