#!/usr/bin/env python3
"""Draws the composer's pictures and its smiley catalogue.

- resources/: the keyboard bar's buttons, 60 x 60 pixels for a 30-point button: "key_img_photo.png"
  (a framed landscape), "key_img_word.png" (lines of text), "key_img_emotion.png" (a smiling face),
  "key_img_keyboard.png" (a keyboard) and "key_img_keyborad.png" (a keyboard with a down arrow:
  hide the keyboard; the name is spelt so on purpose).
- tools/sample-forum/site/bbs.molan.test/images/smilies/: sixty smiley icons, 40 x 40 pixels, faces
  in three colour families with twenty expressions each.
- resources/SMICONS.plist: the catalogue, three pages of twenty ("name", "text", "url"; the first
  page also "id").

Plain Python (zlib and plistlib only), rasterised with 4x4 supersampling.
Run from the repository root: python3 tools/pictures/composer_pictures.py
"""
import math
import os
import plistlib

from png_drawing import write_png

ICON_HOST = 'http://bbs.molan.test/images/smilies/'
ICON_DIR = 'tools/sample-forum/site/bbs.molan.test/images/smilies'
BAR_COLOUR = (0x6E, 0x6E, 0x72)


def rasterise(size_w, size_h, shapes):
    """shapes: list of (colour RGBA, predicate(x, y) -> bool), later ones painted over earlier ones."""
    rows = []
    for y in range(size_h):
        row = []
        for x in range(size_w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    colour = None
                    for c, inside in shapes:
                        if inside(px, py):
                            colour = c
                    if colour is not None:
                        a = colour[3] / 255
                        for i in range(3):
                            acc[i] += colour[i] * a
                        acc[3] += a
            if acc[3] > 0:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(255 * acc[3] / 16),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w):
    return lambda x, y: rect(x0, y0, x1, y1)(x, y) and not rect(x0 + w, y0 + w, x1 - w, y1 - w)(x, y)


def segment(a, b, half):
    (ax, ay), (bx, by) = a, b

    def inside(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= half
    return inside


def arc(cx, cy, r, start, end, half):
    """An arc of a circle, angles in degrees, 0 to the right, growing downwards."""
    def inside(px, py):
        d = math.hypot(px - cx, py - cy)
        if abs(d - r) > half:
            return False
        angle = math.degrees(math.atan2(py - cy, px - cx)) % 360
        return start <= angle <= end if start <= end else angle >= start or angle <= end
    return inside


def any_of(*predicates):
    return lambda x, y: any(p(x, y) for p in predicates)


# ---- the bar's buttons (60 x 60)

def bar_pictures():
    c = BAR_COLOUR + (255,)
    photo = [(c, frame(8, 14, 52, 46, 3)), (c, circle(20, 24, 4)),
             (c, lambda x, y: y <= 43 and y >= 30 and abs(x - 30) <= (y - 30) * 1.2 + 0.5),
             (c, lambda x, y: y <= 43 and y >= 34 and abs(x - 42) <= (y - 34) * 1.1 + 0.5)]
    word = [(c, rect(10, 12, 50, 16)), (c, rect(10, 22, 50, 26)), (c, rect(10, 32, 50, 36)), (c, rect(10, 42, 36, 46))]
    emotion = [(c, ring(30, 30, 21, 3)), (c, circle(22, 25, 3)), (c, circle(38, 25, 3)), (c, arc(30, 30, 12, 20, 160, 1.6))]
    keys = [(c, frame(6, 14, 54, 44, 3))]
    for row, y in enumerate((20, 27)):
        for k in range(6):
            keys.append((c, rect(11 + k * 7, y, 15 + k * 7, y + 3)))
    keys.append((c, rect(17, 34, 43, 38)))
    keyboard = keys
    hide = [(c, frame(6, 6, 54, 36, 3)), (c, rect(17, 26, 43, 30))]
    for row, y in enumerate((12, 19)):
        for k in range(6):
            hide.append((c, rect(11 + k * 7, y, 15 + k * 7, y + 3)))
    hide += [(c, segment((22, 44), (30, 52), 1.8)), (c, segment((30, 52), (38, 44), 1.8))]
    for name, shapes in (('key_img_photo.png', photo), ('key_img_word.png', word), ('key_img_emotion.png', emotion),
                         ('key_img_keyboard.png', keyboard), ('key_img_keyborad.png', hide)):
        write_png(os.path.join('resources', name), 60, 60, rasterise(60, 60, shapes))


# ---- smilies (40 x 40)

FACE_COLOURS = [(0xF5, 0xC5, 0x2A), (0x7F, 0xB8, 0xE8), (0xF2, 0x9C, 0xB8)]
INK = (0x4A, 0x2C, 0x12, 255)
WHITE = (255, 255, 255, 255)
RED = (0xD8, 0x3A, 0x3A, 255)
BLUE = (0x3A, 0x7A, 0xD8, 255)


def eyes(kind):
    if kind == 'dots':
        return [circle(14, 16, 2.2), circle(26, 16, 2.2)]
    if kind == 'closed':
        return [arc(14, 18, 3, 200, 340, 1.0), arc(26, 18, 3, 200, 340, 1.0)]
    if kind == 'wink':
        return [circle(14, 16, 2.2), segment((23, 16), (29, 16), 1.0)]
    if kind == 'wide':
        return [ring(14, 16, 3.6, 1.4), ring(26, 16, 3.6, 1.4), circle(14, 16, 1.3), circle(26, 16, 1.3)]
    if kind == 'angry':
        return [circle(14, 17, 2), circle(26, 17, 2), segment((10, 11), (17, 14), 1.0), segment((30, 11), (23, 14), 1.0)]
    if kind == 'sad':
        return [circle(14, 17, 2), circle(26, 17, 2), segment((10, 14), (17, 11), 1.0), segment((30, 14), (23, 11), 1.0)]
    if kind == 'x':
        return [segment((11, 13), (17, 19), 1.0), segment((11, 19), (17, 13), 1.0),
                segment((23, 13), (29, 19), 1.0), segment((23, 19), (29, 13), 1.0)]
    return [segment((10, 16), (18, 16), 1.0), segment((22, 16), (30, 16), 1.0)]  # flat


def mouth(kind):
    if kind == 'smile':
        return [arc(20, 20, 9, 30, 150, 1.1)]
    if kind == 'grin':
        return [lambda x, y: (x - 20) ** 2 + (y - 22) ** 2 <= 64 and y >= 22]
    if kind == 'frown':
        return [arc(20, 34, 8, 215, 325, 1.1)]
    if kind == 'open':
        return [circle(20, 28, 3.5)]
    if kind == 'flat':
        return [segment((14, 28), (26, 28), 1.1)]
    if kind == 'tongue':
        return [segment((14, 26), (26, 26), 1.1)]
    return [arc(17, 27, 3, 0, 180, 1.0), arc(23, 27, 3, 0, 180, 1.0)]  # wavy


EXPRESSIONS = [
    ('dots', 'smile', None), ('dots', 'grin', None), ('closed', 'grin', None), ('wink', 'smile', None),
    ('wide', 'open', None), ('dots', 'frown', None), ('sad', 'frown', 'tear'), ('angry', 'flat', 'red'),
    ('angry', 'open', 'red'), ('flat', 'flat', None), ('x', 'open', None), ('closed', 'smile', 'blush'),
    ('dots', 'tongue', 'tongue'), ('wide', 'wavy', None), ('closed', 'flat', 'sleep'), ('sad', 'wavy', None),
    ('dots', 'smile', 'heart'), ('wink', 'grin', None), ('flat', 'frown', 'sweat'), ('closed', 'open', 'blush'),
]
WORDS = ['微笑', '大笑', '开心', '眨眼', '惊讶', '难过', '流泪', '生气', '发怒', '无语',
         '晕', '害羞', '调皮', '紧张', '睡觉', '委屈', '喜欢', '得意', '汗', '激动']
FAMILIES = ['', '蓝', '粉']


def smiley(page, index):
    eye, mouth_kind, extra = EXPRESSIONS[index]
    base = FACE_COLOURS[page]
    if extra == 'red':  # an angry face flushes red
        base = tuple(round(c * 0.45 + r * 0.55) for c, r in zip(base, (0xE8, 0x48, 0x30)))
    face = base + (255,)
    shapes = [(face, circle(20, 20, 18)), (INK, ring(20, 20, 18, 1.2))]
    shapes += [(INK, p) for p in eyes(eye)]
    shapes += [(INK, p) for p in mouth(mouth_kind)]
    if extra == 'tear':
        shapes.append((BLUE, circle(12, 24, 2.2)))
    elif extra == 'blush':
        shapes += [((0xF0, 0x60, 0x70, 200), circle(10, 23, 3)), ((0xF0, 0x60, 0x70, 200), circle(30, 23, 3))]
    elif extra == 'tongue':
        shapes.append((RED, lambda x, y: (x - 20) ** 2 + (y - 27) ** 2 <= 12 and y >= 26))
    elif extra == 'sleep':
        shapes += [(BLUE, segment((28, 4), (34, 4), 0.9)), (BLUE, segment((34, 4), (28, 10), 0.9)),
                   (BLUE, segment((28, 10), (34, 10), 0.9))]
    elif extra == 'heart':
        shapes += [(RED, circle(33, 6, 2.6)), (RED, circle(37, 6, 2.6)),
                   (RED, lambda x, y: y >= 6 and abs(x - 35) <= (12 - y) * 0.9)]
    elif extra == 'sweat':
        shapes.append((BLUE, lambda x, y: (x - 32) ** 2 + (y - 11) ** 2 <= 5 or (y < 11 and abs(x - 32) <= (y - 6) * 0.45)))
    return rasterise(40, 40, shapes)


def smilies():
    os.makedirs(ICON_DIR, exist_ok=True)
    pages = []
    for page in range(3):
        entries = []
        for index in range(20):
            number = page * 20 + index + 1
            name = 'sm%02d.png' % number
            write_png(os.path.join(ICON_DIR, name), 40, 40, smiley(page, index))
            entry = {'name': name, 'text': '[%s%s]' % (FAMILIES[page], WORDS[index]), 'url': ICON_HOST + name}
            if page == 0:
                entry['id'] = str(number)
            entries.append(entry)
        pages.append(entries)
    with open('resources/SMICONS.plist', 'wb') as out:
        plistlib.dump({'sm_pages': pages}, out, fmt=plistlib.FMT_XML, sort_keys=True)


if __name__ == '__main__':
    bar_pictures()
    smilies()
