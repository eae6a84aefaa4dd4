#!/usr/bin/env python3
"""Prints the saved background tasks of a user hive file, read with sqlite3 alone.

One line per subkey of SOFTWARE\\Vyk Systems\\Lumvue Pro\\30\\BGE\\Tasks, in the order of the
names: the subkey's name, then each value as name=value (REG_DWORD in decimal, REG_SZ as text),
in the order the values were written. "no key" when the key is missing.
"""
import sqlite3
import struct
import sys

REG_SZ, REG_DWORD = 1, 4
PATH = ["SOFTWARE", "Vyk Systems", "Lumvue Pro", "30", "BGE", "Tasks"]


def value_text(kind, data):
    if kind == REG_DWORD:
        (number,) = struct.unpack("<I", data)
        return str(number)
    if kind == REG_SZ:
        return data.decode("utf-16-le").rstrip("\0")
    return data.hex()


def main(hive):
    db = sqlite3.connect(f"file:{hive}?mode=ro", uri=True)
    key = 1  # the hive's root
    for name in PATH:
        row = db.execute("SELECT id FROM keys WHERE parent=? AND name=? COLLATE NOCASE", (key, name)).fetchone()
        if row is None:
            print("no key")
            return
        key = row[0]
    for sub, name in db.execute("SELECT id, name FROM keys WHERE parent=? ORDER BY name COLLATE NOCASE", (key,)):
        values = db.execute("SELECT name, type, data FROM vals WHERE key=? ORDER BY id", (sub,)).fetchall()
        print(" ".join([name] + [f"{n}={value_text(t, d)}" for n, t, d in values]))


if __name__ == "__main__":
    main(sys.argv[1])
