"""Writes big-endian SEG-Y files with segyio and reports what segyio reads back.

Usage: segyio_files.py FOLDER
       segyio_files.py --big-endian-copy SOURCE COPY

The second form copies a little-endian SEG-Y file (format 3) to a big-endian one.

Writes FOLDER/format_N.sgy for the sample formats N = 1, 2, 3, 5 and 8, each with a
recording delay, a time scalar and a dead trace, and FOLDER/expected.txt, one line a fact:

  file NAME FORMAT INTERVAL SAMPLES
  trace INDEX ID_CODE DELAY TIME_SCALAR
  samples INDEX BITS...   the samples as segyio reads them, as float32 bit patterns in hex
  raw INDEX WORD...       format 1 only: the IBM words in the file, in hex

The segyio of Debian 12 writes one- and two-byte traces given as arrays a sample short, so for formats 3
and 8 it writes the headers and the samples are put into the file with numpy; segyio
still reads all of them back. The IBM file also holds hand-made words at the edges of the single range (overflow,
subnormals, ties), written into the file after segyio created it.
"""

import os
import struct
import sys

import numpy as np
import segyio

TF = segyio.TraceField
BF = segyio.BinField

# IBM words: overflow, the largest single, subnormals with ties and round-ups, underflow.
EDGE_WORDS = [0x61100000, 0xE1100000, 0x60FFFFFF, 0x1B400000, 0x1B600000, 0x9B600000,
              0x20FFFFFF, 0x21100000, 0x00100000, 0x7FFFFFFF, 0x80000000, 0x1C123457,
              0x1D7FFFFF, 0x1E800001]

DTYPES = {1: np.float32, 2: np.int32, 3: np.int16, 5: np.float32, 8: np.int8}


def samples_for(fmt, rng, n, i):
    if fmt in (1, 5):
        return (rng.standard_normal(n) * 10.0 ** (3 * i - 4)).astype(np.float32)
    info = np.iinfo(DTYPES[fmt])
    data = rng.integers(info.min, info.max, size=n, endpoint=True).astype(DTYPES[fmt])
    data[0], data[1] = info.min, info.max
    return data


def write(folder, fmt, rng):
    path = os.path.join(folder, "format_%d.sgy" % fmt)
    n = 137
    traces = 4
    spec = segyio.spec()
    spec.samples = list(range(n))
    spec.format = fmt
    spec.tracecount = traces
    data = [samples_for(fmt, rng, n, i) for i in range(traces)]
    with segyio.create(path, spec) as f:
        f.bin.update({BF.Interval: 1000 * fmt, BF.Samples: n})
        for i in range(traces):
            f.header[i] = {TF.TraceIdentificationCode: [1, 2, 1, -1][i],
                           TF.DelayRecordingTime: [0, 40, -125, 7][i],
                           TF.ScalarTraceHeader: [0, 10, -10, -100][i],
                           TF.TraceNumber: i + 1,
                           TF.CDP_X: -123456 * (i + 1)}
            f.trace[i] = data[i]
    width = np.dtype(DTYPES[fmt]).itemsize
    record = 240 + width * n
    if width < 4:
        with open(path, "r+b") as raw:
            raw.truncate(3600 + traces * record)
            for i in range(traces):
                raw.seek(3600 + i * record + 240)
                raw.write(data[i].astype(np.dtype(DTYPES[fmt]).newbyteorder(">")).tobytes())
    if fmt == 1:
        with open(path, "r+b") as raw:
            raw.seek(3600 + 2 * record + 240)
            raw.write(struct.pack(">%dI" % len(EDGE_WORDS), *EDGE_WORDS))
    return path, n


def report(out, path, fmt):
    with segyio.open(path, "r", ignore_geometry=True) as f:
        out.write("file %s %d %d %d\n" % (os.path.basename(path), f.bin[BF.Format],
                                          f.bin[BF.Interval], f.bin[BF.Samples]))
        n = len(f.samples)
        for i in range(f.tracecount):
            h = f.header[i]
            out.write("trace %d %d %d %d\n" % (i, h[TF.TraceIdentificationCode],
                                               h[TF.DelayRecordingTime],
                                               h[TF.ScalarTraceHeader]))
            values = np.asarray(f.trace[i]).astype(np.float32)
            out.write("samples %d %s\n" % (i, " ".join("%08x" % w for w in values.view("<u4"))))
    if fmt == 1:
        with open(path, "rb") as raw:
            data = raw.read()
        for i in range(4):
            at = 3600 + i * (240 + 4 * n) + 240
            words = struct.unpack(">%dI" % n, data[at:at + 4 * n])
            out.write("raw %d %s\n" % (i, " ".join("%08x" % w for w in words)))


def big_endian_copy(source, copy):
    with segyio.open(source, "r", ignore_geometry=True, endian="little") as src:
        spec = segyio.tools.metadata(src)
        spec.endian = "big"
        with segyio.create(copy, spec) as dst:
            dst.text[0] = src.text[0]
            dst.bin = src.bin
            dst.header = src.header
            dst.trace = src.trace


def main():
    if sys.argv[1] == "--big-endian-copy":
        big_endian_copy(sys.argv[2], sys.argv[3])
        return
    folder = sys.argv[1]
    rng = np.random.default_rng(20261224)
    with open(os.path.join(folder, "expected.txt"), "w") as out:
        for fmt in (1, 2, 3, 5, 8):
            path, _ = write(folder, fmt, rng)
            report(out, path, fmt)


if __name__ == "__main__":
    main()
