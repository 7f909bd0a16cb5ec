#!/usr/bin/env python3
"""Draws the program's images (1x and 2x) as PNG files into this folder.

Run it after changing a glyph; the PNG files it writes are committed. Shapes are described in
a 32-unit square and drawn with 4x4 supersampling, so each size gets clean edges.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

INK = (60, 64, 72)
BLUE = (38, 110, 214)
GREEN = (46, 160, 84)
RED = (210, 60, 52)
ORANGE = (236, 140, 30)
WHITE = (255, 255, 255)
GREY = (150, 154, 160)


# ---- shapes: each answers whether a point (in 32-unit space) is inside ----

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def outline(x0, y0, x1, y1, r, w):
    outer, inner = rounded(x0, y0, x1, y1, r), rounded(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0))
    return lambda x, y: outer(x, y) and not inner(x, y)


# ---- glyphs: lists of (shape, colour) painted in order ----

def window_frame(colour):
    return [(outline(4, 6, 28, 26, 3, 2), colour), (rect(4, 6, 28, 11), colour)]


GLYPHS = {
    "picAppIcon": [(rounded(2, 2, 30, 30, 7), BLUE), (outline(7, 9, 25, 24, 2, 1.6), WHITE),
                   (rect(7, 9, 25, 12.5), WHITE), (line(18, 20, 26, 28, 2.2), ORANGE),
                   (line(22, 28, 26, 28, 2.2), ORANGE), (line(26, 24, 26, 28, 2.2), ORANGE)],
    "picSetupBasics": window_frame(INK) + [(rect(9, 15, 23, 17), INK), (rect(9, 20, 19, 22), INK)],
    "picSetupSizePosition": [(outline(4, 4, 28, 28, 2, 1.5), GREY), (outline(8, 8, 22, 22, 2, 2), BLUE),
                             (line(16, 16, 27, 27, 2.2), INK), (line(21, 27, 27, 27, 2.2), INK),
                             (line(27, 21, 27, 27, 2.2), INK)],
    "picSetupWhen": [(ring(16, 16, 13, 2.4), INK), (line(16, 16, 16, 8, 2.4), INK),
                     (line(16, 16, 22, 19, 2.4), INK)],
    "picSetupScope": [(ring(14, 14, 9, 2.4), INK), (line(20.5, 20.5, 28, 28, 3.2), INK)],
    "picGlyphAdd": [(rect(14.5, 7, 17.5, 25), INK), (rect(7, 14.5, 25, 17.5), INK)],
    "picGlyphRemove": [(rect(7, 14.5, 25, 17.5), INK)],
    "picGlyphMenu": [(circle(16, 16, 9), INK), (rect(11, 12, 21, 13.6), WHITE),
                     (rect(11, 15.2, 21, 16.8), WHITE), (rect(11, 18.4, 21, 20), WHITE)],
    "picToolbarNewMonitor": window_frame(INK) + [(rect(14.8, 13, 17.2, 23), GREEN), (rect(11, 16.8, 21, 19.2), GREEN)],
    "picToolbarEdit": [(line(7, 25, 23, 9, 4), INK), (line(23, 9, 25.5, 6.5, 4), ORANGE), (rect(5, 26, 10, 27.5), INK)],
    "picToolbarDelete": [(rect(9, 10, 23, 27), INK), (rect(7, 7, 25, 9), INK), (rect(13, 4.5, 19, 7), INK),
                         (rect(12, 13, 13.6, 24), WHITE), (rect(15.2, 13, 16.8, 24), WHITE),
                         (rect(18.4, 13, 20, 24), WHITE)],
    "picToolbarLogs": [(outline(6, 3, 26, 29, 2, 2), INK), (rect(10, 9, 22, 11), INK),
                       (rect(10, 14, 22, 16), INK), (rect(10, 19, 22, 21), INK), (rect(10, 24, 18, 26), INK)],
    "picToolbarGeneral": [(ring(16, 16, 11, 5), INK)] + [
        (line(16 + 9 * math.cos(a), 16 + 9 * math.sin(a), 16 + 14 * math.cos(a), 16 + 14 * math.sin(a), 4), INK)
        for a in [i * math.pi / 4 for i in range(8)]],
    "picToolbarUpdates": [(ring(16, 16, 12, 2.6), INK), (line(16, 9, 16, 22, 2.6), INK),
                          (line(16, 23, 11, 17, 2.6), INK), (line(16, 23, 21, 17, 2.6), INK)],
    "picToolbarDebug": [(circle(16, 18, 8), INK), (circle(16, 9, 4), INK), (line(6, 13, 10, 15, 2), INK),
                        (line(26, 13, 22, 15, 2), INK), (line(5, 20, 9, 20, 2), INK), (line(27, 20, 23, 20, 2), INK),
                        (line(7, 27, 10, 24, 2), INK), (line(25, 27, 22, 24, 2), INK)],
    "picMenuIcon": window_frame((0, 0, 0)) + [(line(15, 16, 23, 24, 2.4), (0, 0, 0))],
    "picMenuIconAlt": window_frame(WHITE) + [(line(15, 16, 23, 24, 2.4), WHITE)],
    "picFlatCheckboxOn": [(rounded(4, 4, 28, 28, 4), BLUE), (line(10, 16, 14, 21, 3), WHITE),
                          (line(14, 21, 22, 11, 3), WHITE)],
    "picFlatCheckboxOff": [(outline(4, 4, 28, 28, 4, 2), GREY)],
    "imgDarkCheckboxCheckedNormal": [(rounded(4, 4, 28, 28, 4), (80, 140, 230)), (line(10, 16, 14, 21, 3), WHITE),
                                     (line(14, 21, 22, 11, 3), WHITE)],
    "imgDarkCheckboxUnCheckedNormal": [(outline(4, 4, 28, 28, 4, 2), (200, 200, 204))],
    "picBorderlessResizer": [(line(10, 28, 28, 10, 2), GREY), (line(18, 28, 28, 18, 2), GREY),
                             (line(25, 28, 28, 25, 2), GREY)],
    "picReportABug": [(circle(16, 18, 9), RED), (circle(16, 8, 4.5), INK), (rect(15.2, 10, 16.8, 27), INK)],
    "picBugReporterContactUs": [(rounded(3, 7, 29, 25, 3), BLUE), (line(4, 9, 16, 18, 2), WHITE),
                                (line(28, 9, 16, 18, 2), WHITE)],
    "picBugReporterSendLogs": [(outline(6, 3, 26, 29, 2, 2), INK), (rect(10, 9, 22, 11), INK),
                               (rect(10, 14, 22, 16), INK), (circle(23, 24, 6), GREEN),
                               (line(23, 27, 23, 21, 2), WHITE), (line(20, 23, 23, 20, 2), WHITE),
                               (line(26, 23, 23, 20, 2), WHITE)],
    "picBugReporterCrashed": [(circle(16, 16, 13), RED), (rect(14.6, 8, 17.4, 19), WHITE),
                              (circle(16, 23, 1.8), WHITE)],
    "picReportReceived": [(circle(16, 16, 13), GREEN), (line(10, 16, 14.5, 21, 3), WHITE),
                          (line(14.5, 21, 23, 11, 3), WHITE)],
}

# (glyph, normal file name or None, base size in pixels, twin file name)
IMAGES = [
    ("picAppIcon", "picAppIcon.png", 64, "picAppIcon@2x.png"),
    ("picAppIcon", "picAppIcon_384x384.png", 384, "picAppIcon_384x384@2x.png"),
    ("picSetupBasics", "picSetupBasics.png", 32, "picSetupBasics@2x.png"),
    ("picSetupSizePosition", "picSetupSizePosition.png", 32, "picSetupSizePosition@2x.png"),
    ("picSetupWhen", "picSetupWhen.png", 32, "picSetupWhen@2x.png"),
    ("picSetupScope", "picSetupScope.png", 32, "picSetupScope@2x.png"),
    ("picGlyphAdd", "picGlyphAdd.png", 16, "picGlyphAdd@2x.png"),
    ("picGlyphRemove", "picGlyphRemove.png", 16, "picGlyphRemove@2x.png"),
    ("picGlyphMenu", "picGlyphMenu.png", 16, "picGlyphMenu@2x.png"),
    ("picToolbarNewMonitor", "picToolbarNewMonitor.png", 32, "picToolbarNewMonitor@2x.png"),
    ("picToolbarEdit", "picToolbarEdit.png", 32, "picToolbarEdit@2x.png"),
    ("picToolbarDelete", "picToolbarDelete.png", 32, "picToolbarDelete@2x.png"),
    ("picToolbarLogs", "picToolbarLogs.png", 32, "picToolbarLogs@2x.png"),
    ("picToolbarGeneral", "picToolbarGeneral.png", 32, "picToolbarGeneral@2x.png"),
    ("picToolbarGeneral", "picToolbarGeneralNormal.png", 32, "picToolbarGeneralNormal@2x.png"),
    ("picToolbarGeneral", "picToolbarGeneralSelected.png", 32, "picToolbarGeneralSelected@2x.png"),
    ("picToolbarUpdates", "picToolbarUpdatesNormal.png", 32, "picToolbarUpdatesNormal@2x.png"),
    ("picToolbarUpdates", "picToolbarUpdatesSelected.png", 32, "picToolbarUpdatesSelected@2x.png"),
    ("picToolbarDebug", "picToolbarDebugNormal.png", 32, "picToolbarDebugNormal@2x.png"),
    ("picToolbarDebug", "picToolbarDebugSelected.png", 32, "picToolbarDebugSelected@2x.png"),
    ("picMenuIcon", None, 16, "picMenuIcon@2x.png"),
    ("picMenuIconAlt", None, 16, "picMenuIconAlt@2x.png"),
    ("picFlatCheckboxOn", "picFlatCheckboxOn", 16, "picFlatCheckboxOn2x"),
    ("picFlatCheckboxOff", "picFlatCheckboxOff", 16, "picFlatCheckboxOff2x"),
    ("imgDarkCheckboxCheckedNormal", "imgDarkCheckboxCheckedNormal.png", 16, "imgDarkCheckboxCheckedNormal@2x.png"),
    ("imgDarkCheckboxUnCheckedNormal", "imgDarkCheckboxUnCheckedNormal.png", 16,
     "imgDarkCheckboxUnCheckedNormal@2x.png"),
    ("picBorderlessResizer", "picBorderlessResizer", 16, "picBorderlessResizer2x"),
    ("picReportABug", "picReportABug", 64, "picReportABug2x"),
    ("picBugReporterContactUs", "picBugReporterContactUs64px.png", 64, "picBugReporterContactUs64px@2x.png"),
    ("picBugReporterSendLogs", "picBugReporterSendLogs64px.png", 64, "picBugReporterSendLogs64px@2x.png"),
    ("picBugReporterCrashed", "picBugReporterCrashed64px.png", 64, "picBugReporterCrashed64px@2x.png"),
    ("picReportReceived", "picReportReceived128px.png", 128, "picReportReceived128px@2x.png"),
]

# The application icon in the desktop's icon theme, at the sizes menus and docks ask for.
THEME_ICON = "com.tarvexsw.Orvanel.png"
THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]

# Selected toolbar faces are drawn in the accent colour.
SELECTED_TINT = {"picToolbarGeneralSelected", "picToolbarUpdatesSelected", "picToolbarDebugSelected"}


def render(glyph, size, tint=None):
    samples = 4
    scale = 32.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for shape, c in glyph:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        colour = tint if tint and colour == INK else colour
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                row += bytes([round(acc[0] / n), round(acc[1] / n), round(acc[2] / n),
                              round(255 * n / samples ** 2)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    for glyph, normal, size, twin in IMAGES:
        base = (normal or twin).split(".")[0].split("@")[0]
        tint = BLUE if base in SELECTED_TINT else None
        if normal:
            write_png(os.path.join(HERE, normal), render(GLYPHS[glyph], size, tint))
        write_png(os.path.join(HERE, twin), render(GLYPHS[glyph], size * 2, tint))
    write_theme_icons()


def write_theme_icons():
    for size in THEME_SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, THEME_ICON), render(GLYPHS["picAppIcon"], size))


if __name__ == "__main__":
    main()
