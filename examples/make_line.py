#!/usr/bin/python3
"""Writes a synthetic refraction line: one little-endian SEG-Y file a shot, into a folder.

    examples/make_line.py [OUTPUT_DIR]     (default: line/ beside this script)

Pure standard library and seeded, so the same bytes come out on every machine. The line is
48 receivers every 5 m (x = 0 to 235 m) on a gently hilly surface, shot at seven places along
it (both ends, and split spreads between). The model under it: 600 m/s down to a refractor
of 2200 m/s that dips from 9 m below the surface at x = 0 to about 15 m at the far end and
undulates by 1.5 m on the way. The first arrival of every trace is the earlier of the direct
wave (along the chord between source and receiver) and the head wave on the refractor,
timed by Fermat's principle over points of the refractor 5 cm apart, so the times are
those of the model, not of the method that interprets them.

The records carry the defects of the field: noise, a wavelet that fades with distance, the
shot's own burst on the nearest traces at time zero, one dead channel (identification code
2) and one of reversed polarity in every file. Positions are in the headers (source X,
group X, coordinate scalar 1, offset) and so are the receivers' elevations (bytes 41-44 in
centimetres, elevation scalar -100).
"""

import math
import os
import random
import struct
import sys

TEXT_HEADER_SIZE = 3200
BINARY_HEADER_SIZE = 400
TRACE_HEADER_SIZE = 240

BH_TRACES_PER_ENSEMBLE = 12
BH_SAMPLE_INTERVAL = 16
BH_SAMPLES_PER_TRACE = 20
BH_FORMAT_CODE = 24
BH_SORTING_CODE = 28
BH_MEASUREMENT_SYSTEM = 54
BH_FIXED_LENGTH = 302

TH_SEQ_LINE = 0
TH_SEQ_FILE = 4
TH_FIELD_RECORD = 8
TH_CHANNEL = 12
TH_ID_CODE = 28
TH_OFFSET = 36
TH_RECEIVER_ELEVATION = 40
TH_ELEV_SCALAR = 68
TH_COORD_SCALAR = 70
TH_SOURCE_X = 72
TH_GROUP_X = 80
TH_COORD_UNITS = 88
TH_SAMPLES = 114
TH_INTERVAL = 116

V1, V2 = 600.0, 2200.0
RECEIVERS = [5.0 * i for i in range(48)]
SOURCES = [0.0, 40.0, 80.0, 120.0, 160.0, 200.0, 235.0]
SAMPLES, INTERVAL_US = 500, 500  # 0.25 s at 0.5 ms
GAIN = 8000.0  # 16-bit integer samples (format code 3), read alike by every reader


def elevation(x):
    """The surface, metres above the datum."""
    return 100.0 + 2.0 * math.sin(2.0 * math.pi * x / 190.0) + 0.004 * x


def refractor(x):
    """The refractor's elevation: 9 m down at x = 0, about 15 m at the far end, undulating."""
    return elevation(x) - (9.0 + 0.025 * x + 1.5 * math.sin(2.0 * math.pi * x / 110.0))


GRID = [(-40.0 + 0.05 * i) for i in range(int(315.0 / 0.05) + 1)]
GRID_Z = [refractor(x) for x in GRID]
ARC = [0.0]
for i in range(1, len(GRID)):
    ARC.append(ARC[-1] + math.hypot(GRID[i] - GRID[i - 1], GRID_Z[i] - GRID_Z[i - 1]))


def first_arrival(xs, xr):
    zs, zr = elevation(xs), elevation(xr)
    direct = math.hypot(xr - xs, zr - zs) / V1
    if xr == xs:
        return direct
    sign = 1.0 if xr > xs else -1.0
    enter = min(range(len(GRID)), key=lambda i: math.hypot(GRID[i] - xs, GRID_Z[i] - zs) / V1
                - sign * ARC[i] / V2)
    leave = min(range(len(GRID)), key=lambda i: math.hypot(GRID[i] - xr, GRID_Z[i] - zr) / V1
                + sign * ARC[i] / V2)
    if (enter < leave) != (sign > 0):
        return direct
    head = (math.hypot(GRID[enter] - xs, GRID_Z[enter] - zs) / V1 + sign * (ARC[leave] - ARC[enter]) / V2
            + math.hypot(GRID[leave] - xr, GRID_Z[leave] - zr) / V1)
    return min(direct, head)


def wavelet(t, f):
    """A causal wavelet: nothing before its onset at t = 0, as a first break is."""
    if t < 0.0:
        return 0.0
    return math.sin(2.0 * math.pi * f * t) * math.exp(-t * f * 2.2)


def put(buf, offset, fmt, value):
    struct.pack_into("<" + fmt, buf, offset, value)


def text_header(lines):
    out = bytearray()
    for n in range(40):
        body = lines[n] if n < len(lines) else ""
        out += ("C%2d %s" % (n + 1, body))[:80].ljust(80).encode("ascii")
    return out


def write_shot(path, number, xs, rng):
    dt = INTERVAL_US * 1e-6
    dead = rng.randrange(len(RECEIVERS))
    flipped = rng.randrange(len(RECEIVERS))
    header = bytearray(BINARY_HEADER_SIZE)
    put(header, BH_TRACES_PER_ENSEMBLE, "h", len(RECEIVERS))
    put(header, BH_SAMPLE_INTERVAL, "h", INTERVAL_US)
    put(header, BH_SAMPLES_PER_TRACE, "h", SAMPLES)
    put(header, BH_FORMAT_CODE, "h", 3)
    put(header, BH_SORTING_CODE, "h", 1)
    put(header, BH_MEASUREMENT_SYSTEM, "h", 1)
    put(header, BH_FIXED_LENGTH, "h", 1)
    out = bytearray(text_header([
        "SYNTHETIC REFRACTION LINE, LITTLE-ENDIAN (PC FORMAT), SHOT %d OF %d" % (number, len(SOURCES)),
        "SHOT AT X=%g M INTO 48 RECEIVERS AT 0-235 M EVERY 5 M" % xs,
        "600 M/S OVER 2200 M/S, REFRACTOR 9-15 M DEEP, UNDULATING; HILLY SURFACE",
        "RECEIVER ELEVATIONS IN CM (SCALAR -100); 500 SAMPLES AT 0.5 MS, 16-BIT INTEGERS",
        "MADE BY EXAMPLES/MAKE_LINE.PY",
    ]))
    out += header
    for ch, xr in enumerate(RECEIVERS):
        distance = abs(xr - xs)
        arrival = first_arrival(xs, xr)
        amplitude = (1.0 if ch != flipped else -1.0) / (1.0 + distance / 30.0)
        trace = []
        for i in range(SAMPLES):
            t = i * dt
            a = rng.gauss(0.0, 0.01)
            if ch != dead:
                a += amplitude * wavelet(t - arrival, 60.0)
                if distance < 7.0:
                    a += 0.3 * wavelet(t, 150.0)  # the shot's own burst at time zero
            trace.append(a if ch != dead else 0.1 * a)
        th = bytearray(TRACE_HEADER_SIZE)
        put(th, TH_SEQ_LINE, "i", (number - 1) * len(RECEIVERS) + ch + 1)
        put(th, TH_SEQ_FILE, "i", ch + 1)
        put(th, TH_FIELD_RECORD, "i", number)
        put(th, TH_CHANNEL, "i", ch + 1)
        put(th, TH_ID_CODE, "h", 2 if ch == dead else 1)
        put(th, TH_OFFSET, "i", int(round(xr - xs)))
        put(th, TH_RECEIVER_ELEVATION, "i", int(round(elevation(xr) * 100.0)))
        put(th, TH_ELEV_SCALAR, "h", -100)
        put(th, TH_COORD_SCALAR, "h", 1)
        put(th, TH_SOURCE_X, "i", int(round(xs)))
        put(th, TH_GROUP_X, "i", int(round(xr)))
        put(th, TH_COORD_UNITS, "h", 1)
        put(th, TH_SAMPLES, "h", SAMPLES)
        put(th, TH_INTERVAL, "h", INTERVAL_US)
        out += th
        out += struct.pack("<%dh" % SAMPLES, *[max(-32768, min(32767, int(round(a * GAIN))))
                                               for a in trace])
    with open(path, "wb") as f:
        f.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "line")
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(20270104)
    for n, xs in enumerate(SOURCES, start=1):
        write_shot(os.path.join(outdir, "shot%02d.sgy" % n), n, xs, rng)


if __name__ == "__main__":
    main()
