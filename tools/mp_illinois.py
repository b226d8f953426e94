"""Bracketed roots for the R package's reference scripts, in mpmath.

illinois_root(g, lo, hi, wide, narrow, steps): a root of g between lo and
hi, where g has opposite signs (ValueError otherwise). Bisection while
wide(lo, hi) holds, then regula falsi with the Illinois modification (the
end that stays twice in a row has its value halved, which keeps the bracket
and converges superlinearly) until narrow(lo, hi, v) holds for the latest
point v, at most `steps` points (ValueError beyond). Returns that point, or
the first point where g is exactly 0.
"""


def illinois_root(g, lo, hi, wide, narrow, steps):
    glo, ghi = g(lo), g(hi)
    if glo * ghi > 0:
        raise ValueError("no bracket")
    while wide(lo, hi):
        mid = (lo + hi) / 2
        gm = g(mid)
        if (gm < 0) == (glo < 0):
            lo, glo = mid, gm
        else:
            hi, ghi = mid, gm
    side = 0
    for _ in range(steps):
        v = (lo * ghi - hi * glo) / (ghi - glo)
        gv = g(v)
        if gv == 0:
            return v
        if (gv < 0) == (glo < 0):
            lo, glo = v, gv
            if side == -1:
                ghi /= 2
            side = -1
        else:
            hi, ghi = v, gv
            if side == 1:
                glo /= 2
            side = 1
        if narrow(lo, hi, v):
            return v
    raise ValueError("no convergence")
