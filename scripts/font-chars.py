#!/usr/bin/env python3
"""The characters the game can draw, for the browser's font subset.

    scripts/font-chars.py SRC_DIR FONT     prints them as fontTools' --unicodes list

Every string literal of the game's sources (plain UTF-8 or \\x escapes) is
read, so a new symbol in a caption reaches the subset without anyone keeping
a list; printable ASCII is always in (numbers, names typed at run time), and
U+FFFD for anything else. Exits 1, naming them, when FONT lacks one of the
characters: the desktop would draw a box there too.
"""
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def literal_chars(text):
    """The characters of one C++ string literal's body."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != '\\':
            out += c.encode('utf-8')
            i += 1
            continue
        m = re.match(r'\\x([0-9A-Fa-f]{1,2})', text[i:])
        if m:
            out.append(int(m.group(1), 16))
            i += len(m.group(0))
            continue
        m = re.match(r'\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})', text[i:])
        if m:
            out += chr(int(m.group(1) or m.group(2), 16)).encode('utf-8')
            i += len(m.group(0))
            continue
        i += 2  # \n, \", \\ and friends: ASCII, always in
    return set(out.decode('utf-8', errors='replace'))


def game_chars(src):
    chars = set()
    for path in sorted(pathlib.Path(src).rglob('*')):
        if path.suffix not in ('.cpp', '.hpp'):
            continue
        for line in path.read_text(encoding='utf-8').splitlines():
            code = line.split('//', 1)[0] if '"' not in line.split('//', 1)[0] else line
            for m in LITERAL.finditer(code):
                chars |= literal_chars(m.group(1))
    return {c for c in chars if ord(c) >= 0x20}


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    wanted = game_chars(sys.argv[1]) | {chr(c) for c in range(0x20, 0x7F)} | {'\ufffd'}
    cmap = TTFont(sys.argv[2]).getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in cmap and c != '\ufffd')
    if missing:
        print('font-chars: %s lacks %s' % (sys.argv[2], ', '.join('U+%04X' % ord(c) for c in missing)),
              file=sys.stderr)
        return 1
    print(','.join('U+%04X' % ord(c) for c in sorted(wanted)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
