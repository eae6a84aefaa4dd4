#!/usr/bin/python3
# Writes a small image database straight from the layout in docs/catalog-image-database.md,
# with struct.pack and nothing of the program: the top root, the group roots, a C: volume
# with a folder "Pictures" of two items (one with every optional field). The variant "deep"
# adds two folder levels, items with each optional field alone and a catalogued disc (a seed
# of the fuzz target).
import struct
import sys

SIG = (0x00004B37, 0x06DF0100)
ENTRIES = 200


def item(name, caption=b"", notes=b"", author=b"", keywords=b"", flags=0, size=0, width=0, height=0,
         sort_order=0, data_width=0, data_height=0):
    body = struct.pack("<IQQIHHBBHiIQI", flags, size, 0, 0, width, height, 24, 0, 1, -1, 0, 0, 0)
    for s in (name, caption, notes, author, keywords):
        body += struct.pack("<I", len(s)) + s
    if flags & 0x02:
        body += struct.pack("<I", 0x20)
    if flags & 0x04:
        body += struct.pack("<H", sort_order)
    if flags & 0x08:
        body += struct.pack("<I", data_width)
    if flags & 0x10:
        body += struct.pack("<I", data_height)
    if flags & 0x20:
        body += struct.pack("<I", 0)
    return struct.pack("<I", 4 + len(body)) + body


def record(flags, items_blob, first_child, next_sibling, parent, name, root_path=b"", volume_id=b"", kind=0,
           serial=0):
    return struct.pack("<iiiii40s32s20siI", flags, items_blob, first_child, next_sibling, parent, name, root_path,
                       volume_id, kind, serial)


def item_list(items):
    return (2, struct.pack("<II", 7, len(items)) + b"".join(items))


def main(path, variant):
    items = [item(b"caf\xe9.jpg", caption=b"Caf\xe9", keywords=b"sun beach", flags=0x3F, width=800, height=600,
                  sort_order=4, data_width=120, data_height=90),
             item(b"plain.png", size=99)]
    # Blob 0 the volume's list, 1 the folder's, then the deeper lists, the index last.
    records = [record(3, -1, 1, -1, -1, b"Root", kind=1),
               record(3, -1, 4, 2, 0, b"Local", kind=10),
               record(3, -1, -1, 3, 0, b"Remote", kind=11),
               record(3, -1, -1 if variant != "deep" else 8, -1, 0, b"Removable", kind=12),
               record(3, 0, 5, -1, 1, b"C:", b"C:\\", b"VOLC", 20, 0x1234ABCD),
               record(1, 1, -1 if variant != "deep" else 6, -1, 4, b"Pictures")]
    blobs = [item_list([]), item_list(items)]
    if variant == "deep":
        # Two more levels, each optional field alone, and a catalogued disc.
        singles = [item(b"f%02x.jpg" % bit, flags=bit | 1, sort_order=bit, data_width=bit, data_height=bit)
                   for bit in (0x02, 0x04, 0x08, 0x10, 0x20)]
        records += [record(1, 2, 7, -1, 5, b"2001"),
                    record(1, 3, -1, -1, 6, b"June"),
                    record(3, 4, -1, -1, 3, b"E:", b"E:\\", b"HOLIDAY 0000-0000", 22, 7)]
        blobs += [item_list(singles), item_list([item(b"june.jpg", flags=1)]),
                  item_list([item(b"img1.jpg"), item(b"sub\\img2.jpg", keywords=b"a;b, c")])]
    index = struct.pack("<IIi", len(records), len(records), 0) + b"".join(records)
    blobs.append((1, index))

    user = struct.pack("<I", len(blobs) - 1) + bytes(252)
    table_at = 260 + len(user)
    table_size = 16 + ENTRIES * 16
    block_at = table_at + table_size
    entries = b""
    blocks = b""
    for number, (kind, data) in enumerate(blobs):
        entries += struct.pack("<QII", block_at + len(blocks), len(data), 0)
        blocks += struct.pack("<IIIIIQI", 0x4B4C4246, number, kind, len(data), 0, 0, 0) + data
    entries += bytes(16 * (ENTRIES - len(blobs)))
    table = struct.pack("<IIQ", 0x54414642, ENTRIES, 0) + entries
    header = struct.pack("<IIIIIIIIQ", SIG[0], SIG[1], 1, 260, ENTRIES, 0x4000, len(user), 1, table_at)
    header += bytes(260 - len(header))
    with open(path, "wb") as out:
        out.write(header + user + table + blocks)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "")
