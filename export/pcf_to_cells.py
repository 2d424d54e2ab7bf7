#!/usr/bin/env python3
"""Writes the 256 glyphs of a code page 437 PCF bitmap font as C++ data: 16 bytes a glyph,
one a row from the top, the leftmost pixel in the high bit.

The font must have cells of 8x16 pixels and glyphs for the byte values 00h to FFh (the
X font's encoding being the code page itself). A glyph the font lacks is left blank.

Usage: pcf_to_cells.py FONT.pcf[.gz] OUTPUT.inc
"""
import gzip
import struct
import sys

CELL_WIDTH = 8
CELL_HEIGHT = 16

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100


class Table:
    def __init__(self, data, offset):
        self.data = data
        self.position = offset
        self.format = struct.unpack_from("<I", data, offset)[0]
        self.position += 4
        self.order = ">" if self.format & (1 << 2) else "<"

    def read(self, kind):
        value = struct.unpack_from(self.order + kind, self.data, self.position)[0]
        self.position += struct.calcsize(kind)
        return value


def tables_of(data):
    if data[:4] != b"\x01fcp":
        raise SystemExit("not a PCF font")
    count = struct.unpack_from("<I", data, 4)[0]
    tables = {}
    for index in range(count):
        kind, _, _, offset = struct.unpack_from("<IIII", data, 8 + 16 * index)
        tables[kind] = offset
    return tables


def metrics_of(data, offset):
    table = Table(data, offset)
    metrics = []
    if table.format & 0xFFFFFF00 == PCF_COMPRESSED_METRICS:
        for _ in range(table.read("h")):
            left, right, width, ascent, descent = (table.read("B") - 0x80 for _ in range(5))
            metrics.append((left, right, width, ascent, descent))
    else:
        for _ in range(table.read("i")):
            left, right, width, ascent, descent, _ = (table.read("h") for _ in range(6))
            metrics.append((left, right, width, ascent, descent))
    return metrics


def font_ascent(data, tables):
    offset = tables.get(PCF_BDF_ACCELERATORS, tables.get(PCF_ACCELERATORS))
    table = Table(data, offset)
    table.position += 8  # the flags
    ascent = table.read("i")
    descent = table.read("i")
    if ascent + descent != CELL_HEIGHT:
        raise SystemExit(f"the font's cells are {ascent + descent} pixels high, not {CELL_HEIGHT}")
    return ascent


def glyph_rows(data, offset, metric, ascent, table_format):
    left, right, _, glyph_ascent, glyph_descent = metric
    pad = 1 << (table_format & 3)
    row_bytes = ((right - left + 7) // 8 + pad - 1) // pad * pad
    msb_bits = table_format & (1 << 3)
    rows = [0] * CELL_HEIGHT
    for row in range(glyph_ascent + glyph_descent):
        line = data[offset + row * row_bytes: offset + (row + 1) * row_bytes]
        bits = 0
        for position, byte in enumerate(line):
            if not msb_bits:
                byte = int(f"{byte:08b}"[::-1], 2)
            bits |= byte << (8 * (len(line) - 1 - position))
        total = 8 * len(line)
        cell_row = ascent - glyph_ascent + row
        if not 0 <= cell_row < CELL_HEIGHT:
            continue
        for column in range(right - left):
            if bits >> (total - 1 - column) & 1:
                x = left + column
                if 0 <= x < CELL_WIDTH:
                    rows[cell_row] |= 0x80 >> x
    return rows


NUL = 0x00


def main():
    source, output = sys.argv[1], sys.argv[2]
    raw = open(source, "rb").read()
    data = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else raw
    tables = tables_of(data)
    metrics = metrics_of(data, tables[PCF_METRICS])
    ascent = font_ascent(data, tables)
    bitmaps = Table(data, tables[PCF_BITMAPS])
    glyph_count = bitmaps.read("i")
    offsets = [bitmaps.read("i") for _ in range(glyph_count)]
    bitmaps.position += 16  # the four bitmap sizes
    bitmap_start = bitmaps.position
    encodings = Table(data, tables[PCF_BDF_ENCODINGS])
    first, last, first_row, last_row, _ = (encodings.read("h") for _ in range(5))
    per_row = last - first + 1
    glyphs = []
    for code in range(256):
        if code == NUL:
            # The font draws its "no such character" box at 00h; the PC's character
            # generator draws 00h blank, as every viewer of the document shows it.
            glyphs.append([0] * CELL_HEIGHT)
            continue
        row, column = code >> 8, code & 0xFF
        index = 0xFFFF
        if first_row <= row <= last_row and first <= column <= last:
            encodings.position = 4 + tables[PCF_BDF_ENCODINGS] + 10 + 2 * (
                (row - first_row) * per_row + column - first)
            index = encodings.read("H")
        if index == 0xFFFF or index >= glyph_count:
            glyphs.append([0] * CELL_HEIGHT)
            continue
        glyphs.append(glyph_rows(data, bitmap_start + offsets[index], metrics[index], ascent,
                                 bitmaps.format))
    with open(output, "w") as out:
        out.write("// Generated from %s by pcf_to_cells.py.\n" % source.rsplit("/", 1)[-1])
        for code, rows in enumerate(glyphs):
            out.write("    " + ", ".join(f"0x{value:02X}" for value in rows) + ",  // %02Xh\n" % code)


if __name__ == "__main__":
    main()
