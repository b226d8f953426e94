#!/usr/bin/env python3
"""Compares two outputs of tools/platform_sweep.c line by line: counts the
lines whose results differ and the largest difference in units in the last
place of each kind, and lists the first few differing lines.

Usage: tools/compare_sweeps.py first.txt second.txt
"""
import struct
import sys


def ordered(v):
    i = struct.unpack("<q", struct.pack("<d", v))[0]
    return -(2 ** 63) - i if i < 0 else i


def ulps(a, b):
    if a != a or b != b:
        return 0 if (a != a and b != b) else float("inf")
    return abs(ordered(a) - ordered(b))


def values(line):
    out = []
    for tok in line.split():
        try:
            out.append(float.fromhex(tok))
        except ValueError:
            pass
    return out


def main():
    a = open(sys.argv[1]).read().splitlines()
    b = open(sys.argv[2]).read().splitlines()
    if len(a) != len(b):
        sys.exit(f"different line counts: {len(a)} and {len(b)}")
    count, differ, worst, shown = {}, {}, {}, 0
    for la, lb in zip(a, b):
        kind = la.split()[0]
        count[kind] = count.get(kind, 0) + 1
        if la == lb:
            continue
        va, vb = values(la), values(lb)
        d = max(ulps(u, v) for u, v in zip(va, vb))
        differ[kind] = differ.get(kind, 0) + 1
        worst[kind] = max(worst.get(kind, 0), d)
        if shown < 12:
            print(f"  {la}\n  {lb}")
            shown += 1
    for kind in count:
        print(f"{kind}: {count[kind]} lines, {differ.get(kind, 0)} differ, "
              f"at most {worst.get(kind, 0)} units in the last place")


if __name__ == "__main__":
    main()
