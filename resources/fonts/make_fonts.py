#!/usr/bin/env python3
"""Builds the interface fonts from Debian's font packages.

    python3 make_fonts.py OUTDIR

writes
    OUTDIR/fn.ttf  family "tpfont", Regular: Noto Sans + Noto Sans Arabic UI
    OUTDIR/fb.ttf  family "tpfont", Bold:    the same, plus five icon glyphs
    OUTDIR/ft.ttf  Roboto Thin, copied unchanged

Inputs come from fonts-noto-core, fonts-noto-ui-core and fonts-roboto-unhinted;
fontTools from python3-fonttools. The output depends only on the inputs.

Icon glyphs (drawn here; in both tpfont faces, meant for the bold one):
    U+E000 clock (exam duration)      U+E001 lock (prerequisite)
    U+E002 target (minimum mark)      U+E003 circular arrows (retake)
    U+E004 check in a disc (passed)
"""

import math
import os
import shutil
import sys

NOTO_DIRS = ["/usr/share/fonts/truetype/noto"]
ROBOTO_THIN = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf"
SYSTEM_PYTHON = "/usr/bin/python3"

FACES = {
    # output: (style, weight, Latin source, Arabic source)
    "fn.ttf": ("Regular", 400, "NotoSans-Regular.ttf", "NotoSansArabicUI-Regular.ttf"),
    "fb.ttf": ("Bold", 700, "NotoSans-Bold.ttf", "NotoSansArabicUI-Bold.ttf"),
}
FAMILY = "tpfont"


def die(msg):
    sys.stderr.write("make_fonts.py: error: %s\n" % msg)
    sys.exit(1)


try:
    from fontTools import merge as ft_merge
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont, newTable
except ImportError:
    # CMake may pick an interpreter without Debian's packages (pyenv, venv);
    # the system one has python3-fonttools.
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    die("the Python module fontTools is missing (Debian package python3-fonttools)")


def find_noto(name, package):
    for d in NOTO_DIRS:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    die("input font %s not found in %s (Debian package %s)" % (name, ", ".join(NOTO_DIRS), package))


# ---------------------------------------------------------------------------
# Outline helpers. A contour is a list of (x, y, on_curve) points, TrueType
# style (two off-curve points in a row imply an on-curve point between them).
# Filled areas run clockwise (y up), holes counter-clockwise; the font is
# rasterised with the non-zero rule.

def _area(contour):
    a = 0.0
    for i, (x0, y0, _) in enumerate(contour):
        x1, y1, _ = contour[(i + 1) % len(contour)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def oriented(contour, clockwise=True):
    if (_area(contour) < 0) != clockwise:
        contour = contour[::-1]
    return contour


def arc(cx, cy, r, a0, a1, include_start=True):
    """Points of a circular arc from angle a0 to a1 (degrees, counter-clockwise
    when a1 > a0), as quadratic segments of at most 45 degrees."""
    n = max(1, int(math.ceil(abs(a1 - a0) / 45.0 - 1e-9)))
    step = (a1 - a0) / n
    k = r / math.cos(math.radians(step) / 2.0)
    pts = []
    if include_start:
        pts.append((cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)), True))
    for i in range(n):
        am = math.radians(a0 + step * (i + 0.5))
        ae = math.radians(a0 + step * (i + 1))
        pts.append((cx + k * math.cos(am), cy + k * math.sin(am), False))
        pts.append((cx + r * math.cos(ae), cy + r * math.sin(ae), True))
    return pts


def circle(cx, cy, r, clockwise=True):
    pts = arc(cx, cy, r, 0, 360)[:-1]
    return oriented(pts, clockwise)


def rect(x0, y0, x1, y1, clockwise=True):
    return oriented([(x0, y0, True), (x0, y1, True), (x1, y1, True), (x1, y0, True)], clockwise)


def round_rect(x0, y0, x1, y1, r, clockwise=True):
    pts = []
    pts += arc(x1 - r, y0 + r, r, -90, 0)
    pts += arc(x1 - r, y1 - r, r, 0, 90)
    pts += arc(x0 + r, y1 - r, r, 90, 180)
    pts += arc(x0 + r, y0 + r, r, 180, 270)
    return oriented(pts, clockwise)


def polygon(points, clockwise=True):
    return oriented([(x, y, True) for x, y in points], clockwise)


def thick_polyline(points, width):
    """Outline of a polyline stroked with the given width: mitred joins, butt ends."""
    h = width / 2.0

    def normal(p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        d = math.hypot(dx, dy)
        return (-dy / d, dx / d)

    def side(sign):
        out = []
        for i, p in enumerate(points):
            if i == 0:
                n = normal(points[0], points[1])
                out.append((p[0] + sign * h * n[0], p[1] + sign * h * n[1]))
            elif i == len(points) - 1:
                n = normal(points[-2], points[-1])
                out.append((p[0] + sign * h * n[0], p[1] + sign * h * n[1]))
            else:
                n1 = normal(points[i - 1], p)
                n2 = normal(p, points[i + 1])
                m = (n1[0] + n2[0], n1[1] + n2[1])
                ml = math.hypot(*m)
                m = (m[0] / ml, m[1] / ml)
                scale = h / (m[0] * n1[0] + m[1] * n1[1])
                out.append((p[0] + sign * scale * m[0], p[1] + sign * scale * m[1]))
        return out

    return side(1) + side(-1)[::-1]


def draw(contours):
    pen = TTGlyphPen(None)
    for c in contours:
        c = [(int(round(x)), int(round(y)), on) for x, y, on in c]
        start = next(i for i, p in enumerate(c) if p[2])
        c = c[start:] + c[:start]
        pen.moveTo(c[0][:2])
        offs = []
        for x, y, on in c[1:]:
            if on:
                if offs:
                    pen.qCurveTo(*offs, (x, y))
                    offs = []
                else:
                    pen.lineTo((x, y))
            else:
                offs.append((x, y))
        if offs:
            pen.qCurveTo(*offs, c[0][:2])
        pen.closePath()
    return pen.glyph()


# ---------------------------------------------------------------------------
# The icons, in font units (1000 per em). Each is about as tall as a capital
# (714): a box from y = -25 to y = 725, x = SB to SB + BOX.

BOX = 750
SB = 45
ADVANCE = BOX + 2 * SB
CX = SB + BOX / 2.0
CY = 350.0
R = BOX / 2.0


def icon_clock(t):
    ring = t * 1.0
    hand = t * 0.95
    return [
        circle(CX, CY, R),
        circle(CX, CY, R - ring, clockwise=False),
        # hour hand up, minute hand to the right, meeting at the centre
        polygon(thick_polyline([(CX, CY + 210), (CX, CY), (CX + 150, CY - 95)], hand)),
        circle(CX, CY, hand * 0.5 + 4),
    ]


def icon_lock(t):
    body_top = 395
    x0, x1 = CX - 290, CX + 290
    body = round_rect(x0, CY - R, x1, body_top, 70)
    # keyhole: a round head on a short slot, one contour
    kr = 62
    ky = 225
    slot = 30
    a = math.degrees(math.asin(slot / kr))
    hole = [(CX + slot, 75, True)]
    hole += arc(CX, ky, kr, -90 + a, 270 - a)
    hole += [(CX - slot, 75, True)]
    hole = oriented(hole, clockwise=False)
    # shackle: an upside-down U resting on the body
    ro = 215
    ri = ro - t * 1.05
    top = CY + R - ro
    sh = [(CX + ro, body_top - 20, True)]
    sh += arc(CX, top, ro, 0, 180)
    sh += [(CX - ro, body_top - 20, True), (CX - ri, body_top - 20, True)]
    sh += arc(CX, top, ri, 180, 0)
    sh += [(CX + ri, body_top - 20, True)]
    return [body, hole, oriented(sh)]


def icon_target(t):
    gap = t * 1.25
    return [
        circle(CX, CY, R),
        circle(CX, CY, R - t, clockwise=False),
        circle(CX, CY, R - t - gap),
    ]


def icon_retake(t):
    ro = R - 40
    ri = ro - t * 1.1
    rm = (ro + ri) / 2.0
    head = t * 1.6
    contours = []
    for a0 in (25.0, 205.0):
        a1 = a0 + 115.0
        band = arc(CX, CY, ro, a0, a1) + arc(CX, CY, ri, a1, a0)
        contours.append(oriented(band))
        # arrowhead at the end a1, pointing along the counter-clockwise tangent
        ar = math.radians(a1)
        bx, by = CX + rm * math.cos(ar), CY + rm * math.sin(ar)
        ux, uy = math.cos(ar), math.sin(ar)  # radial
        tx, ty = -uy, ux  # tangent
        tip = (bx + tx * head * 1.2, by + ty * head * 1.2)
        contours.append(polygon([
            (bx + ux * head, by + uy * head),
            tip,
            (bx - ux * head, by - uy * head),
        ]))
    return contours


def icon_passed(t):
    check = thick_polyline([(CX - 175, CY + 5), (CX - 55, CY - 120), (CX + 180, CY + 135)], t * 1.15)
    return [circle(CX, CY, R), polygon(check, clockwise=False)]


ICONS = [
    (0xE000, icon_clock),
    (0xE001, icon_lock),
    (0xE002, icon_target),
    (0xE003, icon_retake),
    (0xE004, icon_passed),
]


def add_icons(font, weight):
    t = 92.0 if weight >= 700 else 66.0  # stroke thickness in font units
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    order = list(font.getGlyphOrder())
    for cp, fn in ICONS:
        name = "uni%04X" % cp
        g = draw(fn(t))
        g.recalcBounds(glyf)
        if g.numberOfContours > 0:
            g.flags[0] |= 0x40  # OVERLAP_SIMPLE: contours may overlap
        glyf.glyphs[name] = g
        order.append(name)
        hmtx.metrics[name] = (ADVANCE, g.xMin)
    glyf.glyphOrder = order
    font.setGlyphOrder(order)
    for sub in font["cmap"].tables:
        if sub.isUnicode():
            for cp, _ in ICONS:
                sub.cmap[cp] = "uni%04X" % cp
    os2 = font["OS/2"]
    os2.ulUnicodeRange2 |= 1 << (60 - 32)  # Private Use Area


# ---------------------------------------------------------------------------

def set_names(font, style, sources):
    name = font["name"]
    copyrights = []
    for src in sources:
        c = src["name"].getDebugName(0)
        if c and c not in copyrights:
            copyrights.append(c)
    license_text = sources[0]["name"].getDebugName(13)
    license_url = sources[0]["name"].getDebugName(14)
    version = font["head"].fontRevision
    ps = "%s-%s" % (FAMILY, style)
    records = {
        0: " ".join(copyrights),
        1: FAMILY,
        2: style,
        3: "%.3f;LUMORA;%s" % (version, ps),
        4: "%s %s" % (FAMILY, style),
        5: "Version %.3f" % version,
        6: ps,
        10: "Lumora interface font built from Noto Sans and Noto Sans Arabic UI.",
        13: license_text,
        14: license_url,
    }
    name.names = []
    for nid, text in sorted(records.items()):
        if text:
            name.setName(text, nid, 3, 1, 0x409)
            name.setName(text, nid, 1, 0, 0)


def set_style(font, style, weight):
    bold = weight >= 700
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    sel = os2.fsSelection & ~((1 << 0) | (1 << 5) | (1 << 6))
    sel |= (1 << 5) if bold else (1 << 6)
    os2.fsSelection = sel
    head = font["head"]
    head.macStyle = (head.macStyle & ~0x3) | (0x1 if bold else 0)
    os2.achVendID = "NONE"


def dehint(font):
    for tag in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "DSIG"):
        if tag in font:
            del font[tag]
    for g in font["glyf"].glyphs.values():
        g.removeHinting()
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000A}  # smooth at every size
    font["gasp"] = gasp
    maxp = font["maxp"]
    for attr in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                 "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions"):
        setattr(maxp, attr, 0)
    maxp.maxZones = 1


def build_face(out, style, weight, latin_name, arabic_name):
    latin = find_noto(latin_name, "fonts-noto-core")
    arabic = find_noto(arabic_name, "fonts-noto-ui-core")
    sources = [TTFont(latin), TTFont(arabic)]
    merger = ft_merge.Merger()
    font = merger.merge([latin, arabic])
    font.recalcTimestamp = False
    head = font["head"]
    head.created = sources[0]["head"].created
    head.modified = max(s["head"].modified for s in sources)
    font["hhea"].ascent = max(s["hhea"].ascent for s in sources)
    font["hhea"].descent = min(s["hhea"].descent for s in sources)
    dehint(font)
    set_names(font, style, sources)
    set_style(font, style, weight)
    add_icons(font, weight)
    font.save(out)


def main(argv):
    if len(argv) != 2:
        die("usage: make_fonts.py OUTDIR")
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    if not os.path.isfile(ROBOTO_THIN):
        die("input font %s not found (Debian package fonts-roboto-unhinted)" % ROBOTO_THIN)
    for out, (style, weight, latin, arabic) in sorted(FACES.items()):
        tmp = os.path.join(outdir, out + ".tmp")
        build_face(tmp, style, weight, latin, arabic)
        os.replace(tmp, os.path.join(outdir, out))
    shutil.copyfile(ROBOTO_THIN, os.path.join(outdir, "ft.ttf"))


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.ERROR)
    main(sys.argv)
