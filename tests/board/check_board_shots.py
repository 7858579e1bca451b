#!/usr/bin/python3
"""Checks the game's turn shots (quorvane --autoplay N --shots DIR) against the board's own geometry.

Each line of DIR/shots.txt names a picture and the render camera's view, post-orientation and projection
matrices (column by column). The square centres and the players' lane points are computed here from the board's
formulas, independently of the game, projected with those matrices, and the pictures are read at the projected
points:
  - every square in the picture that carries no token, marker or building shows its painted colour (the colour
    table of the default pack's board) within 32/255 in each channel;
  - every token given with its mid-height ("P:S@H") stands on its lane point: there the picture differs by more
    than 64/255 in some channel from the board as the other shots of the same camera show it there without a token
    (the square looking the same otherwise), or from the square's painted colour where too few of them do;
  - so does every owner marker listed ("S:X:Y:Z:P", where the board model put it and whose the game says square S
    is) at its middle, and every standing building listed ("S:J", square and slot) at the middle of its place,
    which is computed here from the buildings' placement along the square's inner edge (N houses per hotel,
    "perhotel N");
  - every marker lies inside its square, and its plate, between its white middle and the complete-group band,
    shows its owner's seat colour (the game's table in board/BoardMarkers.cpp): of the four seats' colours that
    one is the nearest; its middle shows the mortgage seal exactly when the game has the square mortgaged
    ("S:X:Y:Z:P:m"), else the plate's white; an owned square without a marker ("S:-:P") is a mismatch;
  - every marker stands at least a step of the depth buffer ("depth B", its bits) in front of the board seen
    through the same pixels, at its middle and its corners: closer, the board drawn before or after it takes its
    pixels where the two round to one depth;
  - a marker's points that a token, a standing building or a die ("dice X:Y:Z,X:Y:Z", their middles) may hide
    from the camera (their boxes projected into the picture) are not looked at;
  - every drawn token's highlight ring, sampled round its lane point, shows the token's seat colour at several
    points (a ring in a colour its square is painted in is not looked at);
  - no drawn token stands under the player bar (the drawn rectangle along the picture's top, at least half its
    width): neither its foot nor its top.
A point inside a rectangle where the screens drew a picture or a text over the board ("drawn X:Y:W:H,...", the
player bar, the dock, a floating message) is not looked at; a shot whose squares the screens all cover is named
but not counted as a mismatch.
Prints "shots S, mismatches M" and exits 1 when there is a mismatch or no shot.
"""

import os
import re
import sys

import numpy as np
from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAYOUT = os.path.join(ROOT, "content", "models", "BoardLayout.cpp")
SEATS = os.path.join(ROOT, "board", "BoardMarkers.cpp")

CORNERS = [(21.5, 21.5), (-21.5, 21.5), (-21.5, -21.5), (21.5, -21.5)]
CORNER_SIZE = 6.667
CORNER_HALF = 3.3335
SIDE_WIDTH = 4.0929
FIRST_SIDE = 3.3335 + 2.02775
LANE_OUTER = 1.1111666
LANE_INNER = 5.5558333
SQUARE_TOLERANCE = 32
TOKEN_DIFFERENCE = 64
BUILDING_ROW = 4.0929
BUILDING_INSET = 0.66
BUILDING_MIDDLE = 0.317 + 0.4
MARKER_HALF = 0.9  # half a marker's edge
MARKER_PLATE = 0.59  # where the plate is sampled, from the marker's middle towards its edge: midway between the
# white middle's (0.3) and the mortgage seal's (its 0.8-wide quad: 0.44) edge and the complete-group band (from 0.74)
MARKER_SEAL_EDGE, MARKER_BAND = 0.44, 0.74
PLATE_LEAST = 3  # pixels of plate between the seal's edge and the band, in the direction sampled, at the least
SEAL_HEIGHT = 0.26  # the mortgage seal's quad, over the marker's
MIDDLE_WHITE = (255, 255, 255)
SEAL = (110, 0, 20)  # the mortgage seal's colour (content/models/BoardContent.cpp)
# The boxes that may stand between the camera and a marker: half their width and their height.
TOKEN_BOX = (0.9, None)  # a token's height is its mid-height twice
BUILDING_BOXES = {False: (0.55, 0.8), True: (0.85, 1.0)}  # houses, the hotel
DIE_REACH = 1.588 * 3 ** 0.5 / 2  # a die's middle to its corners (its edge, board/Die.h)
SEAT_DISTANCE = 110  # the farthest a sample may lie from the seat colour it is taken for
SHADE_LEAST = 60  # the darkest channel maximum still taken for a colour in shade
TOKEN_REST = 0.35  # a standing token's foot above the board
TOKEN_BESIDE = ((0, 0), (-3, 0), (3, 0), (0, -3), (0, 3))  # pixels from a token's point also looked at
RING_RADIUS = 1.12  # a point of the highlight ring's band at every step of its pulse
RING_HEIGHT = 0.37
RING_POINTS = 16
RING_LEAST = 3  # ring samples that must show the seat's colour
EMPTY_LEAST = 3  # shots that must show a token's point without a token before it is told from them


def square_centre(s):
    if s % 10 == 0:
        return CORNERS[s // 10]
    along = FIRST_SIDE + (s % 10 - 1) * SIDE_WIDTH
    cx, cz = CORNERS[s // 10]
    return [(cx - along, cz), (cx, cz - along), (cx + along, cz), (cx, cz + along)][s // 10]


def lane_point(player, square, players):
    cx, cz = square_centre(square)
    side = square // 10
    if side == 0:
        a, b, across_z = cz + CORNER_HALF - LANE_OUTER, cz + CORNER_HALF - LANE_INNER, True
    elif side == 1:
        a, b, across_z = cx - CORNER_HALF + LANE_OUTER, cx - CORNER_HALF + LANE_INNER, False
    elif side == 2:
        a, b, across_z = cz - CORNER_HALF + LANE_OUTER, cz - CORNER_HALF + LANE_INNER, True
    else:
        a, b, across_z = cx + CORNER_HALF - LANE_OUTER, cx + CORNER_HALF - LANE_INNER, False
    lane = b + (player + 1) * (a - b) / players
    return (cx, lane) if across_z else (lane, cz)


def square_rect(s):
    """x, z of the square's low corner, its width along x and depth along z."""
    cx, cz = square_centre(s)
    if s % 10 == 0:
        w = d = CORNER_SIZE
    elif (s // 10) % 2 == 0:
        w, d = SIDE_WIDTH, CORNER_SIZE
    else:
        w, d = CORNER_SIZE, SIDE_WIDTH
    return cx - w / 2, cz - d / 2, w, d


def building_place(square, slot, per_hotel):
    """Where a building slot stands: houses spread along the square's inner edge, the hotel in their middle."""
    x, z, w, d = square_rect(square)
    step = BUILDING_ROW / per_hotel
    hotel = slot >= per_hotel
    along = step * (slot + 0.5)
    back = step * (per_hotel - 1 - slot + 0.5)
    side = square // 10
    if side == 0:
        return (x + w / 2 if hotel else x + along), z + BUILDING_INSET
    if side == 1:
        return x + w - BUILDING_INSET, (z + d / 2 if hotel else z + along)
    if side == 2:
        return (x + w / 2 if hotel else x + back), z + d - BUILDING_INSET
    return x + BUILDING_INSET, (z + d / 2 if hotel else z + back)


def painted_colours():
    text = open(LAYOUT, encoding="utf-8").read()
    table = re.search(r"kColours\[kBoardSquares\]\s*=\s*\{(.*?)\};", text, re.S)
    colours = [tuple(int(v) for v in m) for m in re.findall(r"\{\s*(\d+),\s*(\d+),\s*(\d+)\s*\}", table.group(1))]
    if len(colours) != 40:
        sys.exit("check_board_shots: the colour table of %s has %d entries" % (LAYOUT, len(colours)))
    return colours


def seat_colours():
    """The game's seat colours: its token highlight table, 0 to 1 per channel."""
    text = open(SEATS, encoding="utf-8").read()
    table = re.search(r"m_aTokenHiliColors\[4\]\[4\]\s*=\s*\{(.*?)\};", text, re.S)
    seats = [tuple(round(float(v) * 255) for v in m[:3])
             for m in re.findall(r"\{\s*([\d.]+)f?,\s*([\d.]+)f?,\s*([\d.]+)f?,\s*[\d.]+f?\s*\}", table.group(1))]
    if len(seats) != 4:
        sys.exit("check_board_shots: the seat colour table of %s has %d entries" % (SEATS, len(seats)))
    return seats


def nearest_seat(seats, colour):
    """The seat whose colour lies nearest, or None when none is within SEAT_DISTANCE. A colour in shade (a
    building's shadow, the board's far side) is brightened to full strength first: its hue tells the seat."""
    colour = np.array(colour, float)
    if SHADE_LEAST <= colour.max() < 255:
        colour = colour * 255 / colour.max()
    distances = [float(np.linalg.norm(colour - np.array(c, float))) for c in seats]
    best = int(np.argmin(distances))
    return best if distances[best] <= SEAT_DISTANCE else None


# The player bar's rectangle is its cached container's, which stands a pixel below the tray it holds, and the
# tray's picture leaves its last row clear: the painted bar ends this many pixels above the rectangle's bottom.
BAR_CLEAR_ROWS = 2


def player_bar(shot):
    """The painted part of the player bar's drawn rectangle, or None."""
    w, h = shot["size"]
    for left, top, width, height in shot["drawn"]:
        if top <= 0 < top + height <= 0.2 * h and width >= w / 2:
            return left, top, width, height - BAR_CLEAR_ROWS
    return None


def inside(rect, pixel):
    left, top, width, height = rect
    return left <= pixel[0] < left + width and top <= pixel[1] < top + height


def parse_line(line):
    words = line.split()
    if len(words) < 2 or words[0] != "shot":
        return None
    shot = {"name": words[1], "tokens": [], "covered": set(), "markers": [], "missing": [], "buildings": [],
            "perhotel": 4, "drawn": [], "dice": []}
    i = 2
    while i < len(words):
        key = words[i]
        if key == "size":
            shot["size"] = (int(words[i + 1]), int(words[i + 2]))
            i += 3
        elif key in ("view", "post", "proj"):
            shot[key] = np.array([float(v) for v in words[i + 1:i + 17]]).reshape(4, 4, order="F")
            i += 17
        elif key == "depth":
            shot["depth"] = int(words[i + 1])
            i += 2
        elif key == "players":
            shot["players"] = int(words[i + 1])
            i += 2
        elif key == "tokens":
            i += 1
            while i < len(words) and ":" in words[i]:
                player, rest = words[i].split(":", 1)
                square, _, height = rest.partition("@")
                shot["tokens"].append((int(player), int(square), float(height) if height else None))
                i += 1
        elif key == "covered":
            if words[i + 1] != "-":
                shot["covered"] = {int(v) for v in words[i + 1].split(",")}
            i += 2
        elif key == "markers":
            if words[i + 1] != "-":
                for entry in words[i + 1].split(","):
                    fields = entry.split(":")
                    if fields[1] == "-":
                        shot["missing"].append((int(fields[0]), int(fields[2])))
                        continue
                    square, x, y, z, *rest = fields
                    shot["markers"].append((int(square), float(x), float(y), float(z),
                                            int(rest[0]) if rest else None, "m" in rest[1:]))
            i += 2
        elif key == "perhotel":
            shot["perhotel"] = int(words[i + 1])
            i += 2
        elif key == "drawn":
            if words[i + 1] != "-":
                shot["drawn"] = [tuple(int(v) for v in entry.split(":")) for entry in words[i + 1].split(",")]
            i += 2
        elif key == "dice":
            if words[i + 1] != "-":
                shot["dice"] = [tuple(float(v) for v in entry.split(":")) for entry in words[i + 1].split(",")]
            i += 2
        elif key == "buildings":
            if words[i + 1] != "-":
                for entry in words[i + 1].split(","):
                    square, slot = entry.split(":")
                    shot["buildings"].append((int(square), int(slot)))
            i += 2
        else:
            raise ValueError("unknown field %r" % key)
    return shot


def project(shot, point):
    """The pixel (column, row from the top) of a board point, or None when it lies outside the picture."""
    clip = shot["proj"] @ shot["post"] @ shot["view"] @ np.array([point[0], point[1], point[2], 1.0])
    if clip[3] <= 0:
        return None
    ndc = clip[:3] / clip[3]
    if np.any(np.abs(ndc) > 1):
        return None
    w, h = shot["size"]
    return int((ndc[0] + 1) / 2 * w), int((1 - ndc[1]) / 2 * h)


def under_screens(shot, pixel):
    """True when the screens drew over the pixel or the sample around it."""
    x, y = pixel
    return any(left - 2 <= x < left + width + 2 and top - 2 <= y < top + height + 2
               for left, top, width, height in shot["drawn"])


def sample(picture, pixel):
    """The median colour of the 3 x 3 pixels around a point (a square's centre line may not hit one pixel)."""
    x, y = pixel
    h, w = picture.shape[:2]
    patch = picture[max(0, y - 1):min(h, y + 2), max(0, x - 1):min(w, x + 2), :3].reshape(-1, 3)
    return np.median(patch, axis=0)


def box_rect(shot, x, z, half, height):
    """The picture rectangle (left, top, width, height) round a box standing on the board, or None."""
    corners = [project(shot, (x + dx, y, z + dz)) for dx in (-half, half) for dz in (-half, half)
               for y in (0.0, height)]
    corners = [c for c in corners if c is not None]
    if not corners:
        return None
    xs, ys = [c[0] for c in corners], [c[1] for c in corners]
    return min(xs) - 2, min(ys) - 2, max(xs) - min(xs) + 5, max(ys) - min(ys) + 5


def occluders(shot, buildings=True):
    """The picture rectangles of the tokens, the standing buildings (unless left out) and the dice, which may hide
    a marker behind them."""
    rects = []
    for player, square, height in shot["tokens"]:
        x, z = lane_point(player, square, shot["players"])
        rects.append(box_rect(shot, x, z, TOKEN_BOX[0], 2 * (height if height else 1.5)))
    for square, slot in (shot["buildings"] if buildings else []):
        x, z = building_place(square, slot, shot["perhotel"])
        half, height = BUILDING_BOXES[slot >= shot["perhotel"]]
        rects.append(box_rect(shot, x, z, half, height))
    for x, y, z in shot["dice"]:
        # However the die lies, it stays within the sphere round its middle through its corners.
        rects.append(box_rect(shot, x, z, DIE_REACH, y + DIE_REACH))
    return [r for r in rects if r is not None]


def plate_wide_enough(shot, middle, direction):
    """Whether the plate, from the mortgage seal's edge to the band, is PLATE_LEAST pixels wide in the picture in
    the direction sampled: on the far side of the board a marker is foreshortened to a few rows, and the 3 x 3
    sample at its plate would take in the band's colours or the middle's."""
    x, y, z = middle
    dx, dz = direction
    ends = [project(shot, (x + dx * edge * MARKER_HALF, y, z + dz * edge * MARKER_HALF))
            for edge in (MARKER_SEAL_EDGE, MARKER_BAND)]
    if None in ends:
        return False
    return max(abs(ends[0][0] - ends[1][0]), abs(ends[0][1] - ends[1][1])) >= PLATE_LEAST


def window_depth(shot, point):
    """The depth a board point is drawn at, 0 at the near plane and 1 at the far one."""
    clip = shot["proj"] @ shot["post"] @ shot["view"] @ np.array([point[0], point[1], point[2], 1.0])
    return (clip[2] / clip[3] + 1) / 2


def depth_steps_over_board(shot, point):
    """How many steps of the depth buffer a point above the board lies in front of the board behind it (where
    the eye's ray through it meets the board's plane)."""
    rotation, moved = shot["view"][:3, :3], shot["view"][:3, 3]
    eye = -rotation.T @ moved
    p = np.array(point, float)
    behind = eye + (p - eye) * (eye[1] / (eye[1] - p[1]))
    return (window_depth(shot, behind) - window_depth(shot, p)) * (2 ** shot["depth"] - 1)


def check_marker_depth(shot):
    """Each marker far enough in front of the board for the depth buffer to tell; returns the mismatches."""
    if not shot.get("depth"):
        return 0
    mismatches = 0
    for square, x, y, z, _, _ in shot["markers"]:
        points = [(x, y, z)] + [(x + dx, y, z + dz) for dx in (-MARKER_HALF, MARKER_HALF)
                                for dz in (-MARKER_HALF, MARKER_HALF)]
        least = min(depth_steps_over_board(shot, p) for p in points)
        if least < 1:
            mismatches += 1
            print("%s: square %d's marker lies %.2f steps of the %d-bit depth buffer in front of the board: the "
                  "board can hide it" % (shot["name"], square, least, shot["depth"]))
    return mismatches


def check_markers(shot, picture, seats):
    """Each marker inside its square, in its owner's colour and sealed when mortgaged; returns the mismatches."""
    mismatches = 0
    for square, owner in shot["missing"]:
        mismatches += 1
        print("%s: square %d is player %d's but shows no marker" % (shot["name"], square, owner))
    hiding = occluders(shot)

    def seen(pixel):
        return pixel is not None and not under_screens(shot, pixel) and not any(inside(r, pixel) for r in hiding)

    for square, x, y, z, owner, mortgaged in shot["markers"]:
        if owner is None:
            continue
        left, low, width, depth = square_rect(square)
        if not (left <= x - MARKER_HALF and x + MARKER_HALF <= left + width and
                low <= z - MARKER_HALF and z + MARKER_HALF <= low + depth):
            mismatches += 1
            print("%s: square %d's marker at (%.2f, %.2f) is not inside the square" % (shot["name"], square, x, z))
        if owner < 0:
            mismatches += 1
            print("%s: square %d shows a marker but has no owner" % (shot["name"], square))
            continue
        middle = project(shot, (x, SEAL_HEIGHT if mortgaged else y, z))
        if seen(middle):
            got = sample(picture, middle)
            sealed = np.linalg.norm(got - np.array(SEAL)) < np.linalg.norm(got - np.array(MIDDLE_WHITE))
            if sealed != mortgaged:
                mismatches += 1
                print("%s: square %d's marker %s the mortgage seal (%s), the square is %smortgaged" %
                      (shot["name"], square, "shows" if sealed else "lacks", got.astype(int).tolist(),
                       "" if mortgaged else "not "))
        samples = []
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            pixel = project(shot, (x + dx * MARKER_PLATE * MARKER_HALF, y, z + dz * MARKER_PLATE * MARKER_HALF))
            if seen(pixel) and plate_wide_enough(shot, (x, y, z), (dx, dz)):
                samples.append(sample(picture, pixel))
        if not samples:
            continue
        # Each point votes for the seat whose colour it shows: the owner's must be among them, and no other seat's
        # (a point on something the shot does not list votes for none).
        votes = {nearest_seat(seats, s) for s in samples}
        if owner not in votes or len(votes - {None, owner}) > 0:
            got = np.median(np.array(samples), axis=0)
            mismatches += 1
            print("%s: square %d's marker shows %s, player %d's colour is %s" %
                  (shot["name"], square, got.astype(int).tolist(), owner, list(seats[owner])))
    return mismatches


def check_tokens_seen(shot, picture, seats, colours):
    """Each drawn token's ring in its seat's colour, and no token under the player bar; returns the mismatches."""
    mismatches = 0
    bar = player_bar(shot)
    for player, square, height in shot["tokens"]:
        if height is None:
            continue
        x, z = lane_point(player, square, shot["players"])
        if bar:
            for what, y in (("foot", TOKEN_REST), ("top", 2 * height - TOKEN_REST)):
                pixel = project(shot, (x, y, z))
                if pixel is not None and inside(bar, pixel):
                    mismatches += 1
                    print("%s: player %d's token on square %d has its %s under the player bar at %s" %
                          (shot["name"], player, square, what, pixel))
        seat = seats[player]
        if np.max(np.abs(np.array(seat) - colours[square])) <= TOKEN_DIFFERENCE:
            continue  # a ring the square's own paint cannot be told from
        shown = looked = 0
        for k in range(RING_POINTS):
            a = 2 * np.pi * k / RING_POINTS
            pixel = project(shot, (x + RING_RADIUS * np.cos(a), RING_HEIGHT, z + RING_RADIUS * np.sin(a)))
            if pixel is None or under_screens(shot, pixel):
                continue
            looked += 1
            if nearest_seat(seats, sample(picture, pixel)) == player:
                shown += 1
        if looked >= RING_POINTS // 2 and shown < RING_LEAST:
            mismatches += 1
            print("%s: player %d's token on square %d: %d of %d points round it show the seat's colour %s" %
                  (shot["name"], player, square, shown, looked, list(seat)))
    return mismatches


def token_points(shot, player, square, height):
    """The pixels a token is looked for at: three points up its height, and a few pixels beside each."""
    x, z = lane_point(player, square, shot["players"])
    points = [project(shot, (x, y, z)) for y in (height, TOKEN_REST + 0.6 * (height - TOKEN_REST),
                                                  TOKEN_REST + 1.3 * (height - TOKEN_REST))]
    return [(p[0] + dx, p[1] + dy) for p in points if p is not None for dx, dy in TOKEN_BESIDE]


def camera_key(shot):
    return (shot["size"],) + tuple(np.round(shot[k], 4).tobytes() for k in ("view", "post", "proj"))


def square_state(shot, square):
    """What stands on a square apart from the tokens: its marker (owner, mortgage) and its buildings."""
    return ([m[4:] for m in shot["markers"] if m[0] == square], [(p, s) for s, p in shot["missing"] if s == square],
            sorted(j for s, j in shot["buildings"] if s == square))


def empty_board(folder, shots):
    """For each drawn token (by shot and player), what its points show in the other shots of the same camera in
    which no token stands on that square and the square looks the same (marker, seal, buildings): the board there
    without the token, point by point (None where fewer than EMPTY_LEAST shots saw it). A token is told from that,
    not from the square's painted colour alone: where its lane crosses the square's name and price, the board is
    not the painted colour, and a dark token seen from straight above (a table-top game) differs from the paint
    by less than from the board it stands on."""
    by_camera = {}
    for i, shot in enumerate(shots):
        by_camera.setdefault(camera_key(shot), []).append(i)
    wanted = {}  # shot index -> [(token key, point index, pixel)]
    points_of = {}
    hiding_in = [occluders(shot) for shot in shots]
    token_squares = [{t[1] for t in shot["tokens"]} for shot in shots]
    for i, shot in enumerate(shots):
        for player, square, height in shot["tokens"]:
            if height is None:
                continue
            points = token_points(shot, player, square, height)
            points_of[(i, player)] = points
            state = square_state(shot, square)
            for j in by_camera[camera_key(shot)]:
                other = shots[j]
                if j == i or square in token_squares[j] or square_state(other, square) != state:
                    continue
                hiding = hiding_in[j]
                for k, pixel in enumerate(points):
                    if not under_screens(other, pixel) and not any(inside(r, pixel) for r in hiding):
                        wanted.setdefault(j, []).append(((i, player), k, pixel))
    seen = {}
    for j, asks in wanted.items():
        picture = np.asarray(Image.open(os.path.join(folder, shots[j]["name"])).convert("RGB")).astype(int)
        for key, k, pixel in asks:
            seen.setdefault(key, {}).setdefault(k, []).append(sample(picture, pixel))
    empty = {}
    for key, points in points_of.items():
        looks = seen.get(key, {})
        empty[key] = [np.median(np.array(looks[k]), axis=0) if len(looks.get(k, [])) >= EMPTY_LEAST else None
                      for k in range(len(points))]
    return empty


def check(folder):
    colours = painted_colours()
    seats = seat_colours()
    listing = os.path.join(folder, "shots.txt")
    if not os.path.exists(listing):
        print("check_board_shots: %s is missing" % listing)
        return 0, 1
    shots, mismatches = 0, 0
    with open(listing, encoding="utf-8") as lines:
        listed = [shot for shot in map(parse_line, lines) if shot]
    empty = empty_board(folder, listed)
    for index, shot in enumerate(listed):
        picture = np.asarray(Image.open(os.path.join(folder, shot["name"])).convert("RGB")).astype(int)
        shots += 1
        with_token = {square for _, square, _ in shot["tokens"]}
        seen = hidden = 0
        for s in range(40):
            if s in shot["covered"] or s in with_token:
                continue
            cx, cz = square_centre(s)
            pixel = project(shot, (cx, 0.0, cz))
            if pixel is None:
                continue
            if under_screens(shot, pixel):
                hidden += 1
                continue
            seen += 1
            got = sample(picture, pixel)
            if np.max(np.abs(got - colours[s])) > SQUARE_TOLERANCE:
                mismatches += 1
                print("%s: square %d at %s shows %s, painted %s" % (shot["name"], s, pixel, got.astype(int).tolist(),
                                                                    list(colours[s])))
        if seen == 0 and hidden:
            # A screen over the whole board (an auction, a trade): nothing of it to check.
            print("%s: the screens cover every square in the picture" % shot["name"])
        elif seen == 0:
            mismatches += 1
            print("%s: no square in the picture" % shot["name"])
        for player, square, height in shot["tokens"]:
            if height is None:
                continue
            x, z = lane_point(player, square, shot["players"])
            pixel = project(shot, (x, height, z))
            if pixel is None:
                mismatches += 1
                print("%s: player %d's token on square %d is outside the picture" % (shot["name"], player, square))
                continue
            if under_screens(shot, pixel):
                continue
            # A token's shape may be open (a bicycle's frame) or of a colour close to its square's at its middle,
            # a shaded side darker still: it is there when one of three points up its height, or a point a few
            # pixels beside one (well inside the token's ring, clear of the square's marker), stands off the
            # board as the same camera shows it there without a token (the square's paint where no shot did).
            points = token_points(shot, player, square, height)
            got = [sample(picture, p) for p in points]
            board = [b if b is not None else np.array(colours[square]) for b in empty[(index, player)]]
            if all(np.max(np.abs(g - b)) <= TOKEN_DIFFERENCE for g, b in zip(got, board)):
                mismatches += 1
                print("%s: player %d's token on square %d: %s at %s is the square's colour" %
                      (shot["name"], player, square, got[0].astype(int).tolist(), pixel))
        mismatches += check_markers(shot, picture, seats)
        mismatches += check_marker_depth(shot)
        mismatches += check_tokens_seen(shot, picture, seats, colours)
        standing = [("marker", square, (x, y, z)) for square, x, y, z, _, _ in shot["markers"]]
        for square, slot in shot["buildings"]:
            x, z = building_place(square, slot, shot["perhotel"])
            standing.append(("building %d of" % slot, square, (x, BUILDING_MIDDLE, z)))
        # A token or a die standing in front of a marker or a building hides its middle, and a building hides a
        # marker's (a hotel stands in the middle of its square's edge, on the marker's middle); a building's own
        # box is not one that hides it.
        in_front = occluders(shot, buildings=False)
        in_front_of_markers = occluders(shot)
        for what, square, point in standing:
            pixel = project(shot, point)
            hiding = in_front_of_markers if what == "marker" else in_front
            if pixel is None or under_screens(shot, pixel) or any(inside(r, pixel) for r in hiding):
                continue
            got = sample(picture, pixel)
            if np.max(np.abs(got - colours[square])) <= TOKEN_DIFFERENCE:
                mismatches += 1
                print("%s: %s square %d: %s at %s is the square's colour" %
                      (shot["name"], what, square, got.astype(int).tolist(), pixel))
    return shots, mismatches


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_board_shots.py DIR")
    shots, mismatches = check(sys.argv[1])
    print("shots %d, mismatches %d" % (shots, mismatches))
    return 0 if shots > 0 and mismatches == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
