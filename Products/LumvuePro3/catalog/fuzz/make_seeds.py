#!/usr/bin/env python3
"""Writes the seed corpus of FieldValues_fuzz: packed collections that reach every value
kind, texts with surrogate pairs, empty and long lists, a few broken tails, and a time
text."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "FieldValues")


def header(modified=1, state=0):
    return struct.pack("<iH", modified, state)


def entry(code, key, payload, modified=1, state=0):
    return struct.pack("<iq", code, key) + header(modified, state) + payload


def text(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def ids(values):
    return struct.pack("<I", len(values)) + b"".join(struct.pack("<q", v) for v in values)


every_kind = b"".join([
    entry(0, 1, struct.pack("<i", -7), 1, 2),
    entry(1, 2, struct.pack("<q", 0x1122334455667788)),
    entry(2, 3, struct.pack("<d", 2.5)),
    entry(3, 4, b"\x01"),
    entry(4, 5, struct.pack("<Q", 128000000000000000)),
    entry(5, 6, text("caf\u00e9 \U0001F4F7")),
    entry(6, 7, text("line\r\nline  ")),
    entry(7, 8, struct.pack("<I", 3) + b"\x00\x01\x02"),
    entry(8, 9, struct.pack("<q", 77)),
    entry(9, 10, ids([1, 1, 3])),
    entry(10, 11, struct.pack("<ii", 1, 3)),
    entry(11, 12, ids([])),
])

seeds = {
    "every_kind": every_kind,
    "empty": b"",
    "one_string": entry(5, 99, text("")),
    "long_lists": entry(9, 1, ids(list(range(40)))) + entry(11, 2, ids([5] * 20)),
    "lone_surrogate": entry(6, 1, struct.pack("<I", 2) + b"\x00\xd8a\x00"),
    "duplicate_key": entry(0, 1, struct.pack("<i", 1)) + entry(0, 1, struct.pack("<i", 2)),
    "cut_tail": every_kind[:-5],
    "huge_count": entry(5, 1, struct.pack("<I", 0x7FFFFFFF) + b"a\x00"),
    # The same bytes as wide text (4-byte units) for the time-text parse.
    "time_text": "20090314 08:05:09.007".encode("utf-32-le"),
}

os.makedirs(HERE, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
