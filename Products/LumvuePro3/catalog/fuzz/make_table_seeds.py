#!/usr/bin/env python3
"""Writes the seed corpus of TableHeader_fuzz: small data files in the layout of
docs/xbase-format.md (a header, field descriptors, records), whole and damaged the ways
a crash or a bad copy damages them."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "TableHeader")


def descriptor(name, kind, width, offset, marker=0):
    low, high = (width & 0xFF, width >> 8) if kind == b"C" else (width, 0)
    return (name.encode().ljust(11, b"\0") + kind + struct.pack("<I", offset) + bytes([low, high, 0]) +
            struct.pack("<IB", 1, 1) + bytes([marker]) + struct.pack("<I", 0) + b"\0" * 3)


def table(count, records, fields=((b"NAME", b"C", 20), (b"ID", b"B", 8))):
    descs, offset = b"", 1
    for name, kind, width in fields:
        descs += descriptor(name.decode(), kind, width, offset)
        offset += width
    header_len = 32 + 32 * len(fields) + 1 + 263
    head = struct.pack("<B3BIHH", 0x30, 126, 12, 18, count, header_len, offset) + b"\0" * 16 + bytes([1, 127, 0, 0])
    body = b"".join(b" " + ("n%d" % i).encode().ljust(20) + struct.pack("<d", i + 1) for i in range(records))
    return head + descs + b"\x0d" + b"\0" * 263 + body + b"\x1a"


whole = table(5, 5)
seeds = {
    "whole": whole,
    "count_beyond": table(9, 5),
    "partial_record": whole[:-15],
    "count_below": table(3, 5),
    "wide_text_field": table(2, 0, ((b"PATH", b"C", 1040), (b"ID", b"B", 8))),
    "header_only": whole[:32],
    "no_end_mark": whole[:32 + 64],
    "bad_record_length": whole[:10] + struct.pack("<H", 40) + whole[12:],
}

os.makedirs(HERE, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
