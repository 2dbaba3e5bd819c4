#!/usr/bin/python3
"""Writes the synthetic refraction shot gathers of examples/ as little-endian SEG-Y.

    examples/make_shot_gather.py [OUTPUT_DIR]     (default: the folder of this script)

Pure standard library, seeded, so the same bytes come out on every machine; the
committed .sgy files are this script's output (see examples/README.md).

Byte order: every binary number is little-endian ("PC format"), which is what the
viewer reads. Layout: 3200-byte text header, 400-byte binary header at 3200, then
one record per trace (240-byte trace header + samples) from byte 3600.
"""

import math
import os
import random
import struct
import sys

TEXT_HEADER_SIZE = 3200
BINARY_HEADER_SIZE = 400
TRACE_HEADER_SIZE = 240

# Binary header offsets (from the start of the binary header).
BH_JOB_ID = 0          # int32
BH_LINE_NUMBER = 4     # int32
BH_REEL_NUMBER = 8     # int32
BH_TRACES_PER_ENSEMBLE = 12  # int16
BH_SAMPLE_INTERVAL = 16      # int16, microseconds
BH_SAMPLES_PER_TRACE = 20    # int16
BH_FORMAT_CODE = 24          # int16
BH_ENSEMBLE_FOLD = 26        # int16
BH_SORTING_CODE = 28         # int16
BH_MEASUREMENT_SYSTEM = 54   # int16
BH_FIXED_LENGTH = 302        # int16

# Trace header offsets (from the start of the record).
TH_SEQ_LINE = 0        # int32
TH_SEQ_FILE = 4        # int32
TH_FIELD_RECORD = 8    # int32
TH_CHANNEL = 12        # int32
TH_ENERGY_SOURCE = 16  # int32
TH_ID_CODE = 28        # int16: 1 live seismic, 2 dead
TH_VERTICAL_SUM = 30   # int16
TH_HORIZONTAL_STACK = 32  # int16
TH_DATA_USE = 34       # int16
TH_OFFSET = 36         # int32, metres
TH_ELEV_SCALAR = 68    # int16
TH_COORD_SCALAR = 70   # int16
TH_SOURCE_X = 72       # int32
TH_GROUP_X = 80        # int32
TH_COORD_UNITS = 88    # int16
TH_DELAY = 108         # int16, milliseconds
TH_SAMPLES = 114       # int16
TH_INTERVAL = 116      # int16, microseconds
TH_EXTRA_DELAY = 212   # int32, milliseconds, added to the delay by the viewer


def put(buf, offset, fmt, value):
    struct.pack_into("<" + fmt, buf, offset, value)


def ricker(t, f):
    a = (math.pi * f * t) ** 2
    return (1.0 - 2.0 * a) * math.exp(-a)


def text_header(lines):
    out = bytearray()
    for n in range(40):
        body = lines[n] if n < len(lines) else ""
        card = ("C%2d %s" % (n + 1, body))[:80].ljust(80)
        out += card.encode("ascii")
    assert len(out) == TEXT_HEADER_SIZE
    return out


def write_gather(path, *, format_code, channels, samples, interval_us, delay_ms,
                 extra_delay_ms, dead, seed, description):
    """One shot into a straight spread: a slow layer over a fast refractor."""
    rng = random.Random(seed)
    dt = interval_us * 1e-6
    first_time = (delay_ms + extra_delay_ms) * 1e-3
    spacing = 10.0         # metres between receivers
    near_offset = 5.0
    v1, v2 = 600.0, 2200.0  # weathering and refractor velocities, m/s
    depth = 12.0           # refractor depth under the shot, m
    intercept = 2.0 * depth * math.sqrt(v2 * v2 - v1 * v1) / (v1 * v2)
    # Reflections: zero-offset time (s), stacking velocity (m/s), amplitude.
    reflections = [(0.180, 1900.0, 0.45), (0.310, 2300.0, -0.35), (0.520, 2700.0, 0.25)]
    gain = 8000.0 if format_code == 3 else 1.0
    width = 2 if format_code == 3 else 4

    header = bytearray(BINARY_HEADER_SIZE)
    put(header, BH_JOB_ID, "i", 1)
    put(header, BH_LINE_NUMBER, "i", 1)
    put(header, BH_REEL_NUMBER, "i", 1)
    put(header, BH_TRACES_PER_ENSEMBLE, "h", channels)
    put(header, BH_SAMPLE_INTERVAL, "h", interval_us)
    put(header, BH_SAMPLES_PER_TRACE, "h", samples)
    put(header, BH_FORMAT_CODE, "h", format_code)
    put(header, BH_ENSEMBLE_FOLD, "h", 1)
    put(header, BH_SORTING_CODE, "h", 1)
    put(header, BH_MEASUREMENT_SYSTEM, "h", 1)
    put(header, BH_FIXED_LENGTH, "h", 1)

    out = bytearray()
    out += text_header(description)
    out += header
    for ch in range(channels):
        x = near_offset + ch * spacing
        live = ch not in dead
        trace = [0.0] * samples
        if live:
            # Amplitudes fall off with offset like a spreading wavefront.
            spread = 1.0 / (1.0 + x / 40.0)
            direct = x / v1
            head = intercept + x / v2
            arrival = min(direct, head)
            for i in range(samples):
                t = first_time + i * dt
                a = 1.0 * spread * ricker(t - arrival - 0.012, 45.0)
                if head < direct:
                    # The direct wave goes on behind the first break, weaker.
                    a += 0.3 * spread * ricker(t - direct - 0.012, 35.0)
                for t0, v, amp in reflections:
                    tr = math.sqrt(t0 * t0 + (x / v) ** 2)
                    a += amp * spread * ricker(t - tr, 30.0)
                a += rng.gauss(0.0, 0.02)
                trace[i] = a
        else:
            # A dead channel still records a little electronic noise.
            for i in range(samples):
                trace[i] = rng.gauss(0.0, 0.002)

        th = bytearray(TRACE_HEADER_SIZE)
        put(th, TH_SEQ_LINE, "i", ch + 1)
        put(th, TH_SEQ_FILE, "i", ch + 1)
        put(th, TH_FIELD_RECORD, "i", 1)
        put(th, TH_CHANNEL, "i", ch + 1)
        put(th, TH_ENERGY_SOURCE, "i", 1)
        put(th, TH_ID_CODE, "h", 1 if live else 2)
        put(th, TH_VERTICAL_SUM, "h", 1)
        put(th, TH_HORIZONTAL_STACK, "h", 1)
        put(th, TH_DATA_USE, "h", 1)
        put(th, TH_OFFSET, "i", int(round(x)))
        put(th, TH_ELEV_SCALAR, "h", 1)
        put(th, TH_COORD_SCALAR, "h", 1)
        put(th, TH_SOURCE_X, "i", 0)
        put(th, TH_GROUP_X, "i", int(round(x)))
        put(th, TH_COORD_UNITS, "h", 1)
        put(th, TH_DELAY, "h", delay_ms)
        put(th, TH_SAMPLES, "h", samples)
        put(th, TH_INTERVAL, "h", interval_us)
        put(th, TH_EXTRA_DELAY, "i", extra_delay_ms)
        out += th
        if width == 2:
            for a in trace:
                v = int(round(a * gain))
                out += struct.pack("<h", max(-32768, min(32767, v)))
        else:
            out += struct.pack("<%df" % samples, *trace)

    expected = TEXT_HEADER_SIZE + BINARY_HEADER_SIZE + channels * (
        TRACE_HEADER_SIZE + samples * width)
    assert len(out) == expected
    with open(path, "wb") as f:
        f.write(out)


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    # 16-bit integer samples: read the same way by the viewer and by any other reader.
    write_gather(
        os.path.join(outdir, "shot_gather.sgy"),
        format_code=3, channels=24, samples=1000, interval_us=1000,
        delay_ms=0, extra_delay_ms=0, dead={7, 16}, seed=20261224,
        description=[
            "SYNTHETIC REFRACTION SHOT GATHER, LITTLE-ENDIAN (PC FORMAT)",
            "24 CHANNELS, OFFSETS 5-235 M EVERY 10 M, SHOT AT X=0",
            "1000 SAMPLES AT 1 MS, 16-BIT INTEGER SAMPLES (FORMAT CODE 3)",
            "600 M/S OVER 2200 M/S AT 12 M; REFLECTIONS AT 0.18 0.31 0.52 S",
            "TRACES 7 AND 16 (COUNTED FROM 0) ARE DEAD (ID CODE 2)",
            "MADE BY EXAMPLES/MAKE_SHOT_GATHER.PY",
        ])
    # 4-byte samples under code 1: the viewer takes them as IEEE floats; readers that
    # follow the standard would take code 1 as IBM floats.
    write_gather(
        os.path.join(outdir, "shot_gather_float.sgy"),
        format_code=1, channels=12, samples=500, interval_us=2000,
        delay_ms=-20, extra_delay_ms=10, dead={4}, seed=20261225,
        description=[
            "SYNTHETIC REFRACTION SHOT GATHER, LITTLE-ENDIAN (PC FORMAT)",
            "12 CHANNELS, OFFSETS 5-115 M EVERY 10 M, SHOT AT X=0",
            "500 SAMPLES AT 2 MS, IEEE FLOAT SAMPLES UNDER FORMAT CODE 1",
            "DELAY -20 MS PLUS EXTRA DELAY 10 MS: FIRST SAMPLE AT -0.010 S",
            "TRACE 4 (COUNTED FROM 0) IS DEAD (ID CODE 2)",
            "MADE BY EXAMPLES/MAKE_SHOT_GATHER.PY",
        ])


if __name__ == "__main__":
    main()
