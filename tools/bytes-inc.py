#!/usr/bin/env python3
"""A file's bytes as the body of a C++ array initialiser.

    bytes-inc.py IN OUT.inc

The browser build carries its first font inside its code this way (engine/font.cpp): the
bytes are part of darts.wasm's data, read where they lie, with no file system in between.
"""
import sys


def main():
    src, out = sys.argv[1:3]
    data = open(src, 'rb').read()
    with open(out, 'w') as f:
        for i in range(0, len(data), 24):
            f.write(','.join(str(b) for b in data[i:i + 24]) + ',\n')


if __name__ == '__main__':
    main()
