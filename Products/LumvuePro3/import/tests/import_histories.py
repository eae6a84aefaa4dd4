#!/usr/bin/env python3
"""A second reader and writer of the import dialog's histories, from their formats alone.

  import_histories.py folders FILE          prints the folder of each item-id list, one a line
  import_histories.py texts FILE            prints each text of a REG_MULTI_SZ value, one a line
  import_histories.py write-folders OUT P.. writes the folders' lists as a folder history
  import_histories.py write-texts OUT T..   writes the texts as a REG_MULTI_SZ value

Folder history: item-id lists one after the other, each of items that start with their 2-byte
little-endian length (one UTF-8 path component each) and end with a 2-byte 0, then one more
2-byte 0. Texts: UTF-16LE, each ended by a 0 unit, then one more 0 unit.
"""
import struct
import sys


def read_folders(data):
    folders = []
    at = 0
    while len(data) - at > 2:
        parts = []
        while True:
            (count,) = struct.unpack_from("<H", data, at)
            if count == 0:
                at += 2
                break
            parts.append(data[at + 2:at + count].decode("utf-8"))
            at += count
        folders.append("/" + "/".join(parts))
    return folders


def read_texts(data):
    texts = data.decode("utf-16-le").split("\0")
    # The list ends at its first empty text.
    return texts[:texts.index("")] if "" in texts else texts


def write_folders(paths):
    out = b""
    for path in paths:
        for part in [p for p in path.split("/") if p]:
            raw = part.encode("utf-8")
            out += struct.pack("<H", len(raw) + 2) + raw
        out += b"\0\0"
    return out + b"\0\0"


def write_texts(texts):
    return "".join(t + "\0" for t in texts).encode("utf-16-le") + b"\0\0"


def main(argv):
    command = argv[1]
    if command in ("folders", "texts"):
        with open(argv[2], "rb") as f:
            data = f.read()
        for line in (read_folders if command == "folders" else read_texts)(data):
            print(line)
    else:
        with open(argv[2], "wb") as f:
            f.write((write_folders if command == "write-folders" else write_texts)(argv[3:]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
