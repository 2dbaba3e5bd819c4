"""Converts a big-endian SEG-Y file to little-endian with segyio, for the benchmark.

Usage: segyio_convert.py INPUT OUTPUT
"""

import sys

import segyio


def main():
    with segyio.open(sys.argv[1], "r", ignore_geometry=True) as src:
        spec = segyio.tools.metadata(src)
        spec.endian = "little"
        with segyio.create(sys.argv[2], spec) as dst:
            dst.text[0] = src.text[0]
            dst.bin = src.bin
            dst.header = src.header
            dst.trace = src.trace


if __name__ == "__main__":
    main()
