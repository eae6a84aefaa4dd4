#!/usr/bin/env python3
"""A second reader and writer of the import preset values, from their record tables alone.

  import_presets.py decode VALUE          prints every record of the value, one field a line
  import_presets.py settings OUT DEST BACKUP
                                          writes a settings value: "Holiday" (to DEST, backed up
                                          to BACKUP, subfolder by date, renamed, last used), then
                                          an unnamed record twice
  import_presets.py organise OUT          writes an organise value: "Family" with three category
                                          ids and two keywords, then an unnamed record twice

Records (little-endian; texts UTF-16LE ended by a 0 unit; item-id lists of items that each start
with their 2-byte length, one UTF-8 path component each, ended by a 2-byte 0):
  settings: length u32, version u32 (65536), flags u16, subfolder mode u16, name, destination
            list, backup list, subfolder template, naming template name
  organise: length u32, version u32 (65537), flags u32, then entries of length u32 (head
            included), tag i32, type i32 and data: the name first (tag -1, type 2), type 1 data
            u32 numbers, type 2 data texts
"""
import struct
import sys

SETTINGS_VERSION = 65536
ORGANISE_VERSION = 65537


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def item_id_list(path):
    if path is None:
        return b"\0\0"
    out = b""
    for part in [p for p in path.split("/") if p]:
        raw = part.encode("utf-8")
        out += struct.pack("<H", len(raw) + 2) + raw
    return out + b"\0\0"


def read_text(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def read_list(data, at):
    parts = []
    while True:
        (count,) = struct.unpack_from("<H", data, at)
        if count == 0:
            return ("/" + "/".join(parts) if parts else "-"), at + 2
        parts.append(data[at + 2:at + count].decode("utf-8"))
        at += count


def decode(data):
    lines = []
    at = 0
    while at < len(data):
        length, version = struct.unpack_from("<II", data, at)
        record = data[at:at + length]
        if version == SETTINGS_VERSION:
            flags, mode = struct.unpack_from("<Hh", record, 8)
            lines.append("settings length=%d flags=%d mode=%d" % (length, flags, mode))
            pos = 12
            for field in ("name", "destination", "backup", "subfolder", "template"):
                if field in ("destination", "backup"):
                    value, pos = read_list(record, pos)
                else:
                    value, pos = read_text(record, pos)
                lines.append("  %s=%s" % (field, value))
            if pos != length:
                lines.append("  trailing=%d" % (length - pos))
        elif version == ORGANISE_VERSION:
            (flags,) = struct.unpack_from("<I", record, 8)
            lines.append("organise length=%d flags=%d" % (length, flags))
            pos = 12
            while pos < length:
                size, tag, kind = struct.unpack_from("<Iii", record, pos)
                body = record[pos + 12:pos + size]
                if kind == 1:
                    values = [str(v) for v in struct.unpack("<%dI" % (len(body) // 4), body)]
                else:
                    values, p = [], 0
                    while p < len(body):
                        value, p = read_text(body, p)
                        values.append(value)
                lines.append("  entry tag=%d type=%d length=%d values=%s" % (tag, kind, size, "|".join(values)))
                pos += size
        else:
            lines.append("unknown version=%d" % version)
        at += length
    return "\n".join(lines) + "\n"


def settings_record(name, flags, mode, destination, backup, subfolder, template):
    body = struct.pack("<IHh", SETTINGS_VERSION, flags, mode) + text(name) + item_id_list(destination) \
        + item_id_list(backup) + text(subfolder) + text(template)
    return struct.pack("<I", len(body) + 4) + body


def entry(tag, kind, data):
    return struct.pack("<Iii", len(data) + 12, tag, kind) + data


def organise_record(name, flags, entries):
    body = struct.pack("<II", ORGANISE_VERSION, flags) + entry(-1, 2, text(name)) + b"".join(entries)
    return struct.pack("<I", len(body) + 4) + body


def main():
    command = sys.argv[1]
    if command == "decode":
        with open(sys.argv[2], "rb") as f:
            sys.stdout.buffer.write(decode(f.read()).encode("utf-8"))
        return
    if command == "settings":
        destination, backup = sys.argv[3], sys.argv[4]
        # backup, subfolder, rename, keep media names and last used
        value = settings_record("Holiday", 1 | 2 | 4 | 32 | 16384, 3, destination, backup, "%Y-%m", "Date and number")
        unnamed = settings_record("", 8 | 16, 4, destination, None, "", "")
        value += unnamed + unnamed
    elif command == "organise":
        categories = entry(23, 1, struct.pack("<3I", 7, 11, 4000000000))
        keywords = entry(21, 2, text("beach") + text("sea"))
        value = organise_record("Family", 16384, [categories, keywords])
        unnamed = organise_record("", 0, [entry(21, 2, text("new"))])
        value += unnamed + unnamed
    else:
        raise SystemExit("unknown command " + command)
    with open(sys.argv[2], "wb") as f:
        f.write(value)


if __name__ == "__main__":
    main()
