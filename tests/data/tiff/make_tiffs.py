#!/usr/bin/env python3
"""Writes the small TIFFs of this folder: 2 x 2 grey pictures whose position and resolution tags
are FLOAT or DOUBLE, as some writers store them, some holding NaN or values no int holds.

Usage: python3 tests/data/tiff/make_tiffs.py
"""
import math
import os
import struct

SHORT, LONG, RATIONAL, FLOAT, DOUBLE = 3, 4, 5, 11, 12
X_RESOLUTION, Y_RESOLUTION, X_POSITION, Y_POSITION, RESOLUTION_UNIT = 282, 283, 286, 287, 296


def tiff(extra, big_endian=False):
    """A 2 x 2 8-bit grey picture (rows 10 20 / 30 40) with extra (tag, type, value) entries."""
    o = ">" if big_endian else "<"
    pixels = bytes([10, 20, 30, 40])
    entries = [(256, SHORT, 2), (257, SHORT, 2), (258, SHORT, 8), (259, SHORT, 1),
               (262, SHORT, 1), (273, LONG, None), (277, SHORT, 1), (278, SHORT, 2),
               (279, LONG, len(pixels))] + list(extra)
    entries.sort(key=lambda e: e[0])
    ifd_at = 8
    data_at = ifd_at + 2 + 12 * len(entries) + 4
    data = b""
    ifd = struct.pack(o + "H", len(entries))
    for tag, kind, value in entries:
        if tag == 273:
            value = data_at  # the pixels come first after the directory
        if kind == SHORT:
            field = struct.pack(o + "HH", value, 0)
        elif kind == LONG:
            field = struct.pack(o + "I", value)
        elif kind == FLOAT:
            field = struct.pack(o + "f", value)
        else:  # eight bytes, after the directory
            raw = (struct.pack(o + "d", value) if kind == DOUBLE
                   else struct.pack(o + "II", *value))
            field = struct.pack(o + "I", data_at + len(pixels) + len(data))
            data += raw
        ifd += struct.pack(o + "HHI", tag, kind, 1) + field
    ifd += struct.pack(o + "I", 0)
    head = (b"MM" if big_endian else b"II") + struct.pack(o + "HI", 42, ifd_at)
    return head + ifd + pixels + data


nan, inf = math.nan, math.inf
# The tests read each of them; the fuzzer starts from them too.
files = {
    "position-nan.tif": tiff([(X_POSITION, FLOAT, nan), (Y_POSITION, DOUBLE, nan)]),
    "position-float-double.tif": tiff([(X_POSITION, FLOAT, 1.5), (Y_POSITION, DOUBLE, 2.25)]),
    "position-double-float-mm.tif":
        tiff([(X_POSITION, DOUBLE, 3.0), (Y_POSITION, FLOAT, 0.5)], big_endian=True),
    "position-huge.tif": tiff([(X_POSITION, DOUBLE, -1e30), (Y_POSITION, FLOAT, inf)]),
    "resolution-nan.tif": tiff([(X_RESOLUTION, FLOAT, nan), (Y_RESOLUTION, DOUBLE, nan)]),
    "resolution-float-double-cm.tif":
        tiff([(X_RESOLUTION, FLOAT, 118.0), (Y_RESOLUTION, DOUBLE, 72.0),
              (RESOLUTION_UNIT, SHORT, 3)]),
    "resolution-rational-position-float.tif":
        tiff([(X_RESOLUTION, RATIONAL, (300, 1)), (Y_RESOLUTION, RATIONAL, (600, 2)),
              (X_POSITION, FLOAT, -1.0), (Y_POSITION, FLOAT, 4.0)]),
}
folder = os.path.dirname(os.path.abspath(__file__))
for name, bytes_ in files.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes_)
