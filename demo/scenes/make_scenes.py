#!/usr/bin/env python3
"""Writes the demo's 3D scenes as ASX text, the format a modelling tool
exports, so that `corvalux build` reads them through the scene parser
exactly as it reads a user's files.

    make_scenes.py OUTPUT_DIR

Scenes (all at 30 frames a second, 160 scene ticks a frame, so a second of
the part is 4800 scene ticks when the effect's "FPS" is 30):

    tunnel.asx  a winding textured tube, a camera flying through it with
                roll, three coloured lights riding ahead of it
    knot.asx    a (2,3) torus knot spinning, an orbiting camera, two lights
    city.asx    a grid of towers with vertex colours on a textured ground,
                cut by an avenue; a camera that turns high above it, flies
                down the avenue and climbs away, with a moving target and
                banking
    morph.asx   a sphere morphing into a star and a blossom, lit
    glow.asx    billboard glows around it with custom attributes keyed on
                the beat, a field of stars and two particle streams; the
                same camera as morph.asx, so the two layers line up

The file's axes are Z up; the scene's are Y up (the parser turns (x, y, z)
into (x, z, -y)), so everything here is built in the scene's axes and
written back with to_file. Lines end in CR LF: the parser ends a line at
its carriage return. Numbers are written with a fixed format and every
pseudo-random value comes from a fixed-seed generator, so the text is the
same on every machine.
"""

import math
import os
import sys

FRAME_SPEED = 30
TICKS_PER_FRAME = 160
TICKS_PER_SECOND = FRAME_SPEED * TICKS_PER_FRAME
# 120 beats a minute.
TICKS_PER_BEAT = TICKS_PER_SECOND // 2


class Lcg:
    """The same numbers everywhere (Python's own generator is not promised
    to stay the same between versions)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 24)

    def range(self, lo, hi):
        return lo + (hi - lo) * self.next()


def num(value):
    text = "%.4f" % value
    return "0.0000" if text == "-0.0000" else text


def to_file(p):
    x, y, z = p
    return (x, -z, y)


def nums(values):
    return "\t".join(num(v) for v in values)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalise(a):
    length = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])
    return a if length == 0 else scale(a, 1.0 / length)


class Mesh:
    def __init__(self):
        self.vertices = []
        self.faces = []  # (a, b, c, smoothing group)
        self.tvertices = []
        self.tfaces = []
        self.cvertices = []
        self.cfaces = []

    def vertex(self, p):
        self.vertices.append(p)
        return len(self.vertices) - 1

    def tvertex(self, uv):
        self.tvertices.append(uv)
        return len(self.tvertices) - 1

    def cvertex(self, rgb):
        self.cvertices.append(rgb)
        return len(self.cvertices) - 1


class Asx:
    def __init__(self, last_frame):
        self.lines = []
        self.depth = 0
        self.line("*3DSMAX_ASCIIEXPORT\t200")
        self.open("*SCENE")
        self.line("*SCENE_FIRSTFRAME 0")
        self.line("*SCENE_LASTFRAME %d" % last_frame)
        self.line("*SCENE_FRAMESPEED %d" % FRAME_SPEED)
        self.line("*SCENE_TICKSPERFRAME %d" % TICKS_PER_FRAME)
        self.close()

    def line(self, text):
        self.lines.append("\t" * self.depth + text)

    def open(self, keyword):
        self.line(keyword + " {")
        self.depth += 1

    def close(self):
        self.depth -= 1
        self.line("}")

    def text(self):
        return "\r\n".join(self.lines) + "\r\n"

    # Materials: colours come only from their tracks, so every material
    # gets a one-key (or keyed) track for each of the three.
    def materials(self, materials):
        self.open("*MATERIAL_LIST")
        self.line("*MATERIAL_COUNT %d" % len(materials))
        for index, m in enumerate(materials):
            self.open("*MATERIAL %d" % index)
            self.line("*MATERIAL_SHINE %s" % num(m.get("shine", 0.3)))
            if "bitmap" in m:
                self.open("*MAP_DIFFUSE")
                self.line('*BITMAP "%s"' % m["bitmap"])
                self.close()
            for keyword, name in (("*CONTROL_MAT_AMBIENT", "ambient"), ("*CONTROL_MAT_DIFFUSE", "diffuse"),
                                  ("*CONTROL_MAT_SECULAR", "specular")):
                self.open(keyword)
                for time, rgb in m[name]:
                    self.line("KEY %d %s" % (time, nums(rgb)))
                self.close()
            if "opacity" in m:
                self.open("*CONTROL_MAT_OPACITY")
                for time, value in m["opacity"]:
                    self.line("KEY %d %s" % (time, num(value)))
                self.close()
            self.close()
        self.close()

    def node_tm(self, name, position=(0, 0, 0)):
        self.open("*NODE_TM")
        self.line('*NODE_NAME "%s"' % name)
        self.line("*TM_POS %s" % nums(to_file(position)))
        self.line("*TM_ROTAXIS 0.0000\t0.0000\t1.0000")
        self.line("*TM_ROTANGLE 0.0000")
        self.line("*TM_SCALE 1.0000\t1.0000\t1.0000")
        self.line("*TM_SCALEAXIS 0.0000\t0.0000\t1.0000")
        self.line("*TM_SCALEAXISANG 0.0000")
        self.close()

    def position_keys(self, keys):
        """Smooth (Kochanek-Bartels) position keys in scene axes."""
        self.open("*CONTROL_POS_TCB")
        for time, p in keys:
            self.line("*CONTROL_TCB_POS_KEY %d\t%s\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000" % (time, nums(to_file(p))))
        self.close()

    def geom(self, name, mesh, material=0, wire=(1, 1, 1), position=(0, 0, 0), spin=None, attributes=None,
             morph=None):
        self.open("*GEOMOBJECT")
        self.line('*NODE_NAME "%s"' % name)
        self.node_tm(name, position)
        self.open("*MESH")
        self.line("*MESH_NUMVERTEX %d" % len(mesh.vertices))
        self.line("*MESH_NUMFACES %d" % len(mesh.faces))
        self.open("*MESH_VERTEX_LIST")
        for i, v in enumerate(mesh.vertices):
            # Vertices are given in world space, as an export writes them.
            self.line("*MESH_VERTEX %5d\t%s" % (i, nums(to_file(add(v, position)))))
        self.close()
        self.open("*MESH_FACE_LIST")
        for i, (a, b, c, group) in enumerate(mesh.faces):
            self.line("*MESH_FACE %5d:\tA: %5d B: %5d C: %5d\tSG: %d" % (i, a, b, c, group))
        self.close()
        if mesh.tvertices:
            self.line("*MESH_NUMTVERTEX %d" % len(mesh.tvertices))
            self.open("*MESH_TVERTLIST")
            for i, (u, v) in enumerate(mesh.tvertices):
                self.line("*MESH_TVERT %d\t%s\t%s\t0.0000" % (i, num(u), num(v)))
            self.close()
            self.line("*MESH_NUMTVFACES %d" % len(mesh.tfaces))
            self.open("*MESH_TFACELIST")
            for i, (a, b, c) in enumerate(mesh.tfaces):
                self.line("*MESH_TFACE %d\t%d\t%d\t%d" % (i, a, b, c))
            self.close()
        if mesh.cvertices:
            self.line("*MESH_NUMCVERTEX %d" % len(mesh.cvertices))
            self.open("*MESH_CVERTLIST")
            for i, rgb in enumerate(mesh.cvertices):
                self.line("*MESH_VERTCOL %d\t%s" % (i, nums(rgb)))
            self.close()
            self.line("*MESH_NUMCVFACES %d" % len(mesh.cfaces))
            self.open("*MESH_CFACELIST")
            for i, (a, b, c) in enumerate(mesh.cfaces):
                self.line("*MESH_CFACE %d\t%d\t%d\t%d" % (i, a, b, c))
            self.close()
        self.close()
        if morph:
            self.morph(mesh, morph)
        if attributes:
            self.attributes(attributes)
        self.line("*MATERIAL_REF %d" % material)
        self.line("*WIREFRAME_COLOR %s" % nums(wire))
        if spin:
            self.spin(name, *spin)
        self.close()

    def spin(self, name, axis, turns_per_second, seconds):
        """Linear rotation keys about a fixed axis, a quarter turn apart."""
        self.open("*TM_ANIMATION")
        self.line('*NODE_NAME "%s"' % name)
        self.open("*CONTROL_ROT_LINEAR")
        quarter = TICKS_PER_SECOND / (4.0 * abs(turns_per_second))
        steps = int(math.ceil(seconds * TICKS_PER_SECOND / quarter))
        angle = math.copysign(math.pi / 2, turns_per_second)
        axis = to_file(normalise(axis))
        for k in range(steps + 1):
            self.line("*CONTROL_ROT_KEY %d\t%s\t%s" % (round(k * quarter), nums(axis), num(0 if k == 0 else angle)))
        self.close()
        self.close()

    def morph(self, mesh, morph):
        keys, targets = morph
        self.open("*MORPH")
        self.line("*MORPH_NUMKEYS %d" % len(keys))
        self.line("*MORPH_NUMVERTICES %d" % len(mesh.vertices))
        self.open("*MORPH_CONTROLER")
        for time, weights in keys:
            # Three ignored tokens, the time, seven whole numbers (tension
            # and tangent factors, 0: a smooth blend with flat tangents),
            # then one weight per target.
            self.line("*MORPH_KEY 0 0 %d 0 0 0 0 0 0 0 %s" % (time, " ".join(num(w) for w in weights)))
        self.close()
        for target in targets:
            self.open("*MORPH_VERTEX_LIST")
            for i, v in enumerate(target):
                self.line("*MORPH_VERTEX %5d\t%s" % (i, nums(to_file(v))))
            self.close()
        self.close()

    def attributes(self, attributes):
        self.open("*CUSTOM_ATTRIBUTES")
        for name, kind, value, keys in attributes:
            self.open('*CA_NAME "%s"' % name)
            self.line('*CA_TYPE "%s"' % kind)
            if kind == "TYPE_COLOR":
                self.line("*CA_COLOR_VALUE %s" % nums(value))
                if keys:
                    self.open("*CONTROL_COLOR_LINEAR")
                    for time, rgb in keys:
                        self.line("*CONTROL_COLOR_KEY %d\t%s" % (time, nums(rgb)))
                    self.close()
            elif kind == "TYPE_TEXMAP":
                self.open("*MAP_DIFFUSE")
                self.line('*BITMAP "%s"' % value)
                self.close()
            else:
                self.line("*CA_VALUE %s" % num(value))
                if keys:
                    self.open("*CONTROL_FLOAT_LINEAR")
                    for time, v in keys:
                        self.line("*CONTROL_FLOAT_KEY %d\t%s" % (time, num(v)))
                    self.close()
            self.close()
        self.close()

    def camera(self, name, position, target, fov, near, far, positions=None, targets=None, rolls=None):
        self.open("*CAMERAOBJECT")
        self.line('*NODE_NAME "%s"' % name)
        self.line("*CAMERA_TYPE Target")
        self.node_tm(name, position)
        self.node_tm(name + ".Target", target)
        self.open("*CAMERA_SETTINGS")
        self.line("*CAMERA_NEAR %s" % num(near))
        self.line("*CAMERA_FAR %s" % num(far))
        self.line("*CAMERA_FOV %s" % num(fov))
        self.close()
        if positions or targets or rolls:
            self.open("*TM_ANIMATION")
            self.line('*NODE_NAME "%s"' % name)
            if positions:
                self.position_keys(positions)
            if rolls:
                self.open("*CONTROL_FLOAT_TCB")
                for time, value in rolls:
                    self.line("*CONTROL_TCB_FLOAT_KEY %d\t%s\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000" % (time, num(value)))
                self.close()
            if targets:
                self.line('*NODE_NAME "%s.Target"' % name)
                self.position_keys(targets)
            self.close()
        self.close()

    def light(self, name, position, rgb, intensity=1.0, positions=None):
        self.open("*LIGHTOBJECT")
        self.line('*NODE_NAME "%s"' % name)
        self.line("*LIGHT_TYPE Omni")
        self.open("*NODE_TM")
        self.line('*NODE_NAME "%s"' % name)
        self.line("*TM_POS %s" % nums(to_file(position)))
        self.close()
        self.open("*LIGHT_SETTINGS")
        self.line("*LIGHT_COLOR %s" % nums(rgb))
        self.line("*LIGHT_INTENS %s" % num(intensity))
        self.close()
        if positions:
            self.open("*TM_ANIMATION")
            self.line('*NODE_NAME "%s"' % name)
            self.position_keys(positions)
            self.close()
        self.close()


def quad(mesh, a, b, c, d, group, tex=None, col=None):
    """Two triangles a-b-c, a-c-d (counter-clockwise seen from the front)."""
    mesh.faces.append((a, b, c, group))
    mesh.faces.append((a, c, d, group))
    if tex:
        ta, tb, tc, td = tex
        mesh.tfaces.append((ta, tb, tc))
        mesh.tfaces.append((ta, tc, td))
    if col is not None:
        mesh.cfaces.append((col, col, col))
        mesh.cfaces.append((col, col, col))


def constant(rgb):
    return [(0, rgb)]


# --- tunnel -------------------------------------------------------------

TUNNEL_SECONDS = 16
TUNNEL_SPEED = 110.0  # units a second
TUNNEL_RADIUS = 38.0


def tunnel_centre(z):
    """The tube's axis winds in x and y as it runs down -z."""
    d = -z
    return (28.0 * math.sin(d * 0.0045) + 10.0 * math.sin(d * 0.011), 18.0 * math.sin(d * 0.0065 + 1.0), z)


def make_tunnel():
    sides, ring_step = 16, 24.0
    length = TUNNEL_SECONDS * TUNNEL_SPEED + 700.0
    rings = int(length / ring_step) + 1
    mesh = Mesh()
    for r in range(rings):
        z = -r * ring_step + 60.0
        c = tunnel_centre(z)
        for s in range(sides + 1):
            a = 2 * math.pi * s / sides
            mesh.vertex(add(c, (TUNNEL_RADIUS * math.cos(a), TUNNEL_RADIUS * math.sin(a), 0)))
            mesh.tvertex((4.0 * s / sides, r * 0.5))
    row = sides + 1
    for r in range(rings - 1):
        for s in range(sides):
            a, b = r * row + s, r * row + s + 1
            c, d = b + row, a + row
            # Seen from inside the tube, so the normals point at its axis.
            quad(mesh, a, b, c, d, 1, tex=(a, b, c, d))
    # The camera: keys every half second along the axis, looking ahead,
    # rolling one way and the other on the bars.
    positions, targets, rolls = [], [], []
    for k in range(TUNNEL_SECONDS * 2 + 1):
        t = k * TICKS_PER_SECOND // 2
        z = -k * 0.5 * TUNNEL_SPEED
        positions.append((t, add(tunnel_centre(z), (0, -6, 0))))
        targets.append((t, tunnel_centre(z - 160.0)))
        rolls.append((t, 0.55 * math.sin(k * math.pi / 4.0) + k * 0.2))
    asx = Asx(TUNNEL_SECONDS * FRAME_SPEED)
    asx.materials([{"bitmap": "grid.jpg", "shine": 0.5,
                    "ambient": constant((0.3, 0.2, 0.45)), "diffuse": constant((1, 1, 1)),
                    "specular": constant((0.9, 0.8, 1))}])
    asx.geom("Tunnel", mesh, wire=(0.3, 0.9, 1))
    asx.camera("Flight", positions[0][1], targets[0][1], 1.35, 1.0, 900.0, positions, targets, rolls)
    lights = (("Magenta", (1.0, 0.2, 0.8), 90.0, 0.0), ("Cyan", (0.2, 0.9, 1.0), 150.0, 2.1),
              ("Amber", (1.0, 0.7, 0.2), 230.0, 4.2))
    for name, rgb, ahead, phase in lights:
        keys = []
        for k in range(TUNNEL_SECONDS * 2 + 1):
            z = -k * 0.5 * TUNNEL_SPEED - ahead
            swing = (20.0 * math.cos(k * 0.9 + phase), 20.0 * math.sin(k * 0.9 + phase), 0)
            keys.append((k * TICKS_PER_SECOND // 2, add(tunnel_centre(z), swing)))
        asx.light(name, keys[0][1], rgb, 1.0, keys)
    return asx


# --- torus knot -----------------------------------------------------------

def knot_point(t, p=2, q=3, size=30.0):
    r = size * (2.0 + math.cos(q * t)) / 3.0
    return (r * math.cos(p * t), size * math.sin(q * t) / 3.0 * 1.3, r * math.sin(p * t))


def make_knot():
    segments, sides, tube = 144, 9, 5.5
    mesh = Mesh()
    for i in range(segments):
        t = 2 * math.pi * i / segments
        p = knot_point(t)
        tangent = normalise(sub(knot_point(t + 0.001), knot_point(t - 0.001)))
        normal = normalise(cross(tangent, (0, 1, 0)))
        binormal = cross(tangent, normal)
        for s in range(sides):
            a = 2 * math.pi * s / sides
            offset = add(scale(normal, tube * math.cos(a)), scale(binormal, tube * math.sin(a)))
            mesh.vertex(add(p, offset))
    for i in range(segments):
        j = (i + 1) % segments
        for s in range(sides):
            s2 = (s + 1) % sides
            quad(mesh, i * sides + s, j * sides + s, j * sides + s2, i * sides + s2, 1)
    # Which way round a quad winds depends on the frame's handedness: turn
    # every face outwards by its normal against the direction from the core.
    for f, (a, b, c, g) in enumerate(mesh.faces):
        va, vb, vc = mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]
        n = cross(sub(vb, va), sub(vc, vb))
        centre = knot_point(2 * math.pi * (a // sides) / segments)
        if sum(n[k] * (va[k] - centre[k]) for k in range(3)) < 0:
            mesh.faces[f] = (a, c, b, g)
    seconds = 48
    asx = Asx(seconds * FRAME_SPEED)
    # Diffuse colour moves through the palette, a step a bar.
    palette = [(1.0, 0.25, 0.7), (0.25, 0.85, 1.0), (1.0, 0.75, 0.2), (0.6, 0.3, 1.0)]
    diffuse = [(bar * 2 * TICKS_PER_SECOND, palette[bar % 4]) for bar in range(seconds // 2 + 1)]
    asx.materials([{"shine": 0.6, "ambient": constant((0.5, 0.4, 0.6)), "diffuse": diffuse,
                    "specular": constant((1, 1, 1))}])
    asx.geom("Knot", mesh, wire=(0.1, 0.0, 0.2), spin=((0.3, 1.0, 0.2), 0.125, seconds))
    positions = []
    for k in range(seconds + 1):
        a = k * 2 * math.pi / 16.0
        positions.append((k * TICKS_PER_SECOND, (120.0 * math.sin(a), 35.0 * math.sin(a * 0.5) + 10, 120.0 * math.cos(a))))
    asx.camera("Orbit", positions[0][1], (0, 0, 0), 0.9, 70.0, 2000.0, positions=positions)
    # The key light rides above the camera, so the knot is lit from the
    # front however the orbit turns.
    key = [(t, add(p, (0, 90, 0))) for t, p in positions]
    asx.light("Key", key[0][1], (1.0, 0.95, 0.9), 1.0, key)
    rim = [(k * TICKS_PER_SECOND, (150.0 * math.cos(k * 0.7), -60.0, 150.0 * math.sin(k * 0.7))) for k in range(seconds + 1)]
    asx.light("Rim", rim[0][1], (0.3, 0.5, 1.0), 1.0, rim)
    return asx


# --- city -----------------------------------------------------------------

CITY_SECONDS = 24


def make_city():
    rnd = Lcg(1984)
    grid, pitch, half = 14, 34.0, 12.0
    towers = Mesh()
    palette = [(1.0, 0.2, 0.75), (0.2, 0.9, 1.0), (1.0, 0.72, 0.15), (0.55, 0.3, 1.0)]
    origin = -(grid - 1) * pitch / 2.0
    for gx in range(grid):
        for gz in range(grid):
            if gz in (6, 7) or (gx + gz * 3) % 7 == 3:
                continue  # the avenue along x, and a few empty lots
            h = 18.0 + 90.0 * rnd.next() ** 2.2
            w = half * rnd.range(0.7, 1.0)
            cx, cz = origin + gx * pitch, origin + gz * pitch
            base = palette[(gx * 5 + gz * 3) % 4]
            dark = towers.cvertex(scale(base, 0.18))
            lit = towers.cvertex(base)
            roof = towers.cvertex(tuple(min(1.0, c * 0.6 + 0.5) for c in base))
            corners = [(cx - w, cz - w), (cx + w, cz - w), (cx + w, cz + w), (cx - w, cz + w)]
            bottom = [towers.vertex((x, 0.0, z)) for x, z in corners]
            top = [towers.vertex((x, h, z)) for x, z in corners]
            # Walls: dark at the foot, lit at the top (a colour per corner).
            for i in range(4):
                j = (i + 1) % 4
                a, b, c, d = bottom[j], bottom[i], top[i], top[j]
                towers.faces.append((a, b, c, 0))
                towers.faces.append((a, c, d, 0))
                towers.cfaces.append((dark, dark, lit))
                towers.cfaces.append((dark, lit, lit))
            quad(towers, top[3], top[2], top[1], top[0], 0, col=roof)
    ground = Mesh()
    extent = grid * pitch * 1.6
    steps = 4
    for i in range(steps + 1):
        for j in range(steps + 1):
            x, z = -extent + 2 * extent * i / steps, -extent + 2 * extent * j / steps
            ground.vertex((x, 0.0, z))
            ground.tvertex((x / pitch, z / pitch))
    ground.cvertex((0.35, 0.1, 0.6))
    for i in range(steps):
        for j in range(steps):
            a = i * (steps + 1) + j
            quad(ground, a, a + 1, a + steps + 2, a + steps + 1, 1, tex=(a, a + 1, a + steps + 2, a + steps + 1), col=0)
    asx = Asx(CITY_SECONDS * FRAME_SPEED)
    asx.materials([
        {"shine": 0.2, "ambient": constant((0.4, 0.4, 0.5)), "diffuse": constant((0.8, 0.75, 0.9)),
         "specular": constant((0.6, 0.6, 0.8))},
        {"bitmap": "grid.jpg", "shine": 0.1, "ambient": constant((0.3, 0.2, 0.5)),
         "diffuse": constant((0.7, 0.5, 1.0)), "specular": constant((0, 0, 0))},
    ])
    asx.geom("Ground", ground, material=1, wire=(0.5, 0.2, 0.9))
    asx.geom("Towers", towers, material=0, wire=(0.2, 0.9, 1.0))
    # Three sweeps of eight seconds: a high turn looking down (the city in
    # wireframe), low along an avenue, then a climbing turn.
    positions, targets, rolls = [], [], []
    for k in range(CITY_SECONDS * 2 + 1):
        s = k / 2.0
        t = k * TICKS_PER_SECOND // 2
        if s <= 8:
            a = s / 8.0 * math.pi * 0.9 + 0.6
            positions.append((t, (360 * math.cos(a), 300 - 120 * s / 8.0, 360 * math.sin(a))))
            targets.append((t, (40 * math.sin(s), 0, 40 * math.cos(s))))
            rolls.append((t, 0.2 * math.sin(s * 0.7)))
        elif s <= 16:
            u = (s - 8) / 8.0
            positions.append((t, (-300 + 480 * u, 34 + 10 * math.sin(u * 6), 14 * math.sin(u * 5.0))))
            targets.append((t, (-100 + 480 * u, 24, 22 * math.sin(u * 5.0 + 0.8))))
            rolls.append((t, 0.3 * math.cos(u * 6)))
        else:
            a = (s - 16) / 8.0 * math.pi * 1.2
            r = 330 - 80 * (s - 16) / 8.0
            positions.append((t, (r * math.cos(a), 90 + 120 * (s - 16) / 8.0, r * math.sin(a))))
            targets.append((t, (0, 0, 0)))
            rolls.append((t, -0.35 * math.sin((s - 16) * 0.8)))
    asx.camera("Sweep", positions[0][1], targets[0][1], 1.2, 4.0, 900.0, positions, targets, rolls)
    asx.light("Sun", (300, 400, 200), (1.0, 0.8, 0.9), 1.0)
    asx.light("Neon", (0, 60, 0), (0.3, 0.9, 1.0), 1.0,
              [(k * TICKS_PER_SECOND, (200 * math.cos(k * 0.8), 60, 200 * math.sin(k * 0.8))) for k in range(CITY_SECONDS + 1)])
    return asx


# --- morph and glow (one camera, two scenes) -------------------------------

GLOW_SECONDS = 16


def glow_camera(asx):
    positions, rolls = [], []
    for k in range(GLOW_SECONDS + 1):
        a = k * 2 * math.pi / 20.0
        positions.append((k * TICKS_PER_SECOND, (170 * math.sin(a), 30 + 25 * math.sin(k * 0.4), 170 * math.cos(a))))
        rolls.append((k * TICKS_PER_SECOND, 0.15 * math.sin(k * 0.5)))
    asx.camera("Drift", positions[0][1], (0, 10, 0), 1.0, 20.0, 700.0, positions, [(0, (0, 10, 0))], rolls)


def make_morph():
    rings, sides, radius = 18, 28, 34.0
    mesh = Mesh()
    star, blossom = [], []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(sides):
            theta = 2 * math.pi * s / sides
            d = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
            mesh.vertex(scale(d, radius))
            spikes = 1.0 + 0.55 * max(0.0, math.sin(4 * theta) * math.sin(5 * phi)) ** 2
            star.append(scale(d, radius * spikes))
            petals = 0.75 + 0.35 * math.cos(7 * theta + 3 * math.cos(2 * phi)) * math.sin(phi)
            blossom.append(scale(d, radius * petals * (1.0 + 0.3 * math.cos(2 * phi))))
    for r in range(rings):
        for s in range(sides):
            s2 = (s + 1) % sides
            a, b = r * sides + s, r * sides + s2
            c, d = b + sides, a + sides
            if r == 0:
                mesh.faces.append((a, c, d, 1))
            elif r == rings - 1:
                mesh.faces.append((a, b, d, 1))
            else:
                quad(mesh, a, b, c, d, 1)
    # Sphere, star, sphere, blossom, sphere: a change every two bars.
    shapes = [(1, 0, 0), (0, 1, 0), (1, 0, 0), (0, 0, 1)]
    keys = [(k * 4 * TICKS_PER_SECOND, shapes[k % 4]) for k in range(GLOW_SECONDS // 4 + 1)]
    asx = Asx(GLOW_SECONDS * FRAME_SPEED)
    asx.materials([{"shine": 0.7, "ambient": constant((0.4, 0.3, 0.6)),
                    "diffuse": [(0, (0.95, 0.5, 1.0)), (8 * TICKS_PER_SECOND, (0.4, 0.9, 1.0)),
                                (16 * TICKS_PER_SECOND, (0.95, 0.5, 1.0))],
                    "specular": constant((1, 1, 1))}])
    asx.geom("Blob", mesh, wire=(1, 0.5, 0.9), position=(0, 10, 0), spin=((0.2, 1.0, 0.1), 0.1, GLOW_SECONDS),
             morph=(keys, [list(mesh.vertices), star, blossom]))
    glow_camera(asx)
    asx.light("Pink", (150, 120, 100), (1.0, 0.5, 0.85), 1.1)
    asx.light("Ice", (-150, -40, -60), (0.3, 0.8, 1.0), 1.0)
    return asx


def make_glow():
    rnd = Lcg(7)
    asx = Asx(GLOW_SECONDS * FRAME_SPEED)
    asx.materials([
        {"bitmap": "flare.jpg", "ambient": constant((1, 1, 1)), "diffuse": constant((1, 0.6, 0.95)),
         "specular": constant((0, 0, 0))},
        {"bitmap": "flare.jpg", "ambient": constant((1, 1, 1)), "diffuse": constant((0.6, 0.8, 1.0)),
         "specular": constant((0, 0, 0))},
    ])
    # The halo: sixteen glows on a ring round the blob; their size jumps on
    # every beat and settles (custom attributes keyed in the file, a key
    # per beat), their colour turns from pink to ice to gold.
    halo = Mesh()
    for i in range(16):
        a = 2 * math.pi * i / 16
        halo.vertex((62 * math.cos(a), 10 + 8 * math.sin(3 * a), 62 * math.sin(a)))
    pulse = []
    for beat in range(GLOW_SECONDS * 2 + 1):
        t = beat * TICKS_PER_BEAT
        pulse.append((t, 16.0))
        pulse.append((t + TICKS_PER_BEAT * 3 // 4, 8.0))
    tint = [(0, (1.0, 0.45, 0.9)), (8 * TICKS_PER_SECOND, (0.4, 0.85, 1.0)), (16 * TICKS_PER_SECOND, (1.0, 0.8, 0.3))]
    asx.geom("Billboard->Halo", halo, material=0, spin=((0, 1, 0), -0.125, GLOW_SECONDS),
             attributes=[("size_x", "TYPE_FLOAT", 12.0, pulse), ("size_y", "TYPE_FLOAT", 12.0, pulse),
                         ("color_on", "TYPE_BOOL", 1, None), ("color_", "TYPE_COLOR", (1.0, 0.45, 0.9), tint)])
    stars = Mesh()
    for _ in range(220):
        d = normalise((rnd.range(-1, 1), rnd.range(-0.6, 1), rnd.range(-1, 1)))
        stars.vertex(scale(d, rnd.range(260, 420)))
    asx.geom("Billboard->Stars", stars, material=1, spin=((0, 1, 0), 0.02, GLOW_SECONDS),
             attributes=[("size_x", "TYPE_FLOAT", 2.5, None), ("size_y", "TYPE_FLOAT", 2.5, None),
                         ("angle", "TYPE_FLOAT", 0.0, [(0, 0.0), (GLOW_SECONDS * TICKS_PER_SECOND, 180.0)])])
    for name, position, colour in (("Stream->Fountain", (-10, -120, -10), (1.0, 0.5, 0.9)),
                                   ("Stream->Spray", (10, -120, 10), (0.4, 0.8, 1.0))):
        asx.geom(name, Mesh(), material=0, position=position,
                 attributes=[("flares", "TYPE_INT", 28, None), ("threads", "TYPE_INT", 8, None),
                             ("speed", "TYPE_INT", 30, None), ("size_x", "TYPE_INT", 2, None),
                             ("size_y", "TYPE_INT", 2, None), ("length_", "TYPE_FLOAT", 36.0, None),
                             ("radius_", "TYPE_FLOAT", 160.0, None), ("color_on", "TYPE_BOOL", 1, None),
                             ("color_", "TYPE_COLOR", colour, None), ("texture", "TYPE_TEXMAP", "flare.jpg", None)])
    glow_camera(asx)
    return asx


SCENES = {
    "tunnel.asx": make_tunnel,
    "knot.asx": make_knot,
    "city.asx": make_city,
    "morph.asx": make_morph,
    "glow.asx": make_glow,
}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_scenes.py OUTPUT_DIR\n")
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name in sorted(SCENES):
        path = os.path.join(argv[1], name)
        data = SCENES[name]().text().encode("ascii")
        # Written only when it changed, so the document is not rebuilt for
        # nothing.
        if os.path.exists(path):
            with open(path, "rb") as existing:
                if existing.read() == data:
                    continue
        with open(path, "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
