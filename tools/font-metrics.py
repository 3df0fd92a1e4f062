#!/usr/bin/env python3
"""The metrics of the font subset's characters outside the first ranges, as a C++ table.

    font-metrics.py FONT FIRST_UNICODES OUT.inc

FIRST_UNICODES as fontTools.subset takes them (U+0020-00FF,U+2010-205E). For each other
character of FONT's cmap, in code point order: its advance and its glyph's box, in font units,
as stb_truetype reads them (hmtx; the glyf header, zero for an empty glyph). The GUI's atlas
places these glyphs from this table before their outlines have arrived (engine/gui.cpp).
"""
import sys

from fontTools.ttLib import TTFont


def ranges(text):
    out = []
    for part in text.split(','):
        lo, _, hi = part.strip().removeprefix('U+').partition('-')
        out.append((int(lo, 16), int(hi or lo, 16)))
    return out


def main():
    font_path, first_text, out_path = sys.argv[1:4]
    first = ranges(first_text)
    font = TTFont(font_path)
    glyf, hmtx = font['glyf'], font['hmtx']
    rows = []
    for cp, name in sorted(font.getBestCmap().items()):
        if any(lo <= cp <= hi for lo, hi in first):
            continue
        g = glyf[name]
        box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours != 0 else (0, 0, 0, 0)
        rows.append((cp, hmtx[name][0]) + box)
    with open(out_path, 'w') as f:
        f.write('// Made by tools/font-metrics.py from %s: code point, advance, x0, y0, x1, y1.\n'
                % font_path.rsplit('/', 1)[-1])
        for r in rows:
            f.write('{0x%04X, %d, %d, %d, %d, %d},\n' % r)


if __name__ == '__main__':
    main()
