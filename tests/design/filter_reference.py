#!/usr/bin/env python3
"""Independent reference values for the filter design tests.

Computed apart from the C++ code and by other methods: the choke current as a
sum of the rectifier's harmonics through the network (not the piecewise exact
solution), its extremes on a dense grid, RMS values by integrating the
waveform over time, the power-on peaks by integrating the network's equations
with RK4 from rest, and the resonance peak on a dense frequency grid.

    python3 tests/design/filter_reference.py   # prints the C++ table rows
"""
import cmath
import math

K = 400  # harmonics: the current's k-th falls as 1/k^3


def scale(m, r):
    return r * (m * m - 1) / 2 if m >= 2 else r / (math.pi / 2)


def harmonic(m, s, k):
    if m >= 2:
        return s * (-1) ** (k + 1) * 2 / ((k * m) ** 2 - 1)
    if k == 1:
        return s * math.pi / 2
    if k % 2:
        return 0.0
    return s * 2 * (-1) ** (k // 2 + 1) / (k * k - 1)


def currents(m, r, x, b):
    s = scale(m, r)
    return [harmonic(m, s, k) / (1j * k * x + 1 / (1 + 1j * k * b)) for k in range(1, K + 1)]


def current_at(c, th):
    z = cmath.exp(1j * th)
    p, total = z, 1.0
    for ck in c:
        total += (ck * p).real
        p *= z
    return total


def extreme(c, sign, n=400):
    best = max((sign * current_at(c, 2 * math.pi * i / n), 2 * math.pi * i / n) for i in range(n))
    lo, hi = best[1] - 2 * math.pi / n, best[1] + 2 * math.pi / n
    g = (math.sqrt(5) - 1) / 2
    for _ in range(50):
        a, bb = hi - g * (hi - lo), lo + g * (hi - lo)
        if sign * current_at(c, a) > sign * current_at(c, bb):
            hi = bb
        else:
            lo = a
    return current_at(c, (lo + hi) / 2)


def solve(m, r, q):
    def lowest(x):
        b = (1 + math.sqrt(q * q - x * x)) / x
        return extreme(currents(m, r, x, b), -1, 200)
    lo, hi = 1e-15, q
    for _ in range(60):
        mid = math.sqrt(lo * hi)
        if lowest(mid) < 0:
            lo = mid
        else:
            hi = mid
    x = math.sqrt(lo * hi)
    return x, (1 + math.sqrt(q * q - x * x)) / x


def waveform(m, r):
    s = scale(m, r)
    if m == 1:
        def v(th):
            t = math.fmod(th + math.pi / 2, 2 * math.pi)
            return 1 - s + (s * math.pi * math.cos(th) if t < math.pi else 0)
        return v
    crest = (math.pi / m) / math.sin(math.pi / m)
    def v(th):
        t = math.fmod(th + math.pi, 2 * math.pi) - math.pi
        return 1 - s + s * crest * math.cos(t / m)
    return v


def rms_by_time(m, r, x, b, n=2000):
    c = currents(m, r, x, b)
    shunt = [ck * (1j * k * b) / (1 + 1j * k * b) for k, ck in enumerate(c, 1)]
    il = ic = 0.0
    for i in range(n):
        th = 2 * math.pi * i / n
        il += current_at(c, th) ** 2
        ic += (current_at(shunt, th) - 1) ** 2
    return math.sqrt(il / n), math.sqrt(ic / n)


def power_on(m, r, x, b):
    """RK4 from rest, switched on at the crest, while the choke conducts."""
    v = waveform(m, r)
    resonance = 2 * math.pi * math.sqrt(x * b)
    end = max(0.75 * resonance, 4 * math.pi)
    steps = 40000
    h = end / steps
    i = u = 0.0
    i_max = u_max = 0.0
    f = lambda th, i, u: ((v(th) - u) / x, (i - u) / b)
    th = 0.0
    for _ in range(steps):
        k1 = f(th, i, u)
        k2 = f(th + h / 2, i + h / 2 * k1[0], u + h / 2 * k1[1])
        k3 = f(th + h / 2, i + h / 2 * k2[0], u + h / 2 * k2[1])
        k4 = f(th + h, i + h * k3[0], u + h * k3[1])
        i += h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0])
        u += h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1])
        th += h
        if i < 0:
            break
        i_max, u_max = max(i_max, i), max(u_max, u)
    return i_max, u_max


def peak_gain(x, b, n=20000):
    gain = lambda lw: 1 / abs(1 + 1j * 10 ** lw * x * (1 + 1j * 10 ** lw * b))
    best = max((gain(-3 + 6 * j / n), -3 + 6 * j / n) for j in range(n))
    if best[0] <= 1:
        return 1.0, 0.0
    lo, hi = best[1] - 6 / n, best[1] + 6 / n
    g = (math.sqrt(5) - 1) / 2
    for _ in range(80):
        a, bb = hi - g * (hi - lo), lo + g * (hi - lo)
        if gain(a) > gain(bb):
            hi = bb
        else:
            lo = a
    return gain((lo + hi) / 2), 10 ** ((lo + hi) / 2)


CASES = [  # m, Em1/Eo, q
    (2, 8 / 12, 20),
    (3, 0.25, 5),
    (6, 30.857 / 540, 10),
    (12, 2 / 143, 50),
    (1, math.pi / 2, 5),
    (2, 2 / 3, 1.05),
    (2, 0.1, 100),
]

if __name__ == "__main__":
    for m, r, q in CASES:
        x, b = solve(m, r, q)
        c = currents(m, r, x, b)
        il_rms, ic_rms = rms_by_time(m, r, x, b)
        i_on, u_on = power_on(m, r, x, b)
        g, w = peak_gain(x, b)
        print("{%d, %.17g, %.17g, %.12g, %.12g, %.10g, %.10g, %.10g, %.8g, %.8g, %.8g, %.8g}," % (
            m, r, q, x, b, extreme(c, 1), il_rms, ic_rms, i_on, u_on, g, w))
