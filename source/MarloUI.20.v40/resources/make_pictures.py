#!/usr/bin/env python3
"""Draws the UI plug-in's pictures: the splash (splash.png, 538 x 283), the
small dialog icon (dialog_icon.png, 16 x 16) and the number edits' drag cursor
(drag_cursor.png, 32 x 32, hot spot at its centre) and the timeline's three
cursors, 32 x 32 each: delete_cursor.png (an arrow with a bin, hot spot 15, 9),
pan_cursor.png (an open hand, 17, 17) and zoom_cursor.png (a magnifier with a
left-right arrow, 11, 21). The timeline window's button icons, 16 x 16 each:
move_icon.png (402), rotate_icon.png (403), pause_icon.png (405),
play_icon.png (407), scale_icon.png (409), stop_icon.png (410),
ik_off_icon.png (14121), ik_on_icon.png (14122) and fit_icon.png (14133).
The sections' header buttons, 16 x 16: help_icon.png (14134) and
defaults_icon.png (14154). The global-constraint section's pick button, 16 x
16: pick_icon.png (14139). The object properties page's button icons, 16 x
16: object_page_icons draws them. The curve editor's button icons, 16 x 16:
ce_extents_icon.png (14101), ce_select_icon.png and ce_select_on_icon.png
(14102, 14103), ce_zoom_icon.png and ce_zoom_on_icon.png (14104, 14105),
ce_tree_hidden_icon.png and ce_tree_shown_icon.png (14106, 14107); its
cursors, 32 x 32: ce_zoom_cursor.png (14066, hot spot 11, 21) and
ce_zoom_rect_cursor.png (14108, hot spot 3, 3).
The entity trees' item bitmaps (tree_*.png, 16 x 16 on their mask colour) and
icons, the animation manager's mode icons (am_*_icon.png, 24 x 24), its tab
icon (32 x 32) and the trees' drag icons (drag_*_icon.png, 32 x 32):
tree_pictures draws them all. The named-view animation dialog's up and down
buttons, 16 x 16: move_row_icons draws them. The animation sets dialog's
icons, 16 x 16: animation_set_icons draws them.
Plain Python, no image library: run it again after
changing it (naming the pictures to draw, or none for all) and commit the
pictures beside it.

The splash is a pale sky with a motion path through keyframes, a fading trail
of the animated ball and a timeline along the bottom. Its upper right part
stays light and empty: the dialog writes the build date and the language
there in black.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def clamp(x, lo=0.0, hi=1.0):
    return max(lo, min(hi, x))


def coverage(distance):
    """Anti-aliased coverage of a shape whose signed distance is given."""
    return clamp(0.5 - distance)


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((px - ax) * dx + (py - ay) * dy) / length2)
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def splash():
    width, height = 538, 283
    sky_top, sky_bottom = (247, 249, 252), (205, 221, 238)
    path_colour = (28, 62, 120)
    key_colour = (232, 120, 36)
    ball_colour = (40, 96, 176)
    timeline_colour = (60, 72, 92)

    # The motion path: two Bézier pieces through three keyframes, kept in the
    # left and lower parts.
    pieces = [((40, 200), (110, 60), (170, 70), (230, 150)),
              ((230, 150), (290, 230), (380, 240), (470, 175))]
    polyline = []
    for piece in pieces:
        for i in range(60):
            polyline.append(bezier(*piece, i / 60))
    polyline.append(pieces[-1][3])
    keys = [pieces[0][0], pieces[0][3], pieces[1][3]]
    # The ball's fading trail along the second piece.
    trail = [bezier(*pieces[1], t) for t in (0.15, 0.3, 0.45, 0.6, 0.75, 0.9)]
    timeline_y = 258
    ticks = range(30, 509, 24)

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # Sky: a vertical gradient with a soft light from the upper right.
            t = y / (height - 1)
            colour = mix(sky_top, sky_bottom, t * t)
            glow = math.exp(-(((x - 470) / 260) ** 2 + ((y - 20) / 150) ** 2))
            colour = mix(colour, (255, 255, 255), 0.6 * glow)
            px, py = x + 0.5, y + 0.5

            # Trail of the ball: rings fading in towards the last one.
            for i, (cx, cy) in enumerate(trail):
                radius = 5 + i * 1.6
                alpha = 0.12 + 0.13 * i
                c = coverage(math.hypot(px - cx, py - cy) - radius)
                if c > 0:
                    colour = mix(colour, ball_colour, c * alpha)

            # The path, 2.4 px wide.
            if 20 < px < 500 and 40 < py < 250:
                d = min(segment_distance(px, py, *polyline[i], *polyline[i + 1])
                        for i in range(0, len(polyline) - 1))
                c = coverage(d - 1.2)
                if c > 0:
                    colour = mix(colour, path_colour, c * 0.9)

            # Keyframes: diamonds with a dark rim.
            for kx, ky in keys:
                d = (abs(px - kx) + abs(py - ky)) / math.sqrt(2) - 7
                rim = coverage(d)
                if rim > 0:
                    colour = mix(colour, path_colour, rim)
                    colour = mix(colour, key_colour, coverage(d + 1.6))

            # The timeline: a bar, its ticks, and the keys' marks on it.
            bar = coverage(abs(py - timeline_y) - 1.0)
            if 24 <= px <= 514 and bar > 0:
                colour = mix(colour, timeline_colour, bar * 0.8)
            for tx in ticks:
                if abs(px - tx) < 0.75 and timeline_y - 5 < py < timeline_y:
                    colour = mix(colour, timeline_colour, 0.6)
            for kx, _ in keys:
                d = (abs(px - kx) + abs(py - timeline_y)) / math.sqrt(2) - 4
                c = coverage(d)
                if c > 0:
                    colour = mix(colour, key_colour, c)

            row.append(tuple(int(round(v)) for v in colour) + (255,))
        rows.append(row)
    write_png(os.path.join(HERE, "splash.png"), width, height, rows)


def dialog_icon():
    size = 16
    tile, key, rim = (40, 96, 176), (232, 120, 36), (255, 255, 255)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            # A rounded tile with a keyframe diamond on it.
            qx, qy = max(abs(px - 8) - 5, 0), max(abs(py - 8) - 5, 0)
            tile_cover = coverage(math.hypot(qx, qy) - 2.5)
            d = (abs(px - 8) + abs(py - 8)) / math.sqrt(2) - 3.6
            colour = mix(tile, rim, coverage(d))
            colour = mix(colour, key, coverage(d + 1.0))
            row.append(tuple(int(round(v)) for v in colour) + (int(round(255 * tile_cover)),))
        rows.append(row)
    write_png(os.path.join(HERE, "dialog_icon.png"), size, size, rows)


def drag_cursor():
    """A vertical double arrow, black with a white rim, on transparency."""
    size, centre = 32, 15.5
    black, white = (0, 0, 0), (255, 255, 255)

    def distance(px, py):
        # Signed distance to the union of the shaft and the two arrow heads.
        shaft = max(abs(px - centre) - 1.0, abs(py - centre) - 9.0)
        heads = []
        for tip, sign in ((centre - 12.0, 1.0), (centre + 12.0, -1.0)):
            along = (py - tip) * sign
            heads.append(max(abs(px - centre) - along * 0.9, along - 6.0, -along))
        return min(shaft, *heads)

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = distance(x + 0.5, y + 0.5)
            colour = mix(black, white, clamp(d + 0.5))
            row.append(tuple(int(round(v)) for v in colour) + (int(round(255 * coverage(d - 1.0))),))
        rows.append(row)
    write_png(os.path.join(HERE, "drag_cursor.png"), size, size, rows)


def polygon_distance(px, py, points):
    """Signed distance to a closed polygon: negative inside."""
    d = min(segment_distance(px, py, *points[i], *points[(i + 1) % len(points)])
            for i in range(len(points)))
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def capsule_distance(px, py, a, b, radius):
    return segment_distance(px, py, *a, *b) - radius


def rounded_box_distance(px, py, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(px - cx) - ((right - left) / 2 - radius)
    qy = abs(py - cy) - ((bottom - top) / 2 - radius)
    return (math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0)) - radius


def cursor_picture(name, shape, marks=()):
    """A 32 x 32 cursor: the shape black with a white rim of a pixel, on
    transparency, so it shows on light and dark alike. marks: distance
    functions of details drawn white inside the shape."""
    size = 32
    black, white = (0, 0, 0), (255, 255, 255)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = shape(px, py)
            colour = mix(black, white, clamp(d + 0.5))
            for mark in marks:
                colour = mix(colour, white, coverage(mark(px, py)) * coverage(d + 0.5))
            row.append(tuple(int(round(v)) for v in colour) + (int(round(255 * coverage(d - 1.0))),))
        rows.append(row)
    write_png(os.path.join(HERE, name), size, size, rows)


def delete_cursor():
    """The arrow with a bin: tick markers dropped here are deleted. The
    arrow's tip is the hot spot (15, 9); the bin stands left below it."""
    arrow = [(15, 9), (15, 25), (18.6, 21.6), (21.6, 27.6), (24, 26.6), (21, 20.6), (26, 20.6)]
    lid = (1.5, 15.5, 12.5, 17.5)
    handle = (5, 13.5, 9, 16)
    body = [(2.5, 18.5), (11.5, 18.5), (10.5, 29.5), (3.5, 29.5)]

    def shape(px, py):
        return min(polygon_distance(px, py, arrow),
                   rounded_box_distance(px, py, *lid, 0.5),
                   rounded_box_distance(px, py, *handle, 0.5),
                   polygon_distance(px, py, body))

    # The bin's slats.
    slats = [lambda px, py, x=x: max(abs(px - x) - 0.5, abs(py - 24) - 3.5) for x in (5.5, 8.5)]
    cursor_picture("delete_cursor.png", shape, slats)


def pan_cursor():
    """An open hand, the hot spot (17, 17) in its palm."""
    # Four fingers two pixels wide inside their outline, side by side.
    fingers = [((12, 16), (12, 6.5)), ((16, 15), (16, 4.5)),
               ((20, 15), (20, 5.5)), ((24, 17), (24, 9))]
    thumb = ((10.5, 23), (5.5, 15.5))

    def shape(px, py):
        d = rounded_box_distance(px, py, 9, 14, 26, 29.5, 4)
        for a, b in fingers:
            d = min(d, capsule_distance(px, py, a, b, 2.0))
        return min(d, capsule_distance(px, py, *thumb, 2.0))

    # A pale palm and fingers, so the hand reads as open: white inside the
    # outline, the outlines between the fingers left dark.
    def palm(px, py):
        d = rounded_box_distance(px, py, 10, 15, 25, 28.5, 3)
        for a, b in fingers:
            d = min(d, capsule_distance(px, py, a, b, 1.0))
        return min(d, capsule_distance(px, py, *thumb, 1.0))

    cursor_picture("pan_cursor.png", shape, [palm])


def zoom_cursor():
    """A magnifier whose lens holds a left-right arrow: the view zooms along
    the ticks. The lens's centre is the hot spot (11, 21)."""
    cx, cy, radius = 11.0, 21.0, 8.0

    def shape(px, py):
        ring = abs(math.hypot(px - cx, py - cy) - radius) - 1.2
        handle = capsule_distance(px, py, (17.0, 15.0), (27.5, 4.5), 2.0)
        shaft = max(abs(py - cy) - 0.9, abs(px - cx) - 3.0)
        heads = []
        for tip, sign in ((cx - 6.0, 1.0), (cx + 6.0, -1.0)):
            along = (px - tip) * sign
            heads.append(max(abs(py - cy) - along * 0.9, along - 3.2, -along))
        return min(ring, handle, shaft, *heads)

    cursor_picture("zoom_cursor.png", shape)


def icon_picture(name, layers):
    """A 16 x 16 icon on transparency. layers: (distance function, colour)
    pairs, painted in order, each anti-aliased at its edge."""
    size = 16
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            for shape, layer_colour in layers:
                c = coverage(shape(px, py))
                if c <= 0:
                    continue
                # Over: the layer on what lies below it.
                new_alpha = c + alpha * (1 - c)
                colour = tuple((layer_colour[i] * c + colour[i] * alpha * (1 - c)) / new_alpha
                               for i in range(3))
                alpha = new_alpha
            row.append(tuple(int(round(v)) for v in colour) + (int(round(255 * alpha)),))
        rows.append(row)
    write_png(os.path.join(HERE, name), size, size, rows)


def arrow_head_distance(px, py, tip, direction, length=3.5, spread=1.0):
    """A filled arrow head whose tip points along the unit direction."""
    dx, dy = direction
    along = (tip[0] - px) * dx + (tip[1] - py) * dy
    across = abs(-(tip[0] - px) * dy + (tip[1] - py) * dx)
    return max(across - along * spread, along - length, -along)


TRANSPORT = (40, 48, 64)
MODE = (40, 96, 176)


def move_icon():
    """Four arrows from the centre: the position mode."""
    c = 8.0
    directions = ((1, 0), (-1, 0), (0, 1), (0, -1))

    def shape(px, py):
        d = min(capsule_distance(px, py, (c - 5, c), (c + 5, c), 1.0),
                capsule_distance(px, py, (c, c - 5), (c, c + 5), 1.0))
        for dx, dy in directions:
            d = min(d, arrow_head_distance(px, py, (c + 7 * dx, c + 7 * dy), (dx, dy), 3.0, 0.8))
        return d

    icon_picture("move_icon.png", [(shape, MODE)])


def rotate_icon():
    """An open ring with an arrow head at its end: the rotation mode."""
    c, radius = 8.0, 5.0
    gap_start, gap_end = math.radians(-70), math.radians(-20)

    def shape(px, py):
        angle = math.atan2(py - c, px - c)
        ring = abs(math.hypot(px - c, py - c) - radius) - 0.9
        if gap_start < angle < gap_end:
            ring = max(ring, 1.0)
        # The head at the ring's end before the gap, pointing on along the
        # turn (angles growing) into the gap.
        end = (c + radius * math.cos(gap_start), c + radius * math.sin(gap_start))
        tangent = (-math.sin(gap_start), math.cos(gap_start))
        tip = (end[0] + 2.5 * tangent[0], end[1] + 2.5 * tangent[1])
        return min(ring, arrow_head_distance(px, py, tip, tangent, 3.5, 0.8))

    icon_picture("rotate_icon.png", [(shape, MODE)])


def scale_icon():
    """A small box grown into a large one along a diagonal arrow: the scale
    mode."""
    def frame(px, py):
        return abs(rounded_box_distance(px, py, 1.5, 1.5, 14.5, 14.5, 0.5)) - 0.6

    def small(px, py):
        return rounded_box_distance(px, py, 2.5, 9.5, 6.5, 13.5, 0.3)

    def arrow(px, py):
        direction = (1 / math.sqrt(2), -1 / math.sqrt(2))
        return min(capsule_distance(px, py, (6.5, 9.5), (10.5, 5.5), 0.8),
                   arrow_head_distance(px, py, (13, 3), direction, 3.5, 1.0))

    icon_picture("scale_icon.png", [(frame, MODE), (small, MODE), (arrow, MODE)])


def play_icon():
    """A right-pointing triangle."""
    triangle = [(4.5, 2.5), (13.0, 8.0), (4.5, 13.5)]
    icon_picture("play_icon.png", [(lambda px, py: polygon_distance(px, py, triangle), (28, 132, 56))])


def pause_icon():
    """Two bars: shown while the animation plays."""
    def shape(px, py):
        return min(rounded_box_distance(px, py, 3.5, 2.5, 6.5, 13.5, 0.5),
                   rounded_box_distance(px, py, 9.5, 2.5, 12.5, 13.5, 0.5))

    icon_picture("pause_icon.png", [(shape, TRANSPORT)])


def stop_icon():
    """A square."""
    icon_picture("stop_icon.png",
                 [(lambda px, py: rounded_box_distance(px, py, 3.5, 3.5, 12.5, 12.5, 0.8), TRANSPORT)])


def ik_icon(name, bone, joint, width):
    """Two bones of a chain bent at a joint, with a joint at each end. The
    "on" icon is drawn stronger than the "off" one."""
    points = [(3.0, 13.0), (7.0, 6.0), (13.5, 3.5)]

    def bones(px, py):
        return min(capsule_distance(px, py, points[0], points[1], width),
                   capsule_distance(px, py, points[1], points[2], width))

    def joints(px, py):
        return min(math.hypot(px - x, py - y) - (width + 1.0) for x, y in points)

    def holes(px, py):
        return min(math.hypot(px - x, py - y) - 0.8 for x, y in points)

    icon_picture(name, [(bones, bone), (joints, joint), (holes, (255, 255, 255))])


def ik_off_icon():
    ik_icon("ik_off_icon.png", (150, 150, 150), (120, 120, 120), 0.9)


def ik_on_icon():
    ik_icon("ik_on_icon.png", (232, 120, 36), (150, 60, 10), 1.4)


def fit_icon():
    """Arrows pointing out to two brackets: fit the range to the window."""
    c = 8.0

    def brackets(px, py):
        d = 9.0
        for x, inward in ((1.5, 1), (14.5, -1)):
            d = min(d,
                    capsule_distance(px, py, (x, 3.0), (x, 13.0), 0.7),
                    capsule_distance(px, py, (x, 3.0), (x + 2.0 * inward, 3.0), 0.7),
                    capsule_distance(px, py, (x, 13.0), (x + 2.0 * inward, 13.0), 0.7))
        return d

    def arrows(px, py):
        return min(capsule_distance(px, py, (5.5, c), (10.5, c), 0.8),
                   arrow_head_distance(px, py, (3.5, c), (-1, 0), 3.0, 1.1),
                   arrow_head_distance(px, py, (12.5, c), (1, 0), 3.0, 1.1))

    icon_picture("fit_icon.png", [(brackets, TRANSPORT), (arrows, MODE)])


# ---- The header buttons of the plug-in's sections

def help_icon():
    """A white question mark on a blue disc: the section's help (14134)."""
    c = 8.0

    def disc(px, py):
        return math.hypot(px - c, py - c) - 7.0

    def mark(px, py):
        # The hook: the upper part of a ring, turning down into a short stem.
        radius = 2.6
        cx, cy = c, 6.0
        angle = math.atan2(py - cy, px - cx)
        ring = abs(math.hypot(px - cx, py - cy) - radius) - 1.0
        if 0.2 < angle < math.pi * 0.9:
            ring = 9.0
        stem = capsule_distance(px, py, (c + radius * math.cos(0.2), cy + radius * math.sin(0.2)),
                                (c, 9.4), 1.0)
        dot = math.hypot(px - c, py - 12.3) - 1.2
        return min(ring, stem, dot)

    icon_picture("help_icon.png", [(disc, MODE), (mark, (255, 255, 255))])


def defaults_icon():
    """An arrow turning back on itself: restore the section's defaults
    (14154)."""
    c, radius = 8.5, 4.8
    gap_start, gap_end = math.radians(150), math.radians(215)

    def shape(px, py):
        angle = math.atan2(py - c, px - c) % (2 * math.pi)
        ring = abs(math.hypot(px - c, py - c) - radius) - 0.9
        if gap_start < angle < gap_end:
            ring = max(ring, 1.0)
        # The head at the ring's end after the gap, pointing back against the
        # turn (angles shrinking) into the gap.
        end = (c + radius * math.cos(gap_end), c + radius * math.sin(gap_end))
        tangent = (math.sin(gap_end), -math.cos(gap_end))
        tip = (end[0] + 2.5 * tangent[0], end[1] + 2.5 * tangent[1])
        return min(ring, arrow_head_distance(px, py, tip, tangent, 3.5, 0.8))

    icon_picture("defaults_icon.png", [(shape, TRANSPORT)])


# ---- The IK sections of the object properties page

def pick_icon():
    """A small box with an arrow pointing at it from the right: pick the
    target object of a global constraint (14139)."""
    def target(px, py):
        return abs(rounded_box_distance(px, py, 1.5, 4.5, 7.5, 10.5, 0.8)) - 0.7

    def arrow(px, py):
        return min(capsule_distance(px, py, (11.0, 7.5), (14.5, 7.5), 0.9),
                   arrow_head_distance(px, py, (8.8, 7.5), (-1, 0), 3.5, 1.0))

    icon_picture("pick_icon.png", [(target, TRANSPORT), (arrow, MODE)])


# ---- The object properties page

RED = (190, 40, 40)
KEY = (220, 160, 40)


def diamond_distance(px, py, cx, cy, r):
    return (abs(px - cx) + abs(py - cy) - r) * 0.7071


def cross_distance(px, py, cx, cy, r, width=0.9):
    return min(capsule_distance(px, py, (cx - r, cy - r), (cx + r, cy + r), width),
               capsule_distance(px, py, (cx - r, cy + r), (cx + r, cy - r), width))


def box_outline_shape(left, top, right, bottom):
    return lambda px, py: abs(rounded_box_distance(px, py, left, top, right, bottom, 0.8)) - 0.7


def arrow_shape(a, b, width=0.9, head=3.0):
    """A shaft from a to b with its head at b."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
    end = (b[0] - d[0] * head * 0.8, b[1] - d[1] * head * 0.8)
    return lambda px, py: min(capsule_distance(px, py, a, end, width),
                              arrow_head_distance(px, py, b, d, head, 1.0))


def ring_shape(cx, cy, r, width=0.9):
    return lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - width


def dot_shape(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def object_page_icons():
    """The general section's buttons and the constraint section's add and
    remove buttons, 16 x 16: remove animation (14168), delete keyframes
    (420), match (14146), move pivot (14151), rotate pivot (14148), select
    parent (14150), select children (14149), hierarchy settings (14143),
    constraint heading (14145), add (421) and remove (422)."""
    icon_picture("remove_animation_icon.png",
                 [(ring_shape(8, 8, 5.5), TRANSPORT),
                  (lambda px, py: cross_distance(px, py, 8, 8, 3.2), RED)])
    icon_picture("delete_keyframes_icon.png",
                 [(lambda px, py: diamond_distance(px, py, 6.5, 8, 5), KEY),
                  (lambda px, py: cross_distance(px, py, 11.5, 11.5, 2.8), RED)])
    icon_picture("match_icon.png",
                 [(box_outline_shape(1.5, 2.5, 6.5, 7.5), TRANSPORT),
                  (box_outline_shape(9.5, 8.5, 14.5, 13.5), TRANSPORT),
                  (arrow_shape((5.0, 9.5), (10.0, 4.5)), MODE)])
    icon_picture("move_pivot_icon.png",
                 [(arrow_shape((8, 8), (14.5, 8)), MODE), (arrow_shape((8, 8), (8, 1.5)), MODE),
                  (dot_shape(8, 8, 2.2), RED)])
    icon_picture("rotate_pivot_icon.png",
                 [(lambda px, py: max(ring_shape(8, 8, 5.2)(px, py), -max(px - 8, py - 8)),
                   MODE),
                  (lambda px, py: arrow_head_distance(px, py, (2.8, 10.8), (0, 1), 3.2, 1.0),
                   MODE),
                  (dot_shape(8, 8, 2.0), RED)])
    icon_picture("select_parent_icon.png",
                 [(box_outline_shape(4.5, 1.5, 11.5, 6.5), MODE),
                  (box_outline_shape(5.5, 10.5, 10.5, 14.5), TRANSPORT),
                  (arrow_shape((8, 10.5), (8, 7.0), 0.8, 2.5), TRANSPORT)])
    icon_picture("select_children_icon.png",
                 [(box_outline_shape(5.5, 1.5, 10.5, 5.5), TRANSPORT),
                  (box_outline_shape(1.5, 10.5, 6.5, 14.5), MODE),
                  (box_outline_shape(9.5, 10.5, 14.5, 14.5), MODE),
                  (arrow_shape((8, 5.5), (4.5, 9.8), 0.8, 2.5), TRANSPORT),
                  (arrow_shape((8, 5.5), (11.5, 9.8), 0.8, 2.5), TRANSPORT)])
    icon_picture("hierarchy_icon.png",
                 [(lambda px, py: min(capsule_distance(px, py, (3.5, 3), (3.5, 13), 0.7),
                                      capsule_distance(px, py, (3.5, 7.5), (8, 7.5), 0.7),
                                      capsule_distance(px, py, (3.5, 13), (8, 13), 0.7)),
                   TRANSPORT),
                  (dot_shape(3.5, 3, 2.2), MODE), (dot_shape(10.5, 7.5, 2.2), MODE),
                  (dot_shape(10.5, 13, 2.2), MODE)])
    icon_picture("heading_icon.png",
                 [(ring_shape(8, 8, 6.0, 0.6), TRANSPORT), (arrow_shape((5.0, 11.0), (12.5, 3.5)), RED),
                  (dot_shape(8, 8, 1.4), TRANSPORT)])
    icon_picture("add_icon.png",
                 [(lambda px, py: min(capsule_distance(px, py, (8, 2.5), (8, 13.5), 1.2),
                                      capsule_distance(px, py, (2.5, 8), (13.5, 8), 1.2)),
                   (40, 140, 60))])
    icon_picture("remove_icon.png",
                 [(lambda px, py: capsule_distance(px, py, (2.5, 8), (13.5, 8), 1.2), RED)])
# ---- The curve editor's buttons and cursors

# Off: the dark grey of the transport buttons; on: the mode blue.
OFF = (96, 100, 112)


def curve_distance(px, py):
    """A gentle S curve across the icon, as a key curve would run."""
    points = [bezier((2.0, 12.0), (6.0, 12.0), (10.0, 4.0), (14.0, 4.0), i / 24) for i in range(25)]
    return min(segment_distance(px, py, *points[i], *points[i + 1])
               for i in range(len(points) - 1)) - 0.8


def ce_extents_icon():
    """A curve inside four corners: zoom every curve into view (14101)."""
    def corners(px, py):
        d = 9.0
        for cx, cy, sx, sy in ((1.5, 1.5, 1, 1), (14.5, 1.5, -1, 1),
                               (1.5, 14.5, 1, -1), (14.5, 14.5, -1, -1)):
            d = min(d, capsule_distance(px, py, (cx, cy), (cx + 3.5 * sx, cy), 0.7),
                    capsule_distance(px, py, (cx, cy), (cx, cy + 3.5 * sy), 0.7))
        return d

    icon_picture("ce_extents_icon.png", [(corners, TRANSPORT), (curve_distance, MODE)])


def select_icon(name, colour):
    """An arrow pointer over a dashed frame: a drag selects keys."""
    def frame(px, py):
        edge = abs(rounded_box_distance(px, py, 1.5, 1.5, 11.5, 11.5, 0.0)) - 0.6
        # Dashes of two pixels along the edges.
        along = (px + py) % 4.0
        return max(edge, 1.0 - abs(along - 2.0) * 1.5)

    arrow = [(6.5, 5.5), (6.5, 15.0), (8.9, 12.8), (10.8, 16.2), (12.4, 15.4), (10.6, 12.0),
             (13.8, 12.0)]
    icon_picture(name, [(frame, OFF), (lambda px, py: polygon_distance(px, py, arrow), colour)])


def ce_select_icon():
    select_icon("ce_select_icon.png", OFF)


def ce_select_on_icon():
    select_icon("ce_select_on_icon.png", MODE)


def zoom_icon(name, colour):
    """A magnifier with a plus in its lens: a drag zooms to its rectangle."""
    cx, cy, radius = 6.5, 6.5, 4.5

    def lens(px, py):
        return min(abs(math.hypot(px - cx, py - cy) - radius) - 0.9,
                   capsule_distance(px, py, (9.8, 9.8), (14.0, 14.0), 1.4))

    def plus(px, py):
        return min(max(abs(px - cx) - 2.2, abs(py - cy) - 0.6),
                   max(abs(py - cy) - 2.2, abs(px - cx) - 0.6))

    icon_picture(name, [(lens, colour), (plus, colour)])


def ce_zoom_icon():
    zoom_icon("ce_zoom_icon.png", OFF)


def ce_zoom_on_icon():
    zoom_icon("ce_zoom_on_icon.png", MODE)


def tree_rows(px, py):
    """A small tree: a heading and two rows hanging from it."""
    d = rounded_box_distance(px, py, 2.0, 2.0, 9.0, 4.5, 0.6)
    for top in (7.0, 11.5):
        d = min(d, rounded_box_distance(px, py, 6.0, top, 11.0, top + 2.5, 0.6))
    return min(d, capsule_distance(px, py, (3.5, 4.5), (3.5, 12.75), 0.5),
               capsule_distance(px, py, (3.5, 8.25), (6.0, 8.25), 0.5),
               capsule_distance(px, py, (3.5, 12.75), (6.0, 12.75), 0.5))


def ce_tree_hidden_icon():
    """The tree greyed with an arrow out to the right: show it (14106)."""
    def arrow(px, py):
        return min(capsule_distance(px, py, (11.0, 5.0), (13.0, 5.0), 0.8),
                   arrow_head_distance(px, py, (15.2, 5.0), (1, 0), 3.0, 1.0))

    icon_picture("ce_tree_hidden_icon.png", [(tree_rows, (160, 164, 172)), (arrow, MODE)])


def ce_tree_shown_icon():
    """The tree in the mode blue: hide it (14107)."""
    icon_picture("ce_tree_shown_icon.png", [(tree_rows, MODE)])


def magnifier_cursor(name, extra):
    """A magnifier whose lens centre is (11, 21), with a detail inside or
    beside it."""
    cx, cy, radius = 11.0, 21.0, 8.0

    def shape(px, py):
        ring = abs(math.hypot(px - cx, py - cy) - radius) - 1.2
        handle = capsule_distance(px, py, (17.0, 15.0), (27.5, 4.5), 2.0)
        return min(ring, handle, extra(px, py))

    cursor_picture(name, shape)


def ce_zoom_cursor():
    """A magnifier with a plus: the graph zooms about the pointer (14066)."""
    cx, cy = 11.0, 21.0

    def plus(px, py):
        return min(max(abs(px - cx) - 4.0, abs(py - cy) - 0.9),
                   max(abs(py - cy) - 4.0, abs(px - cx) - 0.9))

    magnifier_cursor("ce_zoom_cursor.png", plus)


def ce_zoom_rect_cursor():
    """A corner at the hot spot (3, 3) and a magnifier below it: the zoom
    mode's rectangle starts at the pointer (14108)."""
    def corner(px, py):
        return min(capsule_distance(px, py, (3.0, 3.0), (9.0, 3.0), 0.9),
                   capsule_distance(px, py, (3.0, 3.0), (3.0, 9.0), 0.9))

    magnifier_cursor("ce_zoom_rect_cursor.png", corner)


# ---- The entity trees and the animation manager page

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)


def scaled(layers, scale):
    """The layers of a 16-pixel design drawn at another size."""
    return [((lambda f: lambda px, py: f(px / scale, py / scale) * scale)(shape), colour)
            for shape, colour in layers]


def masked_bitmap(name, layers, mask=MAGENTA):
    """A 16 x 16 tree bitmap: the layers hard-edged (no blending into the
    mask colour, which the image list makes transparent) on the mask colour."""
    size = 16
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour = mask
            for shape, layer_colour in layers:
                if shape(px, py) <= 0:
                    colour = layer_colour
            row.append(tuple(colour) + (255,))
        rows.append(row)
    write_png(os.path.join(HERE, name), size, size, rows)


def sized_icon(name, size, layers):
    """An icon of any size on transparency from a 16-pixel design."""
    scale = size / 16.0
    layers = scaled(layers, scale)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            for shape, layer_colour in layers:
                c = coverage(shape(px, py))
                if c <= 0:
                    continue
                new_alpha = c + alpha * (1 - c)
                colour = tuple((layer_colour[i] * c + colour[i] * alpha * (1 - c)) / new_alpha
                               for i in range(3))
                alpha = new_alpha
            row.append(tuple(int(round(v)) for v in colour) + (int(round(255 * alpha)),))
        rows.append(row)
    write_png(os.path.join(HERE, name), size, size, rows)


def disc(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def box(left, top, right, bottom, radius=0.0):
    return lambda px, py: rounded_box_distance(px, py, left, top, right, bottom, radius)


def poly(*points):
    return lambda px, py: polygon_distance(px, py, points)


def line(a, b, width):
    return lambda px, py: capsule_distance(px, py, a, b, width / 2)


def ring(cx, cy, r, width):
    return lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - width / 2


# What each tree picture shows; every one differs in shape or colour.
TREE_BITMAPS = {
    # Objects by type.
    "tree_surface.png": [(poly((2, 12), (6, 4), (14, 4), (10, 12)), (60, 110, 200))],
    "tree_view.png": [(box(2, 4, 14, 12, 1), (30, 130, 130)), (box(4, 6, 12, 10), (200, 240, 240))],
    "tree_unknown.png": [(line((8, 3), (8, 13), 2), (110, 110, 110)),
                         (line((8, 8), (13, 8), 2), (110, 110, 110)),
                         (disc(8, 3, 2), (70, 70, 70)), (disc(13, 8, 2), (70, 70, 70)),
                         (disc(8, 13, 2), (70, 70, 70))],
    "tree_block.png": [(box(2, 2, 14, 14, 1), (220, 130, 30)), (box(6, 6, 10, 10), (255, 230, 190))],
    "tree_curve.png": [(lambda px, py: min(capsule_distance(px, py, (2, 12), (6, 4), 1),
                                           capsule_distance(px, py, (6, 4), (10, 12), 1),
                                           capsule_distance(px, py, (10, 12), (14, 4), 1)),
                        (40, 150, 60))],
    "tree_group.png": [(box(2, 2, 10, 10), (130, 70, 170)), (box(6, 6, 14, 14), (180, 120, 220))],
    "tree_view_off.png": [(box(2, 4, 14, 12, 1), (150, 150, 150)), (box(4, 6, 12, 10), (225, 225, 225))],
    "tree_light.png": [(disc(8, 8, 4.5), (240, 200, 30)),
                       (ring(8, 8, 6.5, 1), (200, 150, 0))],
    "tree_mesh.png": [(poly((8, 2), (14, 14), (2, 14)), (40, 170, 200)),
                      (line((5, 8), (11, 8), 1), (0, 90, 120)),
                      (line((8, 2), (8, 14), 1), (0, 90, 120))],
    "tree_polysurface.png": [(poly((8, 1), (14, 5), (14, 11), (8, 15), (2, 11), (2, 5)),
                              (50, 80, 160)),
                             (poly((8, 8), (14, 5), (14, 11), (8, 15)), (90, 130, 220))],
    "tree_spare_a.png": [(poly((8, 2), (14, 8), (8, 14), (2, 8)), (160, 40, 40))],
    "tree_spare_b.png": [(poly((8, 2), (14, 8), (8, 14), (2, 8)), (40, 40, 160))],
    "tree_spare_c.png": [(poly((8, 2), (14, 8), (8, 14), (2, 8)), (40, 160, 40))],
    "tree_point.png": [(disc(8, 8, 3), (210, 40, 40))],
    "tree_point_cloud.png": [(disc(4, 5, 1.6), (210, 40, 40)), (disc(11, 4, 1.6), (210, 40, 40)),
                             (disc(7, 10, 1.6), (210, 40, 40)), (disc(12, 12, 1.6), (210, 40, 40)),
                             (disc(3, 13, 1.6), (210, 40, 40))],
    "tree_document.png": [(poly((3, 1), (10, 1), (13, 4), (13, 15), (3, 15)), (250, 250, 250)),
                          (poly((10, 1), (13, 4), (10, 4)), (170, 170, 170)),
                          (line((5, 8), (11, 8), 1), (120, 120, 120)),
                          (line((5, 11), (11, 11), 1), (120, 120, 120))],
    "tree_extrusion.png": [(poly((2, 5), (8, 2), (14, 5), (14, 12), (8, 15), (2, 12)),
                            (120, 90, 40)),
                           (poly((2, 5), (8, 2), (14, 5), (8, 8)), (190, 150, 80))],
    "tree_animation_set.png": [(box(1, 4, 15, 13), (60, 60, 60)),
                               (box(3, 6, 7, 11), (240, 160, 60)),
                               (box(9, 6, 13, 11), (240, 160, 60))],
}

# The layers' two bitmaps are masked with black.
LAYER_BITMAPS = {
    "tree_layer.png": [(poly((8, 3), (15, 6), (8, 9), (1, 6)), (90, 170, 250)),
                       (poly((1, 9), (8, 12), (15, 9), (15, 10), (8, 13), (1, 10)), (60, 120, 200))],
    "tree_layer_off.png": [(poly((8, 3), (15, 6), (8, 9), (1, 6)), (180, 180, 180)),
                           (poly((1, 9), (8, 12), (15, 9), (15, 10), (8, 13), (1, 10)),
                            (130, 130, 130))],
}

BONE = lambda colour: [(line((3, 13), (12, 4), 2.5), colour), (disc(3, 13, 2.2), colour),
                       (disc(12, 4, 2.2), colour)]

TREE_ICONS = {
    "tree_material.png": (16, [(disc(8, 8, 6), (200, 60, 60)), (disc(6, 6, 2), (255, 190, 190))]),
    "tree_environment.png": (16, [(disc(8, 8, 6), (80, 160, 230)),
                                  (box(2, 9, 14, 14), (70, 150, 60))]),
    "tree_texture.png": (16, [(box(2, 2, 8, 8), (60, 60, 60)), (box(8, 8, 14, 14), (60, 60, 60)),
                              (box(8, 2, 14, 8), (220, 220, 220)), (box(2, 8, 8, 14), (220, 220, 220))]),
    "tree_joint_4.png": (16, BONE((120, 60, 160))),
    "tree_joint_goal.png": (16, BONE((200, 60, 40)) + [(ring(12, 4, 3, 1.2), (250, 200, 0))]),
    "tree_joint_1.png": (16, BONE((40, 120, 200))),
    "tree_joint_3.png": (16, BONE((60, 160, 80))),
    "tree_joint_2.png": (16, BONE((200, 140, 40))),
    "tree_disabled_overlay.png": (16, [(ring(11, 11, 4, 1.6), (210, 0, 0)),
                                       (line((8.3, 13.7), (13.7, 8.3), 1.6), (210, 0, 0))]),
    "am_entities_icon.png": (24, [(box(2, 2, 7, 6), (60, 110, 200)), (line((8, 4), (14, 4), 1.5), (60, 60, 60)),
                                  (box(4, 7, 9, 11), (220, 130, 30)), (line((10, 9), (14, 9), 1.5), (60, 60, 60)),
                                  (box(4, 12, 9, 16), (40, 150, 60)), (line((10, 14), (14, 14), 1.5), (60, 60, 60))]),
    "am_chains_icon.png": (24, [(line((2, 14), (7, 8), 2), (40, 120, 200)), (line((7, 8), (13, 5), 2), (40, 120, 200)),
                                (disc(2, 14, 1.8), (20, 70, 140)), (disc(7, 8, 1.8), (20, 70, 140)),
                                (disc(13, 5, 1.8), (200, 60, 40))]),
    "drag_one_icon.png": (32, [(box(3, 3, 13, 9, 1), (60, 110, 200)),
                               (poly((9, 8), (15, 13), (12, 13), (13.5, 15.5), (12.5, 16), (11, 13.5), (9, 15)),
                                (30, 30, 30))]),
    "drag_many_icon.png": (32, [(box(1, 1, 11, 6, 1), (60, 110, 200)), (box(3, 5, 13, 10, 1), (90, 140, 230)),
                                (poly((9, 8), (15, 13), (12, 13), (13.5, 15.5), (12.5, 16), (11, 13.5), (9, 15)),
                                 (30, 30, 30))]),
    "am_page_icon.png": (32, [(box(1, 1, 15, 15, 2), (40, 48, 64)), (disc(6, 9, 2.5), (240, 160, 60)),
                              (line((4, 13), (12, 4), 1), (250, 250, 250)), (disc(12, 5, 1.5), (240, 160, 60))]),
}


def tree_pictures():
    """The entity trees' bitmaps and icons, the animation manager's button
    icons and tab icon, and the drag icons."""
    for name, layers in TREE_BITMAPS.items():
        masked_bitmap(name, layers)
    for name, layers in LAYER_BITMAPS.items():
        masked_bitmap(name, layers, BLACK)
    for name, (size, layers) in TREE_ICONS.items():
        sized_icon(name, size, layers)


def move_row_icons():
    """The named-view animation dialog's up and down buttons, 16 x 16: an
    arrow over a row (move_up_icon.png, 14074) and under it
    (move_down_icon.png, 14072)."""
    row = lambda top: (lambda px, py: rounded_box_distance(px, py, 3, top, 13, top + 3, 0.8))
    icon_picture("move_up_icon.png",
                 [(row(11), (120, 128, 140)), (arrow_shape((8, 10), (8, 2), 1.0, 4.0), MODE)])
    icon_picture("move_down_icon.png",
                 [(row(2), (120, 128, 140)), (arrow_shape((8, 6), (8, 14), 1.0, 4.0), MODE)])


def view_constraints_icon():
    """The view constraint section's icon (14091), 16 x 16: a camera on a
    curved path."""
    def path(px, py):
        # A quarter of a circle through the lower left to the upper right.
        return abs(math.hypot(px - 16.0, py - 16.0) - 13.0) - 0.8

    def body(px, py):
        return rounded_box_distance(px, py, 1.5, 2.5, 9.5, 8.5, 1.2)

    def lens(px, py):
        return polygon_distance(px, py, ((9.0, 5.5), (13.5, 2.5), (13.5, 8.5)))

    icon_picture("view_constraints_icon.png",
                 [(path, (120, 128, 144)), (body, MODE), (lens, MODE)])


def animation_set_icons():
    """The animation sets dialog's buttons, 16 x 16: rename (423, a pencil
    over a line of text), duplicate (424, a set over its copy) and set active
    (14124, a check mark); and the active set's marker in the list (14125, a
    green arrow head pointing at the name)."""
    green = (40, 140, 60)
    icon_picture("rename_icon.png",
                 [(lambda px, py: capsule_distance(px, py, (2.5, 13.5), (13.5, 13.5), 0.7),
                   (120, 128, 140)),
                  (lambda px, py: capsule_distance(px, py, (5.0, 10.0), (12.5, 2.5), 1.4), MODE),
                  (lambda px, py: polygon_distance(px, py, ((3.0, 12.0), (4.2, 8.6), (6.4, 10.8))),
                   TRANSPORT)])
    icon_picture("duplicate_icon.png",
                 [(box_outline_shape(1.5, 1.5, 9.5, 9.5), TRANSPORT),
                  (lambda px, py: rounded_box_distance(px, py, 6.5, 6.5, 14.5, 14.5, 0.8),
                   (255, 255, 255)),
                  (box_outline_shape(6.5, 6.5, 14.5, 14.5), MODE)])
    icon_picture("set_active_icon.png",
                 [(lambda px, py: min(capsule_distance(px, py, (2.5, 8.5), (6.0, 12.5), 1.3),
                                      capsule_distance(px, py, (6.0, 12.5), (13.5, 3.5), 1.3)),
                   green)])
    icon_picture("active_set_marker.png",
                 [(lambda px, py: polygon_distance(px, py, ((4.0, 2.5), (13.0, 8.0), (4.0, 13.5))),
                   green)])


PICTURES = {
    "splash": splash,
    "dialog_icon": dialog_icon,
    "drag_cursor": drag_cursor,
    "delete_cursor": delete_cursor,
    "pan_cursor": pan_cursor,
    "zoom_cursor": zoom_cursor,
    "move_icon": move_icon,
    "rotate_icon": rotate_icon,
    "scale_icon": scale_icon,
    "play_icon": play_icon,
    "pause_icon": pause_icon,
    "stop_icon": stop_icon,
    "ik_off_icon": ik_off_icon,
    "ik_on_icon": ik_on_icon,
    "fit_icon": fit_icon,
    "help_icon": help_icon,
    "defaults_icon": defaults_icon,
    "pick_icon": pick_icon,
    "object_page_icons": object_page_icons,
    "ce_extents_icon": ce_extents_icon,
    "ce_select_icon": ce_select_icon,
    "ce_select_on_icon": ce_select_on_icon,
    "ce_zoom_icon": ce_zoom_icon,
    "ce_zoom_on_icon": ce_zoom_on_icon,
    "ce_tree_hidden_icon": ce_tree_hidden_icon,
    "ce_tree_shown_icon": ce_tree_shown_icon,
    "ce_zoom_cursor": ce_zoom_cursor,
    "ce_zoom_rect_cursor": ce_zoom_rect_cursor,
    "tree_pictures": tree_pictures,
    "move_row_icons": move_row_icons,
    "view_constraints_icon": view_constraints_icon,
    "animation_set_icons": animation_set_icons,
}


if __name__ == "__main__":
    import sys
    for picture in sys.argv[1:] or PICTURES:
        PICTURES[picture]()
