#!/usr/bin/env python3
"""Writes Korvel's example pictures into this folder.

Everything is drawn here from scratch: two numbered series of lesson slides as placeable
Windows metafiles, one enhanced-metafile slide, a bitmap, an icon and a JPEG scene. Only the
standard library is used, except the JPEG, which is encoded by cjpeg (Debian libjpeg-turbo-progs).

    python3 examples/make-examples.py
"""
import math
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def rgb(r, g, b):
    """A GDI COLORREF: 0x00BBGGRR."""
    return r | (g << 8) | (b << 16)


WHITE, BLACK = rgb(255, 255, 255), rgb(0, 0, 0)
NAVY, SKY, RED = rgb(31, 64, 140), rgb(200, 225, 250), rgb(220, 30, 30)
BRICK, ROOF, WOOD = rgb(230, 160, 110), rgb(170, 40, 40), rgb(140, 90, 40)
GLASS, SUN, LEAF, GRASS = rgb(170, 220, 255), rgb(255, 200, 0), rgb(40, 150, 60), rgb(120, 200, 90)
GREY = rgb(110, 110, 110)

# ---------------------------------------------------------------------------------------------
# Windows metafiles (placeable). Text is in the ANSI code page: Chinese text is GBK with a
# GB2312-charset font, as a Chinese system writes it.

GB2312_CHARSET = 134
SONG_TI = "宋体"


class Wmf:
    def __init__(self, width, height, units_per_inch):
        self.width, self.height, self.inch = width, height, units_per_inch
        self.records = []
        self.slots = []  # object table: None marks a free slot
        self.selected = {}  # kind -> slot; a replaced object is deleted, as drawing programs do
        self.record(0x020B, "hh", 0, 0)  # SetWindowOrg(y, x)
        self.record(0x020C, "hh", height, width)  # SetWindowExt(y, x)
        self.record(0x0102, "h", 1)  # SetBkMode TRANSPARENT

    def record(self, function, fmt="", *values, tail=b""):
        params = struct.pack("<" + fmt, *values) + tail
        if len(params) % 2:
            params += b"\0"
        self.records.append(struct.pack("<IH", 3 + len(params) // 2, function) + params)

    def _create(self, function, fmt, *values, tail=b""):
        self.record(function, fmt, *values, tail=tail)
        index = self.slots.index(None) if None in self.slots else len(self.slots)
        if index == len(self.slots):
            self.slots.append(True)
        self.slots[index] = True
        self.record(0x012D, "H", index)  # SelectObject
        replaced = self.selected.get(function)
        self.selected[function] = index
        if replaced is not None:
            self.delete(replaced)
        return index

    def delete(self, index):
        self.record(0x01F0, "H", index)  # DeleteObject
        self.slots[index] = None

    def pen(self, colour, width=1, style=0):
        return self._create(0x02FA, "HhhI", style, width, 0, colour)  # CreatePenIndirect

    def brush(self, colour, style=0, hatch=0):
        return self._create(0x02FC, "HIH", style, colour, hatch)  # CreateBrushIndirect

    def font(self, height, weight=400, face=SONG_TI):
        name = face.encode("gbk") + b"\0"
        return self._create(0x02FB, "hhhhhBBBBBBBB", -height, 0, 0, 0, weight, 0, 0, 0,
                            GB2312_CHARSET, 0, 0, 2, 0, tail=name)  # CreateFontIndirect

    def rectangle(self, left, top, right, bottom):
        self.record(0x041B, "hhhh", bottom, right, top, left)

    def round_rect(self, left, top, right, bottom, radius):
        self.record(0x061C, "hhhhhh", radius, radius, bottom, right, top, left)

    def ellipse(self, left, top, right, bottom):
        self.record(0x0418, "hhhh", bottom, right, top, left)

    def polygon(self, points):
        flat = [c for p in points for c in p]
        self.record(0x0324, "h" + "h" * len(flat), len(points), *flat)

    def polyline(self, points):
        flat = [c for p in points for c in p]
        self.record(0x0325, "h" + "h" * len(flat), len(points), *flat)

    def line(self, x1, y1, x2, y2):
        self.record(0x0214, "hh", y1, x1)  # MoveTo
        self.record(0x0213, "hh", y2, x2)  # LineTo

    def text_colour(self, colour):
        self.record(0x0209, "I", colour)

    def text_align(self, align):
        self.record(0x012E, "H", align)

    def text_out(self, x, y, text):
        data = text.encode("gbk")
        padded = data + (b"\0" if len(data) % 2 else b"")
        self.record(0x0521, "H", len(data), tail=padded + struct.pack("<hh", y, x))

    def ext_text_out(self, x, y, text):
        data = text.encode("gbk")
        self.record(0x0A32, "hhHH", y, x, len(data), 0, tail=data)

    def bytes(self):
        body = b"".join(self.records) + struct.pack("<IH", 3, 0)  # EOF
        header_words = 9
        total_words = header_words + len(body) // 2
        largest = max(len(r) // 2 for r in self.records + [b"\0" * 6])
        header = struct.pack("<HHHIHIH", 1, header_words, 0x0300, total_words, len(self.slots), largest, 0)
        placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, self.width, self.height, self.inch, 0)
        checksum = 0
        for (word,) in struct.iter_unpack("<H", placeable):
            checksum ^= word
        return placeable + struct.pack("<H", checksum) + header + body


# Slides are 1600 x 1200 units, 400 to the inch: 4 by 3 inches.
SLIDE_W, SLIDE_H, SLIDE_INCH = 1600, 1200, 400
TA_CENTER, TA_LEFT = 6, 0


def slide_frame(w, title, page):
    w.pen(GREY, 4)
    w.brush(WHITE)
    w.rectangle(0, 0, SLIDE_W, SLIDE_H)
    w.pen(NAVY)
    w.brush(NAVY)
    w.rectangle(0, 0, SLIDE_W, 180)
    w.font(100, 700)
    w.text_colour(WHITE)
    w.text_align(TA_LEFT)
    w.ext_text_out(60, 40, title)
    w.font(60)
    w.text_out(1400, 65, page)


def arrow(w, tip_x, tip_y, from_x, from_y):
    """A fat red arrow from (from_x, from_y) to the tip."""
    dx, dy = tip_x - from_x, tip_y - from_y
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    head, shaft, half_head = 90, 22, 60
    bx, by = tip_x - ux * head, tip_y - uy * head
    pts = [(from_x + nx * shaft, from_y + ny * shaft), (bx + nx * shaft, by + ny * shaft),
           (bx + nx * half_head, by + ny * half_head), (tip_x, tip_y),
           (bx - nx * half_head, by - ny * half_head), (bx - nx * shaft, by - ny * shaft),
           (from_x - nx * shaft, from_y - ny * shaft)]
    w.pen(RED)
    w.brush(RED)
    w.polygon([(round(x), round(y)) for x, y in pts])


def note(w, x, y, text):
    w.font(64)
    w.text_colour(RED)
    w.text_out(x, y, text)


def house(w, step):
    """The house lesson's drawing up to step (1 to 5)."""
    w.pen(BLACK, 6)
    w.brush(BRICK)
    w.rectangle(450, 600, 1050, 1050)  # wall
    if step >= 2:
        w.brush(ROOF)
        w.polygon([(380, 610), (750, 300), (1120, 610)])
    if step >= 3:
        w.brush(WOOD)
        w.rectangle(690, 800, 830, 1050)
        w.brush(SUN)
        w.ellipse(800, 920, 824, 944)  # door knob
    if step >= 4:
        w.brush(GLASS)
        for left in (500, 880):
            w.rectangle(left, 680, left + 120, 790)
            w.line(left + 60, 680, left + 60, 790)
            w.line(left, 735, left + 120, 735)
    if step >= 5:
        w.pen(SUN, 8)
        w.brush(SUN)
        w.ellipse(1250, 250, 1450, 450)
        for i in range(8):
            a = i * math.pi / 4
            w.line(round(1350 + 130 * math.cos(a)), round(350 + 130 * math.sin(a)),
                   round(1350 + 180 * math.cos(a)), round(350 + 180 * math.sin(a)))
        w.pen(WOOD, 4)
        w.brush(WOOD)
        w.rectangle(1240, 850, 1290, 1050)
        w.pen(LEAF, 4)
        w.brush(LEAF)
        w.ellipse(1150, 620, 1380, 880)
        w.pen(GRASS, 6)
        w.polyline([(100, 1060), (1500, 1060)])


HOUSE_STEPS = [
    ("第1步：画墙", "先画一个长方形"),
    ("第2步：加屋顶", "三角形屋顶"),
    ("第3步：开门", "门在墙的中间"),
    ("第4步：开窗", "两扇窗户"),
    ("第5步：太阳和树", "完成！"),
]
HOUSE_ARROWS = [(450, 820, 180, 820), (560, 420, 250, 330), (690, 900, 300, 1000),
                (1000, 680, 1250, 560), (1250, 350, 1000, 330)]
HOUSE_NOTES = [(60, 650), (100, 230), (80, 1080), (1100, 460), (860, 230)]


def house_series():
    for step, (title, hint) in enumerate(HOUSE_STEPS, start=1):
        w = Wmf(SLIDE_W, SLIDE_H, SLIDE_INCH)
        slide_frame(w, title, f"{step}/5")
        house(w, step)
        arrow(w, *HOUSE_ARROWS[step - 1])
        note(w, *HOUSE_NOTES[step - 1], hint)
        yield f"A{step:02d}.wmf", w.bytes()


def star_points(cx, cy, outer, inner, tips=5):
    points = []
    for i in range(tips * 2):
        radius = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / tips
        points.append((round(cx + radius * math.cos(a)), round(cy + radius * math.sin(a))))
    return points


def counting_series():
    """B1, B2, B3, then B10: stepping jumps the gap from 3 to 10."""
    colours = [RED, rgb(30, 120, 220), LEAF, rgb(230, 120, 0)]
    for index, number in enumerate((1, 2, 3, 10)):
        w = Wmf(SLIDE_W, SLIDE_H, SLIDE_INCH)
        slide_frame(w, f"数一数：{number}", f"B{number}")
        w.pen(BLACK, 4)
        w.brush(colours[index])
        for i in range(number):
            row, column = divmod(i, 5)
            cx, cy = 260 + column * 270, 480 + row * 330
            w.polygon(star_points(cx, cy, 120, 50))
        w.font(80, 700)
        w.text_colour(NAVY)
        w.text_align(TA_CENTER)
        caption = f"{number} 颗星星" if number < 10 else "10 颗星星（4 到 9 没有图片）"
        w.text_out(SLIDE_W // 2, 1060, caption)
        yield f"B{number}.wmf", w.bytes()


# ---------------------------------------------------------------------------------------------
# Enhanced metafile: text in UTF-16 (ExtTextOutW).


class Emf:
    DEVICE_PX = (1024, 768)
    DEVICE_MM = (320, 240)  # 3.2 pixels per millimetre

    def __init__(self, width_mm, height_mm, logical_w, logical_h):
        self.frame = (0, 0, round(width_mm * 100), round(height_mm * 100))
        px_per_mm = self.DEVICE_PX[0] / self.DEVICE_MM[0]
        self.device = (round(width_mm * px_per_mm), round(height_mm * px_per_mm))
        self.records = []
        self.handles = 1  # index 0 is the metafile itself
        self.free = []
        self.selected = {}  # kind -> handle; a replaced object is deleted
        self.record(17, "I", 8)  # SetMapMode MM_ANISOTROPIC
        self.record(9, "ii", logical_w, logical_h)  # SetWindowExtEx
        self.record(10, "ii", 0, 0)  # SetWindowOrgEx
        self.record(11, "ii", *self.device)  # SetViewportExtEx
        self.record(18, "I", 1)  # SetBkMode TRANSPARENT

    def record(self, kind, fmt="", *values, tail=b""):
        data = struct.pack("<" + fmt, *values) + tail
        data += b"\0" * (-len(data) % 4)
        self.records.append(struct.pack("<II", kind, 8 + len(data)) + data)

    def _create(self, kind, fmt, *values, tail=b""):
        index = self.free.pop() if self.free else self.handles
        self.handles = max(self.handles, index + 1)
        self.record(kind, "I" + fmt, index, *values, tail=tail)
        self.record(37, "I", index)  # SelectObject
        replaced = self.selected.get(kind)
        self.selected[kind] = index
        if replaced is not None:
            self.delete(replaced)
        return index

    def delete(self, index):
        self.record(40, "I", index)
        self.free.append(index)

    def pen(self, colour, width=1):
        return self._create(38, "IiiI", 0, width, 0, colour)  # CreatePen

    def brush(self, colour):
        return self._create(39, "III", 0, colour, 0)  # CreateBrushIndirect

    def font(self, height, weight=400, face="宋体"):
        name = face.encode("utf-16-le").ljust(64, b"\0")[:64]
        values = struct.pack("<iiiiiBBBBBBBB", -height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 2, 0)
        return self._create(82, "", tail=values + name)  # ExtCreateFontIndirectW

    def rectangle(self, *rect):
        self.record(43, "iiii", *rect)

    def ellipse(self, *rect):
        self.record(42, "iiii", *rect)

    def round_rect(self, left, top, right, bottom, corner):
        self.record(44, "iiiiii", left, top, right, bottom, corner, corner)

    def polygon(self, points):
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        flat = [c for p in points for c in p]
        self.record(86, "iiiiI" + "h" * len(flat), min(xs), min(ys), max(xs), max(ys), len(points), *flat)

    def text_colour(self, colour):
        self.record(24, "I", colour)

    def text_align(self, align):
        self.record(22, "I", align)

    def text(self, x, y, text, height):
        chars = text.encode("utf-16-le")
        count = len(chars) // 2
        widths = [height if ord(c) > 0x2E7F else height * 3 // 5 for c in text]
        string_offset = 8 + 16 + 4 + 4 + 4 + 8 + 4 + 4 + 4 + 16 + 4
        padded = chars + b"\0" * (-len(chars) % 4)
        dx_offset = string_offset + len(padded)
        fields = struct.pack("<iiiiIff", 0, 0, -1, -1, 1, 0.0, 0.0)
        emrtext = struct.pack("<iiIIIiiiiI", x, y, count, string_offset, 0, 0, 0, -1, -1, dx_offset)
        self.record(84, tail=fields + emrtext + padded + struct.pack("<" + "I" * count, *widths))

    def bytes(self, description):
        desc = description.encode("utf-16-le")
        desc += b"\0" * (-len(desc) % 4)
        header_size = 108 + len(desc)
        body = b"".join(self.records) + struct.pack("<IIIII", 14, 20, 0, 16, 20)  # EOF
        total = header_size + len(body)
        bounds = (0, 0, self.device[0] - 1, self.device[1] - 1)
        header = struct.pack("<II4i4iIIIIHHIIIiiiiIIIii", 1, header_size, *bounds, *self.frame,
                             0x464D4520, 0x10000, total, len(self.records) + 2, self.handles, 0,
                             len(desc) // 2, 108, 0, *self.DEVICE_PX, *self.DEVICE_MM,
                             0, 0, 0, self.DEVICE_MM[0] * 1000, self.DEVICE_MM[1] * 1000)
        return header + desc + body


def shapes_slide():
    e = Emf(101.6, 76.2, SLIDE_W, SLIDE_H)
    e.pen(GREY, 4)
    e.brush(WHITE)
    e.rectangle(0, 0, SLIDE_W, SLIDE_H)
    e.pen(NAVY)
    e.brush(NAVY)
    e.rectangle(0, 0, SLIDE_W, 180)
    e.font(100, 700)
    e.text_colour(WHITE)
    e.text(60, 40, "认识图形 Shapes", 100)
    e.pen(BLACK, 6)
    e.brush(rgb(255, 120, 120))
    e.ellipse(120, 300, 470, 650)
    e.brush(rgb(120, 170, 255))
    e.rectangle(620, 300, 970, 650)
    e.brush(rgb(140, 220, 120))
    e.polygon([(1300, 290), (1480, 650), (1120, 650)])
    e.brush(rgb(255, 220, 100))
    e.round_rect(300, 780, 1300, 1000, 120)
    e.font(70)
    e.text_colour(BLACK)
    for x, label in ((200, "圆形"), (705, "正方形"), (1230, "三角形")):
        e.text(x, 680, label, 70)
    e.text(560, 850, "圆角长方形", 70)
    return e.bytes("Korvel example\0Shapes\0\0")


# ---------------------------------------------------------------------------------------------
# Rasters


def bmp24(width, height, pixel):
    """A bottom-up 24-bit device-independent bitmap; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (row_bytes - len(row)))
    image = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info)) + info + image


def colour_chart(x, y):
    """Eight colour bars over a grey ramp, the colours of the annotation pen among them."""
    bars = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 0, 255), (255, 255, 0), (0, 255, 255),
            (0, 0, 0), (128, 0, 128)]
    if y < 144:
        return bars[x * len(bars) // 256]
    return (x, x, x)


def star_icon_image(side):
    """A yellow star with a dark outline on a transparent ground, as BGRA rows bottom-up."""
    outer, inner = side * 0.48, side * 0.2
    centre = (side - 1) / 2
    points = [(centre + (outer if i % 2 == 0 else inner) * math.cos(-math.pi / 2 + i * math.pi / 5),
               centre + (outer if i % 2 == 0 else inner) * math.sin(-math.pi / 2 + i * math.pi / 5))
              for i in range(10)]

    def inside(px, py, shrink):
        scaled = [(centre + (x - centre) * shrink, centre + (y - centre) * shrink) for x, y in points]
        hit = False
        for (x1, y1), (x2, y2) in zip(scaled, scaled[1:] + scaled[:1]):
            if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit

    pixels = bytearray()
    mask_row = ((side + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(side)):
        row_mask = bytearray(mask_row)
        for x in range(side):
            px, py = x, y
            if inside(px, py, 0.82):
                pixels += bytes((0, 210, 255, 255))
            elif inside(px, py, 1.0):
                pixels += bytes((0, 90, 160, 255))
            else:
                pixels += bytes((0, 0, 0, 0))
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    info = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + bytes(pixels) + bytes(mask)


def icon(sides):
    images = [star_icon_image(side) for side in sides]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for side, image in zip(sides, images):
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def landscape(x, y, width, height):
    """Sky, sun, two mountain ridges, a lake and a meadow, as (r, g, b)."""
    u, v = x / width, y / height
    ridge_far = 0.45 - 0.12 * math.sin(u * 5.0 + 1.0) - 0.05 * math.sin(u * 13.0)
    ridge_near = 0.58 - 0.08 * math.sin(u * 7.0 + 2.5) - 0.03 * math.sin(u * 23.0)
    shore = 0.74 + 0.02 * math.sin(u * 9.0)
    if v < ridge_far:
        sun = math.hypot(u - 0.72, (v - 0.2) * height / width)
        if sun < 0.06:
            return (255, 244, 200)
        glow = max(0.0, 1.0 - sun / 0.35)
        return (int(110 + 120 * v + 100 * glow), int(160 + 90 * v + 60 * glow), int(235 - 20 * v))
    if v < ridge_near:
        shade = (v - ridge_far) / 0.3
        return (int(90 + 40 * shade), int(110 + 30 * shade), int(150 + 10 * shade))
    if v < 0.68:
        return (int(50 + 60 * (v - ridge_near) * 5), int(100 + 40 * u), 60)
    if v < shore:
        ripple = 12 * math.sin(x * 0.05 + y * 0.9)
        return (int(70 + ripple), int(130 + ripple), int(190 + ripple))
    grass = 8 * math.sin(x * 1.7) * math.sin(y * 2.3)
    return (int(80 + 60 * (1 - v) + grass), int(150 + 50 * (1 - v) + grass), int(50 + grass))


def jpeg(width, height, pixel):
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "scene.ppm")
        with open(ppm, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height))
            out.write(bytes(c for y in range(height) for x in range(width) for c in pixel(x, y, width, height)))
        return subprocess.run(["cjpeg", "-quality", "85", "-optimize", ppm], check=True,
                              capture_output=True).stdout


def main():
    pictures = dict(house_series())
    pictures.update(counting_series())
    pictures["shapes.emf"] = shapes_slide()
    pictures["colours.bmp"] = bmp24(256, 192, colour_chart)
    pictures["star.ico"] = icon([16, 32, 48])
    pictures["landscape.jpg"] = jpeg(800, 600, landscape)
    for name, data in pictures.items():
        assert len(data) < 200 * 1024, name
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(f"{name:14} {len(data):7} bytes")


if __name__ == "__main__":
    main()
