#!/usr/bin/env python3
"""Compares two outputs of tools/platform_sweep.c line by line: counts the
lines whose results differ and the largest difference in units in the last
place of each kind, and lists the first few differing lines.

Usage: tools/compare_sweeps.py first.txt second.txt
       tools/compare_sweeps.py --markdown LABEL first.txt second.txt
The second form prints one table row per kind of call (cumchn, the nonc
search, the x search): the calls, how many differ, the largest difference
and the inputs (x, df, nonc) of the first three that differ.
"""
import struct
import sys

KIND_NAMES = {"cumchn": "`cumchn_`", "nonc": "`cdfchn_` for nonc", "x": "`cdfchn_` for x"}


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


def compare(a, b):
    """Per kind, in order of appearance: [calls, differing, worst ulps,
    inputs of the differing calls]; and the first differing line pairs."""
    if len(a) != len(b):
        sys.exit(f"different line counts: {len(a)} and {len(b)}")
    stats, shown = {}, []
    for la, lb in zip(a, b):
        kind = la.split()[0]
        s = stats.setdefault(kind, [0, 0, 0, []])
        s[0] += 1
        if la == lb:
            continue
        va, vb = values(la), values(lb)
        s[1] += 1
        s[2] = max(s[2], max(ulps(u, v) for u, v in zip(va, vb)))
        s[3].append(va[:3])
        if len(shown) < 12:
            shown.append((la, lb))
    return stats, shown


def short(v):
    """v in the fewest digits that read back as v."""
    r = repr(v)
    return r[:-2] if r.endswith(".0") else r


def units(n):
    if n == float("inf"):
        return "a NaN against a number"
    return f"{n} unit{'s' if n != 1 else ''} in the last place" if n else "none"


def main():
    args = sys.argv[1:]
    label = None
    if args and args[0] == "--markdown":
        label, args = args[1], args[2:]
    a = open(args[0]).read().splitlines()
    b = open(args[1]).read().splitlines()
    stats, shown = compare(a, b)
    if label is not None:
        for kind, (calls, differ, worst, where) in stats.items():
            inputs = "; ".join("x = %s, df = %s, nonc = %s" % tuple(map(short, w))
                               for w in where[:3])
            if len(where) > 3:
                inputs += "; ..."
            print(f"| {label} | {KIND_NAMES.get(kind, kind)} | {calls:,} | {differ:,} | "
                  f"{units(worst) if differ else '—'} | {inputs or '—'} |")
        return
    for la, lb in shown:
        print(f"  {la}\n  {lb}")
    for kind, (calls, differ, worst, _) in stats.items():
        print(f"{kind}: {calls} lines, {differ} differ, at most {worst} units in the last place")


if __name__ == "__main__":
    main()
