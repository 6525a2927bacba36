#!/usr/bin/env python3
"""Writes the binary property-list fixtures of tst_propertylist with Python's plistlib.

Run from this folder when the fixtures change; the outputs are checked in.
"""
import datetime
import plistlib

kinds = {
    "ascii": "plain text",
    "unicode": "中文 and 😀",
    "long": "a string longer than fifteen characters",
    "empty": "",
    "small": 7,
    "negative": -42,
    "big": 1 << 40,
    "max": (1 << 63) - 1,
    "min": -(1 << 63),
    "unsignedMax": (1 << 64) - 1,
    "real": 3.25,
    "yes": True,
    "no": False,
    "date": datetime.datetime(2014, 5, 6, 7, 8, 9),
    "data": bytes(range(0, 256, 15)),
    "emptyData": b"",
    "list": [1, "two", [3.5, {"four": 4}], []],
    "manyItems": list(range(20)),
    "emptyDict": {},
}

with open("binary_kinds.plist", "wb") as f:
    plistlib.dump(kinds, f, fmt=plistlib.FMT_BINARY, sort_keys=True)

# More than 255 objects make plistlib use 2-byte object references and offsets.
wide = {"item%03d" % i: "value %d" % i for i in range(300)}
with open("binary_wide.plist", "wb") as f:
    plistlib.dump(wide, f, fmt=plistlib.FMT_BINARY, sort_keys=True)
