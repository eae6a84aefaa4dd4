#!/usr/bin/env python3
"""A reader and writer of ".search" files of its own, laid out from the format's description.

  search_file.py dump FILE    lists the header count and every record, one a line
  search_file.py write FILE   writes the fixture that the tests read back
"""
import json
import struct
import sys


def strings_of(data):
    """Each UTF-16LE string up to its 0 unit, stopping at the first empty one."""
    units = struct.unpack('<%dH' % (len(data) // 2), data[:len(data) // 2 * 2])
    out, current = [], []
    for u in units:
        if u == 0:
            if not current:
                break
            out.append(struct.pack('<%dH' % len(current), *current).decode('utf-16-le', 'replace'))
            current = []
        else:
            current.append(u)
    return out


def dump(path):
    data = open(path, 'rb').read()
    magic, version, count = struct.unpack_from('<4sIi', data, 0)
    assert magic == b'SRCH', magic
    print('count %d version %#x' % (count, version))
    pos = 12
    for _ in range(count):
        kind, size = struct.unpack_from('<ii', data, pos)
        pos += 8
        body = data[pos:pos + size]
        pos += size
        if kind == 1:
            print('1 %d %d %d' % struct.unpack('<iii', body))
        elif kind in (2, 3, 4, 5):
            print('%d %s' % (kind, ' '.join(json.dumps(s) for s in strings_of(body))))
        elif kind == 6:
            field, oper, vtype = struct.unpack_from('<iii', body)
            values = body[12:]
            if vtype == 1:
                shown = [json.dumps(s) for s in strings_of(values)]
            elif vtype == 2:
                shown = ['-'.join(str(x) for x in struct.unpack_from('<8H', values, i)) for i in range(0, len(values), 16)]
            elif vtype == 3:
                shown = ['%d/%d' % struct.unpack_from('<ii', values, i) for i in range(0, len(values), 8)]
            elif vtype == 4:
                shown = [str(x) for x in struct.unpack('<%dI' % (len(values) // 4), values)]
            elif vtype == 5:
                shown = [repr(x) for x in struct.unpack('<%dd' % (len(values) // 8), values)]
            else:
                shown = []
            print('6 %d %d %d %s' % (field, oper, vtype, ' '.join(shown)))
        else:
            print('%d ?' % kind)
    print('end %d of %d' % (pos, len(data)))


def string_list(strings):
    return b''.join(s.encode('utf-16-le') + b'\0\0' for s in strings) + b'\0\0'


def write(path):
    records = [
        (1, struct.pack('<iii', 0x45, 1, 0x80000003 - (1 << 32))),
        (2, string_list(['*.jpg'])),
        (3, string_list(['sea', 'sky'])),
        (4, string_list(['People\\Family'])),
        (5, string_list(['/photos/2024', '/tmp/\u00e9t\u00e9'])),
        (6, struct.pack('<iii', 21, 7, 4) + struct.pack('<II', 2, 4)),
        (6, struct.pack('<iii', 30, 10, 1) + string_list(['red', 'dark blue'])),
        (6, struct.pack('<iii', 76, 7, 2) + struct.pack('<8H', 2024, 2, 4, 29, 0, 0, 0, 0)
         + struct.pack('<8H', 2024, 3, 5, 1, 23, 59, 59, 0)),
        (6, struct.pack('<iii', 40, 5, 3) + struct.pack('<ii', 1, 250)),
        (6, struct.pack('<iii', 41, 4, 5) + struct.pack('<d', 2.5)),
        (6, struct.pack('<iii', 24, 1, 0)),
    ]
    body = b''.join(struct.pack('<ii', kind, len(data)) + data for kind, data in records)
    with open(path, 'wb') as f:
        f.write(struct.pack('<4sIi', b'SRCH', 0x00010000, len(records)) + body)


if __name__ == '__main__':
    {'dump': dump, 'write': write}[sys.argv[1]](sys.argv[2])
