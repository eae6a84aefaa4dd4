#!/usr/bin/env python3
# Writes the seed corpora of the metadata fuzz targets (corpus/<target>/). The seeds reach the deep
# paths: EXIF with every directory (EXIF, GPS, interoperability, the IFD1 thumbnail) and every value
# type in both byte orders, TIFF files with several directories, strips and tiles, and IPTC with
# several records, the character set, repeated and extended-length datasets, legacy text and the
# Photoshop resource block. Run it again after changing it; the seeds are kept in the repository.
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

BYTE, ASCII, SHORT, LONG, RATIONAL, SBYTE, UNDEFINED, SSHORT, SLONG, SRATIONAL, FLOAT, DOUBLE = range(1, 13)
UNIT = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, SBYTE: 1, UNDEFINED: 1, SSHORT: 2, SLONG: 4,
        SRATIONAL: 8, FLOAT: 4, DOUBLE: 8}
FORMAT = {BYTE: 'B', ASCII: 'B', SHORT: 'H', LONG: 'I', RATIONAL: 'I', SBYTE: 'b', UNDEFINED: 'B',
          SSHORT: 'h', SLONG: 'i', SRATIONAL: 'i', FLOAT: 'f', DOUBLE: 'd'}


class Tiff:
    """TIFF bytes laid out as they are added: directories, then their out-of-line values."""

    def __init__(self, big):
        self.e = '>' if big else '<'
        self.b = bytearray(b'MM\x00\x2a' if big else b'II\x2a\x00') + bytearray(4)

    def pack(self, fmt, *values):
        return struct.pack(self.e + fmt, *values)

    def value(self, type_, values):
        if type_ in (ASCII, UNDEFINED, BYTE) and isinstance(values, (bytes, str)):
            data = values.encode('latin-1') if isinstance(values, str) else values
            return len(data), data
        count = len(values) // 2 if type_ in (RATIONAL, SRATIONAL) else len(values)
        return count, self.pack(FORMAT[type_] * len(values), *values)

    def directory(self, entries, next_offset=0):
        """Appends a directory of (tag, type, values) entries and returns its offset."""
        if len(self.b) & 1:
            self.b.append(0)
        at = len(self.b)
        data_at = at + 2 + 12 * len(entries) + 4
        body, data = bytearray(self.pack('H', len(entries))), bytearray()
        for tag, type_, values in sorted(entries, key=lambda e: e[0]):
            count, raw = self.value(type_, values)
            if len(raw) <= 4:
                body += self.pack('HHI', tag, type_, count) + raw.ljust(4, b'\x00')
            else:
                body += self.pack('HHII', tag, type_, count, data_at + len(data))
                data += raw + (b'\x00' if len(raw) & 1 else b'')
        body += self.pack('I', next_offset)
        self.b += body + data
        return at

    def patch(self, at, value):
        self.b[at:at + 4] = self.pack('I', value)

    def set_first(self, offset):
        self.patch(4, offset)


def exif_block(big, prefix):
    t = Tiff(big)
    # Pointers are written as 0 and set once their directories stand.
    ifd0 = t.directory([
        (271, ASCII, 'Lumvue\x00'), (272, ASCII, 'Seed Camera\x00'), (274, SHORT, [6]),
        (282, RATIONAL, [300, 1]), (283, RATIONAL, [300, 1]), (296, SHORT, [2]),
        (306, ASCII, '2024:05:01 12:34:56\x00'), (33432, ASCII, '(c) Lumvue\x00'),
        (0x8769, LONG, [0]), (0x8825, LONG, [0])])
    t.set_first(ifd0)
    exif_at = t.directory([
        (33434, RATIONAL, [1, 1302]), (33437, RATIONAL, [28, 10]), (34855, SHORT, [400]),
        (36864, UNDEFINED, b'0232'), (36867, ASCII, '2024:05:01 12:34:56\x00'),
        (37377, SRATIONAL, [-1, 3]), (37380, SRATIONAL, [-2, 3]), (37510, UNDEFINED, b'ASCII\x00\x00\x00a comment'),
        (37500, UNDEFINED, bytes(range(40))), (41986, SHORT, [0]), (42035, ASCII, 'Lens Maker\x00'),
        (0xA005, LONG, [0])])
    interop_at = t.directory([(1, ASCII, 'R98\x00'), (2, UNDEFINED, b'0100')])
    gps_at = t.directory([
        (0, BYTE, [2, 3, 0, 0]), (1, ASCII, 'N\x00'), (2, RATIONAL, [48, 1, 51, 1, 2999, 100]),
        (3, ASCII, 'E\x00'), (4, RATIONAL, [2, 1, 17, 1, 4012, 100]), (5, BYTE, [0]), (6, RATIONAL, [35, 1]),
        (29, ASCII, '2024:05:01\x00')])
    thumbnail = bytes([0xFF, 0xD8, 0xFF, 0xD9])
    ifd1 = t.directory([
        (259, SHORT, [6]), (282, RATIONAL, [72, 1]), (283, RATIONAL, [72, 1]), (296, SHORT, [2]),
        (513, LONG, [0]), (514, LONG, [len(thumbnail)])])
    thumb_at = len(t.b)
    t.b += thumbnail
    fix_pointers(t, ifd0, {0x8769: exif_at, 0x8825: gps_at}, next_ifd=ifd1)
    fix_pointers(t, exif_at, {0xA005: interop_at})
    fix_pointers(t, ifd1, {513: thumb_at})
    return (b'Exif\x00\x00' if prefix else b'') + bytes(t.b)


def fix_pointers(t, directory, values, next_ifd=None):
    """Sets the value field of the given tags of a directory, and its next-directory offset."""
    n = struct.unpack(t.e + 'H', t.b[directory:directory + 2])[0]
    for i in range(n):
        at = directory + 2 + 12 * i
        tag = struct.unpack(t.e + 'H', t.b[at:at + 2])[0]
        if tag in values:
            t.patch(at + 8, values[tag])
    if next_ifd is not None:
        t.patch(directory + 2 + 12 * n, next_ifd)


def every_type(big):
    """One directory holding one value of every TIFF type, inline and out of line."""
    t = Tiff(big)
    at = t.directory([
        (0x0100 + BYTE, BYTE, [1, 2, 3, 4, 5]), (0x0100 + SBYTE, SBYTE, [-1]), (0x0100 + SSHORT, SSHORT, [-2, 3, 4]),
        (0x0100 + SLONG, SLONG, [-5, 6]), (0x0100 + FLOAT, FLOAT, [1.5]), (0x0100 + DOUBLE, DOUBLE, [2.2]),
        (0x0100 + SRATIONAL, SRATIONAL, [-7, 8]), (0x0100 + LONG, LONG, [9, 10, 11]),
        (0x9000, UNDEFINED, b'0232'), (0xC612, BYTE, [1, 4, 0, 0])])
    t.set_first(at)
    return bytes(t.b)


def tiff_file(big, tiled):
    """A two-page 4x4 grey TIFF: page 1 in strips or tiles with an EXIF directory, page 2 in strips."""
    t = Tiff(big)
    pixels1 = bytes(range(16 if not tiled else 16 * 16))
    pixels2 = bytes(range(100, 116))
    p1_at = len(t.b)
    t.b += pixels1
    p2_at = len(t.b)
    t.b += pixels2
    page2 = t.directory([
        (254, LONG, [2]), (256, SHORT, [4]), (257, SHORT, [4]), (258, SHORT, [8]), (259, SHORT, [1]),
        (262, SHORT, [1]), (273, LONG, [p2_at]), (277, SHORT, [1]), (278, SHORT, [4]), (279, LONG, [16]),
        (282, RATIONAL, [96, 1]), (283, RATIONAL, [96, 1]), (296, SHORT, [2])])
    layout = ([(322, SHORT, [16]), (323, SHORT, [16]), (324, LONG, [p1_at]), (325, LONG, [len(pixels1)])]
              if tiled else [(273, LONG, [p1_at]), (278, SHORT, [4]), (279, LONG, [16])])
    exif_at = t.directory([(33434, RATIONAL, [1, 60]), (36867, ASCII, '2024:05:01 12:34:56\x00')])
    page1 = t.directory([
        (256, SHORT, [4]), (257, SHORT, [4]), (258, SHORT, [8]), (259, SHORT, [1]), (262, SHORT, [1]),
        (270, ASCII, 'first page\x00'), (274, SHORT, [1]), (277, SHORT, [1]), (282, RATIONAL, [300, 1]),
        (283, RATIONAL, [300, 1]), (296, SHORT, [2]), (305, ASCII, 'seed\x00'), (700, BYTE, b'<x:xmpmeta/>'),
        (34377, BYTE, b'8BIM\x03\xed\x00\x00\x00\x00\x00\x00'), (0x8769, LONG, [exif_at])] + layout, next_offset=page2)
    t.set_first(page1)
    return bytes(t.b)


def dataset(record, number, value, extended=False):
    if isinstance(value, str):
        value = value.encode('utf-8')
    if not extended:
        return bytes([0x1C, record, number]) + struct.pack('>H', len(value)) + value
    return bytes([0x1C, record, number]) + struct.pack('>HI', 0x8004, len(value)) + value


def iptc_utf8():
    return b''.join([
        dataset(1, 0, b'\x00\x04'), dataset(1, 20, b'\x00\x01'), dataset(1, 30, 'service'), dataset(1, 90, b'\x1b%G'),
        dataset(1, 100, 'urn:lumvue:seed:0001'), dataset(2, 0, b'\x00\x04'), dataset(2, 5, 'Titel'),
        dataset(2, 25, 'sea'), dataset(2, 25, 'sky'), dataset(2, 25, 'Zürich'), dataset(2, 55, '20240501'),
        dataset(2, 60, '123456+0200'), dataset(2, 90, 'Zürich'), dataset(2, 120, 'A caption ' * 5, extended=True),
        dataset(3, 10, b'\x00\x01'), dataset(7, 10, b'\x00'), dataset(8, 10, b'\x01\x02\x03'),
        dataset(9, 10, b'\x00\x00\x00\x03')])


def iptc_legacy():
    return b''.join([dataset(2, 5, b'Caf\xe9'), dataset(2, 90, b'Z\xfcrich'), dataset(1, 30, 'svc'),
                     dataset(2, 120, b'\x93quoted\x94 \x80 5'), dataset(2, 25, b'M\xc3\xbcnchen')])


def photoshop(iptc):
    def resource(rid, name, data):
        n = bytes([len(name)]) + name
        n += b'\x00' * (len(n) & 1)
        return b'8BIM' + struct.pack('>H', rid) + n + struct.pack('>I', len(data)) + data + b'\x00' * (len(data) & 1)
    return (b'Photoshop 3.0\x00' + resource(0x03ED, b'', bytes(16)) + resource(0x0404, b'IPTC', iptc) +
            resource(0x0425, b'x', bytes(range(16))))


def display_tags(big):
    """EXIF whose tags reach the display rules: APEX values, flash, comments, versions, GPS."""
    t = Tiff(big)
    comment_unicode = b'UNICODE\x00' + ('h\u00e9'.encode('utf-16-be' if big else 'utf-16-le'))
    entries = [(271, ASCII, 'Maker\x00'), (274, SHORT, [6]), (37121, UNDEFINED, b'\x01\x02\x03\x00'),
               (36864, UNDEFINED, b'0221'), (37385, SHORT, [0x5f]), (37377, SRATIONAL, [-2147483648, -1]),
               (37378, RATIONAL, [3, 0]), (37379, SRATIONAL, [-1, 1]), (37382, RATIONAL, [0xFFFFFFFF, 1]),
               (37396, SHORT, [1, 2, 3, 4]), (37510, UNDEFINED, comment_unicode),
               (40961, SHORT, [0xFFFF]), (41989, SHORT, [0]), (34855, SHORT, [100, 200])]
    gps = [(2, RATIONAL, [48, 1, 5123, 100, 0, 1]), (1, ASCII, 'N\x00'), (7, RATIONAL, [14, 1, 30, 1, 5, 0]),
           (29, ASCII, '2008:01:15\x00'), (5, BYTE, [1]), (9, ASCII, 'A\x00')]
    first = t.directory(entries + [(0x8825, LONG, [0])])
    gps_at = t.directory(gps)
    struct.pack_into(t.e + 'I', t.b, 4, first)
    # The GPS pointer is the last entry of the first directory.
    struct.pack_into(t.e + 'I', t.b, first + 2 + 12 * len(entries) + 8, gps_at)
    return bytes(t.b)


def maker(make, note):
    return make.encode('latin-1') + b'\x00' + note


def ifd(big, entries, at, base=0):
    """A maker-note directory at `at` of its note; (tag, type, values) with offsets + base."""
    e = '>' if big else '<'
    head = struct.pack(e + 'H', len(entries))
    data_at = at + 2 + 12 * len(entries) + 4
    tail = b''
    for tag, type_, values in entries:
        if isinstance(values, bytes):
            count, data = len(values), values
        else:
            count = len(values) // 2 if type_ in (RATIONAL, SRATIONAL) else len(values)
            data = struct.pack(e + FORMAT[type_] * len(values), *values)
        if len(data) <= 4:
            head += struct.pack(e + 'HHI', tag, type_, count) + data.ljust(4, b'\x00')
        else:
            head += struct.pack(e + 'HHII', tag, type_, count, data_at + len(tail) + base)
            tail += data
    return head + b'\x00' * 4 + tail


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


for big in (False, True):
    order = 'be' if big else 'le'
    write('exif', f'nested-{order}.exif', exif_block(big, prefix=not big))
    write('exif_thumbnail', f'nested-{order}.tif', exif_block(big, prefix=False))
    write('exif', f'every-type-{order}.tif', every_type(big))
    write('tiff_metadata', f'two-pages-{order}.tif', tiff_file(big, tiled=False))
    write('tiff_metadata', f'tiled-{order}.tif', tiff_file(big, tiled=True))
    write('exif', f'two-pages-{order}.tif', tiff_file(big, tiled=False))
    write('exif_table', f'display-{order}.tif', display_tags(big))
    write('exif_table', f'every-type-{order}.tif', every_type(big))
write('iptc', 'records-utf8.iptc', iptc_utf8())
nikon = [(2, SHORT, [0, 400]), (5, ASCII, b'AUTO  \x00'), (18, UNDEFINED, b'\x00\x01\x06\xfa'),
         (132, RATIONAL, [18, 1, 55, 1, 35, 10, 56, 10]), (136, UNDEFINED, b'\x00\x01\x02\x00'),
         (141, ASCII, b'MODE2\x00'), (640, UNDEFINED, b'xxxxxxxx')]
write('maker_note', 'nikon3.bin', maker('NIKON CORPORATION', b'Nikon\x00\x02\x10\x00\x00MM\x00\x2a\x00\x00\x00\x08' + ifd(True, nikon, 8)))
write('maker_note', 'nikon-bare.bin', maker('NIKON', ifd(False, nikon, 0)))
write('maker_note', 'nikon1.bin', maker('NIKON', b'Nikon\x00\x01\x00' + ifd(False, nikon, 8)))
settings = [44] + list(range(1, 22))
shot = [34, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0xFFF4, 0]
canon = [(1, SHORT, settings), (4, SHORT, shot), (6, ASCII, b'IMG:EOS\x00'), (8, LONG, [1234567]), (12, LONG, [99])]
write('maker_note', 'canon.bin', maker('Canon', ifd(False, canon, 0)))
write('maker_note', 'canon-swapped.bin', maker('Canon', ifd(True, canon, 0)))
pentax = [(tag, SHORT, [v]) for tag, v in ((8, 2), (12, 264), (13, 7), (15, 5), (20, 12), (22, 53), (23, 1),
                                           (25, 6), (26, 7), (31, 2), (32, 0), (33, 1))]
pentax += [(6, LONG, [0x07D80115]), (7, LONG, [0x0E1E0500]), (18, LONG, [400]), (19, SHORT, [28]), (29, LONG, [5000])]
write('maker_note', 'pentax.bin', maker('PENTAX Corporation', b'AOC\x00MM' + ifd(True, pentax, 6)))
minolta = [0] * 40
minolta[4], minolta[7], minolta[13], minolta[21], minolta[37] = 0, 1, 9, 0x07D80115, 1
write('maker_note', 'minolta.bin', maker('Minolta Co., Ltd.', ifd(True, [(1, LONG, minolta), (3, LONG, minolta[:8])], 0)))
olympus = [(512, LONG, [2]), (513, SHORT, [3]), (514, SHORT, [2]), (519, ASCII, b'Firmware 1.2\x00')]
write('maker_note', 'olympus.bin', maker('OLYMPUS OPTICAL CO.,LTD', b'OLYMP\x00\x01\x00' + ifd(False, olympus, 8)))
fuji = [(4097, SHORT, [3]), (4098, SHORT, [512]), (4145, SHORT, [768]), (4866, SHORT, [1])]
write('maker_note', 'fujifilm.bin', maker('FUJIFILM', b'FUJIFILM\x0c\x00\x00\x00' + ifd(False, fuji, 12)))
casio = [(2, SHORT, [3]), (20, SHORT, [250]), (10, SHORT, [2]), (7, SHORT, [129])]
write('maker_note', 'casio.bin', maker('CASIO COMPUTER CO.,LTD.', ifd(True, casio, 0)))
epson = [(513, SHORT, [0, 16]), (515, SHORT, [1]), (518, SHORT, [2]), (521, ASCII, b'EPSON ID\x00'), (523, LONG, [640]),
         (1024, SHORT, [1, 2, 3, 4]), (1025, LONG, [1, 2, 3, 4]), (1152, SHORT, [1, 129, 131, 133, 130, 131]),
         (3328, SHORT, [1, 2, 3, 4, 5])]
write('maker_note', 'epson.bin', maker('SEIKO EPSON CORP.', b'EPSON\x00\x01\x00' + ifd(False, epson, 8)))
lumvue = 'http://ns.lumvue.org/iptc/1.0/'
write('xmp_merge', 'own.xmp', ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
      '<rdf:Description rdf:about="" xmlns:lumvue="' + lumvue + '" xmlns:dc="http://purl.org/dc/elements/1.1/" '
      'lumvue:rating="4" lumvue:caption="c" lumvue:rpp="r"><lumvue:keywords><rdf:Bag><rdf:li>a</rdf:li>'
      '<rdf:li>b</rdf:li></rdf:Bag></lumvue:keywords><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>'
      '</rdf:Description></rdf:RDF></x:xmpmeta>').encode())
write('xmp_merge', 'date.txt', b'2008-01-15T14:30:05.5-05:00')
write('xmp_merge', 'broken.xmp', b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF')
write('iptc', 'legacy.iptc', iptc_legacy())
write('iptc', 'photoshop.8bim', photoshop(iptc_utf8()[:200]))
