#!/usr/bin/env python3
"""Recolours the tab pictures, resources/tab_*.png, to the colours the tab bar gives the titles
beside them (VLBaseTabBarController), so that icon and title read alike on the bar:

- by day, a selected tab (tab_*_s.png) blue and the others (tab_*.png) grey, dark enough for
  4.5:1 on every day background the bar takes (the reading themes' bar colours);
- at night, a selected tab (tab_*_nt_s.png) the bright blue of night themes. The night pictures
  of the other tabs (tab_*_nt.png, grey with alpha) already read and are left alone.

A palette picture keeps its shape and transparency: every palette entry of the old glyph colour
takes the new one. A picture already recoloured has no entry of the old colour and stays as it is.

Plain Python (zlib only). Run from the repository root:
python3 tools/pictures/tab_colours.py
"""
import glob
import os
import struct
import zlib

# (night, selected): (the glyph colour the pictures came with, the colour of the titles)
COLOURS = {
    (False, True): ((0x00, 0x7B, 0xFF), (0x00, 0x62, 0xCC)),
    (False, False): ((0xAE, 0xB4, 0xBF), (0x60, 0x69, 0x79)),
    (True, True): ((0x00, 0x40, 0x84), (0x0A, 0x84, 0xFF)),
}


def kind(path):
    """(night, selected) from a picture's name: tab_<name>[_nt][_s].png."""
    stem = os.path.basename(path)[:-len('.png')]
    selected = stem.endswith('_s')
    if selected:
        stem = stem[:-len('_s')]
    return stem.endswith('_nt'), selected


def recolour(path, old, new):
    data = open(path, 'rb').read()
    out = bytearray(data[:8])
    at = 8
    changed = 0
    while at < len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        chunk = data[at + 4:at + 8]
        body = bytearray(data[at + 8:at + 8 + length])
        if chunk == b'PLTE':
            for i in range(0, len(body), 3):
                if tuple(body[i:i + 3]) == old:
                    body[i:i + 3] = bytes(new)
                    changed += 1
        out += struct.pack('>I', length) + chunk + body
        out += struct.pack('>I', zlib.crc32(chunk + bytes(body)) & 0xFFFFFFFF)
        at += 12 + length
    if changed:
        open(path, 'wb').write(out)
    return changed


def main():
    for path in sorted(glob.glob('resources/tab_*.png')):
        colours = COLOURS.get(kind(path))
        if colours:
            print(path, recolour(path, *colours))


if __name__ == '__main__':
    main()
