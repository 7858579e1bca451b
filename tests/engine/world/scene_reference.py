"""Draws scene-demo's scene with Pillow from numpy projections and compares it with what scene-demo drew.

The reference takes the scene scene-demo describes (its --scene JSON: boxes, the quad and its texture halves, the
cameras) and projects it with the camera matrices written out from their definitions: the view of a camera at the
eye looking along f with +y as the up hint (rows s = u x -f, u, -f with side = normalise(+y x f), u = f x side,
s = -side), the perspective frustum of half height near x tan(fov) and half width that times 1024 / 600, and the
screen mapping x = (x_ndc + 1) / 2 x 1024, y = (1 - y_ndc) / 2 x 600. A camera of the model file has no target of
its own: it takes one 50 ahead along its view. The blend is a linear transition: position, target and field of
view interpolated, the near and far distances of the first camera. Each box is the convex hull of its projected
corners in its flat colour, the quad two polygons (its left half red, its right half blue), drawn farthest first.

ImageMagick's compare counts the pixels more than 2% apart (-metric AE -fuzz 2%); at most 0.5% of the picture may
differ. With --softpipe the picture Mesa's softpipe draws is compared with llvmpipe's the same way.

With --skinned the demo draws the writer's skinned bar (--model skinned_bar) posed by frames 0, 15 and 30 of its
bend clip, and the reference builds the bar from its description alone: a square prism of `segments` boxes
standing on the origin; a chain of `bones` bones of length height / bones up the y axis, bone 0 at the origin;
each vertex weighted between the two bones whose middles lie around its height, linearly (one bone below the
first middle and above the last); every bone but the first turned about +z by bendPerBone (1 - cos(pi f /
(frames - 1))) / 2 at frame f. The vertices are skinned in numpy (the weighted sum of each bone's posed matrix
times the inverse of its rest matrix) and every face is filled in the bar's flat colour: its silhouette.

usage: scene_reference.py DEMO WORKDIR [--softpipe | --skinned]
"""
import json
import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw


def normalise(v):
    return v / np.linalg.norm(v)


def view_matrix(eye, forward):
    side = normalise(np.cross(np.array([0.0, 1.0, 0.0]), forward))
    up = normalise(np.cross(forward, side))
    s = np.cross(up, -forward)
    m = np.identity(4)
    m[0, :3], m[1, :3], m[2, :3] = s, up, -forward
    m[0, 3], m[1, 3], m[2, 3] = -s.dot(eye), -up.dot(eye), forward.dot(eye)
    return m


def frustum(fov, near, far, aspect):
    top = near * math.tan(fov)
    right = top * aspect
    m = np.zeros((4, 4))
    m[0, 0] = near / right
    m[1, 1] = near / top
    m[2, 2] = -(far + near) / (far - near)
    m[2, 3] = -2 * far * near / (far - near)
    m[3, 2] = -1
    return m


def camera_view(scene):
    """Eye, view direction, field of view (radians), near and far of the camera drawn."""
    views = []
    for c in scene["cameras"]:
        eye = np.array(c["eye"], dtype=float)
        forward = normalise(np.array(c["target"], dtype=float) - eye)
        views.append((eye, eye + 50 * forward, math.radians(c["fov"]), c["near"], c["far"]))
    first = views[0]
    t = scene["blend"]
    if t < 0:
        eye, target, fov, near, far = first
    else:
        second = views[1]
        eye = first[0] + (second[0] - first[0]) * t
        target = first[1] + (second[1] - first[1]) * t
        fov = first[2] + (second[2] - first[2]) * t
        near, far = first[3], first[4]
    return eye, normalise(target - eye), fov, near, far


def hull(points):
    """The convex hull of 2D points, counter-clockwise (Andrew's monotone chain)."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def reference(scene):
    width, height = scene["width"], scene["height"]
    eye, forward, fov, near, far = camera_view(scene)
    clip = frustum(fov, near, far, width / height) @ view_matrix(eye, forward)

    def project(p):
        c = clip @ np.array([p[0], p[1], p[2], 1.0])
        n = c[:3] / c[3]
        return ((n[0] + 1) / 2 * width, (1 - n[1]) / 2 * height)

    shapes = []  # (distance, colour, polygon)
    for box in scene["boxes"]:
        centre, half = np.array(box["center"], dtype=float), np.array(box["size"], dtype=float) / 2
        corners = [centre + half * np.array([sx, sy, sz]) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        shapes.append((np.linalg.norm(centre - eye), tuple(box["color"]), hull([project(c) for c in corners])))
    quad = scene["quad"]
    qc = np.array(quad["center"], dtype=float)
    w, h = quad["size"][0] / 2, quad["size"][1] / 2
    for colour, (x0, x1) in ((quad["left"], (-w, 0)), (quad["right"], (0, w))):
        corners = [qc + np.array([x, y, 0.0]) for x, y in ((x0, -h), (x1, -h), (x1, h), (x0, h))]
        shapes.append((np.linalg.norm(qc - eye), tuple(colour), [project(c) for c in corners]))
    picture = Image.new("RGB", (width, height), tuple(scene["background"]))
    draw = ImageDraw.Draw(picture)
    for _, colour, polygon in sorted(shapes, key=lambda s: -s[0]):
        draw.polygon(polygon, fill=colour)
    return picture


def skinned_bar(scene):
    """The posed bar's faces (quadrilaterals of 3D points) from its description and the frame."""
    bar = scene["bar"]
    width, height, segments, bones = bar["width"], bar["height"], bar["segments"], bar["bones"]
    length = height / bones
    frame, frames = scene["frame"], bar["frames"]
    angle = bar["bendPerBone"] * (1 - math.cos(math.pi * frame / (frames - 1))) / 2

    def translate(y):
        m = np.identity(4)
        m[1, 3] = y
        return m

    def turn(a):
        m = np.identity(4)
        m[0, 0], m[0, 1], m[1, 0], m[1, 1] = math.cos(a), -math.sin(a), math.sin(a), math.cos(a)
        return m

    posed, rest = [], []
    for b in range(bones):
        local = translate(length if b else 0) @ turn(angle if b else 0)
        posed.append(local if b == 0 else posed[-1] @ local)
        rest.append(translate(b * length))
    blend = [p @ np.linalg.inv(r) for p, r in zip(posed, rest)]

    def weights(y):
        at = y / length - 0.5
        if at <= 0 or bones == 1:
            return [(0, 1.0)]
        if at >= bones - 1:
            return [(bones - 1, 1.0)]
        below = int(math.floor(at))
        t = at - below
        return [(below, 1 - t), (below + 1, t)]

    def skin(p):
        m = sum(w * blend[b] for b, w in weights(p[1]))
        return (m @ np.array([p[0], p[1], p[2], 1.0]))[:3]

    faces = []
    step, h = height / segments, width / 2
    for s in range(segments):
        y0, y1 = s * step, (s + 1) * step
        corner = {(sx, sy, sz): skin((sx * h, y1 if sy > 0 else y0, sz * h))
                  for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)}
        for axis in range(3):
            for sign in (-1, 1):
                others = [a for a in range(3) if a != axis]
                quad = []
                for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    key = [0, 0, 0]
                    key[axis], key[others[0]], key[others[1]] = sign, u, v
                    quad.append(corner[tuple(key)])
                faces.append(quad)
    return faces


def skinned_reference(scene):
    width, height = scene["width"], scene["height"]
    c = scene["camera"]
    eye = np.array(c["eye"], dtype=float)
    forward = normalise(np.array(c["target"], dtype=float) - eye)
    clip = frustum(math.radians(c["fov"]), c["near"], c["far"], width / height) @ view_matrix(eye, forward)

    def project(p):
        q = clip @ np.array([p[0], p[1], p[2], 1.0])
        n = q[:3] / q[3]
        return ((n[0] + 1) / 2 * width, (1 - n[1]) / 2 * height)

    picture = Image.new("RGB", (width, height), tuple(scene["background"]))
    draw = ImageDraw.Draw(picture)
    for quad in skinned_bar(scene):
        draw.polygon([project(p) for p in quad], fill=tuple(scene["color"]))
    return picture


def differing(a, b):
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", a, b, "null:"], capture_output=True, text=True)
    if run.returncode > 1:
        sys.exit("compare failed: " + run.stderr)
    return int(float(run.stderr.split()[0]))


def demo(binary, out, scene=None, blend=None, env=None, driver=None, extra=()):
    args = [binary, "--out", out] + list(extra)
    if scene:
        args += ["--scene", scene]
    if blend is not None:
        args += ["--blend", str(blend)]
    run = subprocess.run(args, capture_output=True, text=True, env=env)
    if run.returncode != 0:
        sys.exit("scene-demo failed (%d): %s" % (run.returncode, run.stderr))
    print(run.stdout, end="")
    first = run.stdout.split("\n")[0]
    if driver and not first.startswith("renderer: " + driver):
        sys.exit("scene-demo did not draw with %s: %s" % (driver, first))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    binary, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    limit = 1024 * 600 * 0.005
    if "--skinned" in sys.argv[3:]:
        for frame in (0, 15, 30):
            name = "bar%02d" % frame
            out, described = os.path.join(work, name + ".png"), os.path.join(work, name + ".json")
            demo(binary, out, described, extra=("--model", "skinned_bar", "--clip", "0", "--frame", str(frame)))
            with open(described) as f:
                scene = json.load(f)
            want = os.path.join(work, name + "-reference.png")
            skinned_reference(scene).save(want)
            bad = differing(out, want)
            print("frame %d: %d of %d pixels differ from the reference" % (frame, bad, scene["width"] * scene["height"]))
            if bad > limit:
                sys.exit("frame %d differs from its reference in %d pixels" % (frame, bad))
        return
    if "--softpipe" in sys.argv[3:]:
        llvm, soft = os.path.join(work, "F.png"), os.path.join(work, "S.png")
        demo(binary, llvm, env=dict(os.environ, GALLIUM_DRIVER="llvmpipe"), driver="llvmpipe")
        demo(binary, soft, env=dict(os.environ, GALLIUM_DRIVER="softpipe"), driver="softpipe")
        # The driver must really be the one asked for, or the comparison proves nothing.
        bad = differing(soft, llvm)
        print("softpipe against llvmpipe: %d of %d pixels differ" % (bad, 1024 * 600))
        if bad > limit:
            sys.exit("softpipe's picture differs from llvmpipe's in %d pixels" % bad)
        return
    for name, blend in (("F", None), ("B", 0.5)):
        out, described = os.path.join(work, name + ".png"), os.path.join(work, name + ".json")
        demo(binary, out, described, blend)
        with open(described) as f:
            scene = json.load(f)
        want = os.path.join(work, name + "-reference.png")
        reference(scene).save(want)
        bad = differing(out, want)
        print("%s: %d of %d pixels differ from the reference" % (name, bad, scene["width"] * scene["height"]))
        if bad > limit:
            sys.exit("%s differs from its reference in %d pixels" % (name, bad))


main()
