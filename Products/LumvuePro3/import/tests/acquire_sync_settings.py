#!/usr/bin/env python3
"""A second writer and reader of a memory card's acquire settings block, from its layout alone.

  acquire_sync_settings.py write OUT    writes the block below with every field set
  acquire_sync_settings.py read FILE    prints each field as name=value, one a line
  acquire_sync_settings.py same A B     exits 1 (naming the first differing offset) unless equal

Layout (1676 bytes, little-endian): 13 int32 at 0..48, then zero-terminated UTF-16LE texts of
256 units at 52, 256 units at 564 and 300 units at 1076. A text that fills its field has no zero.
"""
import struct
import sys

SIZE = 1676
NUMBERS = ["rename", "autorotate", "extra", "choose", "destination", "deletemode", "deletechoice",
           "policy", "ageunit", "subfolder", "percent", "pictures", "age"]
TEXTS = [("template", 52, 256), ("folder", 564, 256), ("subfoldername", 1076, 300)]

# Every field set, each to a value of its own; the texts non-ASCII, one beyond the BMP.
BLOCK = {
    "rename": 1, "autorotate": 0, "extra": 1, "choose": 0, "destination": 2, "deletemode": 2,
    "deletechoice": 3, "policy": 2, "ageunit": 3, "subfolder": 1, "percent": 25, "pictures": -7,
    "age": 2147483647,
    "template": "Bild-\u00e4<EXIF:Date>_####",
    "folder": "/home/j\u00fcrgen/\u5199\u771f/\U0001d11e",
    "subfoldername": "Stra\u00dfe 12",
}


def write(fields):
    data = bytearray(SIZE)
    for i, name in enumerate(NUMBERS):
        struct.pack_into("<i", data, 4 * i, fields[name])
    for name, offset, units in TEXTS:
        raw = fields[name].encode("utf-16-le")
        assert len(raw) <= 2 * (units - 1)
        data[offset:offset + len(raw)] = raw
    return bytes(data)


def read(data):
    if len(data) != SIZE:
        raise SystemExit("a block of %d bytes" % len(data))
    fields = {}
    for i, name in enumerate(NUMBERS):
        (fields[name],) = struct.unpack_from("<i", data, 4 * i)
    for name, offset, units in TEXTS:
        raw = data[offset:offset + 2 * units]
        for at in range(0, len(raw), 2):
            if raw[at] == 0 and raw[at + 1] == 0:
                raw = raw[:at]
                break
        # Strict: half a surrogate pair is an error, not a replaced character.
        fields[name] = raw.decode("utf-16-le")
    return fields


def main(argv):
    if len(argv) == 3 and argv[1] == "write":
        with open(argv[2], "wb") as out:
            out.write(write(BLOCK))
    elif len(argv) == 3 and argv[1] == "read":
        with open(argv[2], "rb") as f:
            fields = read(f.read())
        for name in NUMBERS + [t[0] for t in TEXTS]:
            sys.stdout.buffer.write(("%s=%s\n" % (name, fields[name])).encode("utf-8"))
    elif len(argv) == 4 and argv[1] == "same":
        with open(argv[2], "rb") as f:
            a = f.read()
        with open(argv[3], "rb") as f:
            b = f.read()
        if a != b:
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            print("differ at %d (%d and %d bytes)" % (at, len(a), len(b)))
            return 1
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
