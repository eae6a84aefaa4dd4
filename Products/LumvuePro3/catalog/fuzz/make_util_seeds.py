#!/usr/bin/env python3
"""Writes the seed corpora of MappedRecordFile_fuzz, fuzz_record_file and IDBItem_fuzz with
Python's struct module, from the file layouts alone: a cache file whose records sit in two
chained index blocks (with a free slot and a user area), damaged variants of it, record files
as their writer leaves them (deleted records on the free list, a header a crash left behind),
and item records with every combination of optional numbers. The tests read `two_blocks` and
`items` back field for field."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIGNATURE = bytes([0x6E, 0x2F, 0x93, 0x6E, 0x2F, 0x93, 0x6E, 0x21])


def cache_file(records, capacities, user=b"", next_override=None):
    """records: list of (kind, data) or None for a free slot, spread over blocks of the
    given capacities in order."""
    first_block = 260 + len(user)
    block_offsets, pos = [], first_block
    for cap in capacities:
        block_offsets.append(pos)
        pos += 16 + cap * 20
    data_area, entries, offset = b"", [], pos
    for rec in records:
        if rec is None:
            entries.append((0, 0, 0, -1, -1))
            continue
        kind, data = rec
        body = struct.pack("<iQ", kind, 0x01D0000000000000 + kind) + bytes(20) + data
        reserved = len(body) + 8  # a little slack, as a writer would leave
        entries.append((offset, reserved, len(data), -1, -1))
        data_area += body + bytes(8)
        offset += reserved
    blocks, index = b"", 0
    for n, cap in enumerate(capacities):
        used = entries[index:index + cap]
        last = index + len(used) - 1
        nxt = block_offsets[n + 1] if n + 1 < len(capacities) else 0
        if next_override is not None and n == len(capacities) - 1:
            nxt = next_override(block_offsets)
        block = struct.pack("<iiii", cap, index, last, nxt)
        block += b"".join(struct.pack("<iiiii", *e) for e in used)
        block += bytes(20 * (cap - len(used)))
        blocks += block
        index += cap
    end = offset
    header = SIGNATURE + struct.pack("<iiiiiii", len(records), first_block, -1, -1, end, len(user), 260)
    header += bytes(260 - len(header))
    return header + user + blocks + data_area


RECORDS = [(1, b"first record"), (7, bytes(range(40))), None, (1, b"x")]
two_blocks = cache_file(RECORDS, [2, 3], user=b"USERDATA")


def patched(data, offset, fmt, *values):
    b = bytearray(data)
    struct.pack_into(fmt, b, offset, *values)
    return bytes(b)


entry2 = 268 + 16 + 2 * 20 + 16  # first entry of the second block: record 2
cache_seeds = {
    "two_blocks": two_blocks,
    "empty_block": cache_file([], [200]),
    # Three one-entry blocks, the last chained back to the first; the header claims five
    # records, so a read of index 3 or 4 walks into the loop.
    "looping_chain": patched(cache_file([(1, b"a"), (1, b"b"), (1, b"c")], [1, 1, 1],
                                        next_override=lambda offs: offs[0]), 8, "<i", 5),
    "record_past_end": patched(two_blocks, entry2 + 20, "<iii", len(two_blocks) - 40, 64, 20),
    "length_over_reserved": patched(two_blocks, 268 + 16 + 4, "<ii", 40, 30),
    "short_header": two_blocks[:200],
    "block_past_end": patched(two_blocks, 12, "<i", 100000),
}


def item(flags, ints, texts, optionals, total=None):
    body = struct.pack("<i", flags) + struct.pack("<5i", *ints[:5])
    body += struct.pack("<HHBBH", 0x1234, 0xFEDC, 7, 200, 0xBEEF) + struct.pack("<4i", *ints[5:9])
    body += struct.pack("<i", 0)
    for t in texts:
        body += struct.pack("<I", len(t)) + t
    for flag, fmt in ((0x02, "<i"), (0x04, "<H"), (0x08, "<i"), (0x10, "<i"), (0x20, "<i")):
        if flags & flag:
            body += struct.pack(fmt, optionals[flag])
    length = len(body) + 4 if total is None else total
    return struct.pack("<I", length) + body


INTS = [1, -2, 3, 0x7FFFFFFF, -0x80000000, 6, 7, 8, 9]
TEXTS = [b"IMG_0001.JPG", b"", b"C:\\Photos", b"caption \xe9", b""]
OPTS = {0x02: -5, 0x04: 0xABCD, 0x08: 123456, 0x10: -1, 0x20: 42}
every_optional = item(0x3E, INTS, TEXTS, OPTS)
without_c = item(0x36, INTS, TEXTS, OPTS)
item_seeds = {
    # Two records one after the other, as a database block holds them.
    "items": every_optional + without_c,
    "no_optionals": item(0, INTS, [b""] * 5, OPTS),
    "length_60": item(0, INTS, [b""] * 5, OPTS, total=60),
    "negative_length": item(0, INTS, [b""] * 5, OPTS, total=0xFFFFFFF0),
    "text_past_end": patched(every_optional, 56, "<I", 5000),
    # The record ends two bytes into its last number.
    "optional_straddles": patched(every_optional[:-2], 0, "<I", len(every_optional) - 2),
}

def record_file(lengths, capacity, deleted=(), user=b"", lag=0):
    """A record file as CRecordFile writes it: records of the given lengths (tag = index) in
    blocks of `capacity`, each block where the end offset stood when it was needed; the
    indexes in `deleted` are free, linked in the order given. `lag` records written after
    the header (a crash before the header's rewrite)."""
    first_block = 260 + len(user)
    blocks = [first_block]
    body = bytearray(bytes(260) + user + bytes(16 + capacity * 20))
    entries = []
    for i, n in enumerate(lengths):
        if i and i % capacity == 0:
            blocks.append(len(body))
            body += bytes(16 + capacity * 20)
        offset = len(body)
        body += struct.pack("<iQ", i, 0x01DB000000000000 + i) + bytes(20) + bytes((i * 7 + k) & 255 for k in range(n))
        entries.append([offset, n + 32, n, -1, -1])
    for k, i in enumerate(deleted):
        entries[i][2] = 0
        entries[i][3] = deleted[k + 1] if k + 1 < len(deleted) else -1
        entries[i][4] = deleted[k - 1] if k else -1
    for b, at in enumerate(blocks):
        first = b * capacity
        used = entries[first:first + capacity]
        nxt = blocks[b + 1] if b + 1 < len(blocks) else 0
        struct.pack_into("<iiii", body, at, capacity, first, first + len(used) - 1, nxt)
        for k, e in enumerate(used):
            struct.pack_into("<iiiii", body, at + 16 + 20 * k, *e)
    count = len(lengths) - lag
    end = len(body) if not lag else entries[count][0] if count < len(entries) else len(body)
    free = (deleted[0], deleted[-1]) if deleted else (-1, -1)
    struct.pack_into("<IIiiiiiii", body, 0, 0x5B1E7F03, 0x037F1E5B, count, first_block, free[0], free[1], end,
                     len(user), 260)
    return bytes(body)


record_seeds = {
    "empty": record_file([], 200, user=bytes(40)),
    "three_blocks": record_file([5 + 13 * i for i in range(11)], 4, deleted=(2, 7, 5), user=b"user"),
    "free_list": record_file([40, 8, 300, 8, 120], 200, deleted=(3, 0, 2)),
    "header_behind": record_file([16] * 9, 3, lag=4),
    "big_record": record_file([70000, 3], 2),
}

for folder, seeds in (("MappedRecordFile", cache_seeds), ("RecordFile", record_seeds), ("IDBItem", item_seeds)):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
            f.write(data)
