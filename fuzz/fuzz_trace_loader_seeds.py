#!/usr/bin/python3
"""Writes the seed corpus of fuzz_trace_loader: each seed a 32-byte trace description and fill."""
import os
import struct
import sys

def seed(flags=0, adjust=0, count=16, interval=1000, fmt=1, trace=0, start=0.0, end=0.0,
         windows=1, idcode=1, delay=0, extra=0, fill=b""):
    return struct.pack("<BbhhhiffihhI", flags, adjust, count, interval, fmt, trace, start, end,
                       windows, idcode, delay, extra & 0xFFFFFFFF) + fill

def ramp(n, width):
    if width == 2:
        return b"".join(struct.pack("<h", (i * 97) % 2000 - 1000) for i in range(n))
    return b"".join(struct.pack("<f", ((i * 97) % 2000 - 1000) / 7.0) for i in range(n))

SEEDS = {
    "four_byte": seed(flags=1, trace=1, windows=2, fill=ramp(16, 4)),
    "two_byte_window": seed(fmt=3, count=64, delay=-10, start=0.01, end=0.04, windows=0,
                            fill=ramp(64, 2)),
    "dead_refused": seed(flags=1, fmt=0, trace=3, idcode=2, fill=ramp(16, 4)),
    "nan_samples": seed(fill=struct.pack("<fI", 1.0, 0x7FC00001) * 4),
    "past_end": seed(adjust=-1, trace=7, fill=ramp(16, 4)),
    "short_header": seed(flags=2, adjust=5),
    "full_length_too_long": seed(fmt=3, count=32767, trace=20000, fill=ramp(97, 2)),
    "full_length_m8192": seed(count=32767, start=0.0, end=24.572, fill=ramp(97, 4)),
    "many_windows": seed(count=32767, windows=31, start=0.0, end=32.192, fill=ramp(31, 4)),
}

# The limit of the spectrum set-up from both sides, for every segment length: n samples of a
# full-length trace at 1 ms, k sub-windows.
for n, k in [(1533, 1), (1534, 1), (3069, 1), (4096, 1), (8192, 1), (24573, 1), (24574, 1),
             (20475, 2), (20476, 2), (28665, 3), (28666, 3), (32193, 31), (100, 32)]:
    SEEDS["limit_n%d_k%d" % (n, k)] = seed(count=32767, windows=k, start=0.0,
                                            end=(n - 1) * 0.001, fill=ramp(13, 4))

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_trace_loader")
for name in os.listdir(folder):
    os.remove(os.path.join(folder, name))
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
sys.exit(0)
