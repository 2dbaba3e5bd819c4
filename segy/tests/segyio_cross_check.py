"""Writes little-endian SEG-Y files with segyio and reports what segyio reads back.

Usage: segyio_cross_check.py FOLDER

Writes FOLDER/int16.sgy (format 3) and FOLDER/ieee.sgy (written as format 5, IEEE
floats, then its format code set to 1, the code under which the viewer reads IEEE
floats), and FOLDER/expected.txt with one line per fact, as segyio reports it:

  file NAME
  binary INTERVAL SAMPLES FORMAT
  trace INDEX ID_CODE DELAY BYTES_213_214 BYTES_215_216
  samples INDEX VALUE...      (int16: decimal values; IEEE: the 32-bit patterns in hex)

Only what segyio reads back is reported, never the arrays handed to it: the segyio of
Debian 12 writes little-endian two-byte samples with neighbouring pairs exchanged, while
it reads them back faithfully from the bytes.
"""

import io
import os
import sys

import numpy as np
import segyio

TF = segyio.TraceField
BF = segyio.BinField


def write(path, fmt, samples, interval, traces):
    spec = segyio.spec()
    spec.samples = list(range(samples))
    spec.format = fmt
    spec.tracecount = len(traces)
    spec.endian = "little"
    with segyio.create(path, spec) as f:
        f.bin.update({BF.Interval: interval, BF.Samples: samples})
        for i, (header, data) in enumerate(traces):
            f.header[i] = header
            f.trace[i] = data


def binary_line(path):
    with segyio.open(path, "r", ignore_geometry=True, endian="little") as f:
        return "binary %d %d %d\n" % (f.bin[BF.Interval], f.bin[BF.Samples], f.bin[BF.Format])


def report_traces(out, path, hex_samples):
    with segyio.open(path, "r", ignore_geometry=True, endian="little") as f:
        for i in range(f.tracecount):
            h = f.header[i]
            out.write("trace %d %d %d %d %d\n" % (
                i, h[TF.TraceIdentificationCode], h[TF.DelayRecordingTime],
                h[TF.TraceIdentifier], h[TF.ScalarTraceHeader]))
            data = f.trace[i]
            if hex_samples:
                words = np.asarray(data, dtype="<f4").view("<u4")
                values = ["%08x" % int(w) for w in words]
            else:
                values = ["%d" % int(v) for v in data]
            out.write("samples %d %s\n" % (i, " ".join(values)))


def main():
    folder = sys.argv[1]
    rng = np.random.default_rng(20261224)
    int16_path = os.path.join(folder, "int16.sgy")
    ieee_path = os.path.join(folder, "ieee.sgy")

    n = 50
    traces = []
    for i in range(3):
        data = rng.integers(-32768, 32768, size=n).astype(np.int16)
        data[0], data[1], data[2] = -32768, 32767, 0
        header = {TF.TraceIdentificationCode: [1, 2, -1][i],
                  TF.DelayRecordingTime: [0, -100, 250][i],
                  TF.TraceIdentifier: [0, -3, 77][i],
                  TF.ScalarTraceHeader: [0, 1, -1][i]}
        traces.append((header, data))
    write(int16_path, 3, n, 4000, traces)

    n = 301
    traces = []
    for i in range(4):
        data = (rng.standard_normal(n) * 10.0 ** (i * 3 - 3)).astype(np.float32)
        data[0], data[1] = -0.0, np.float32(1e-40)
        header = {TF.TraceIdentificationCode: i,
                  TF.DelayRecordingTime: -7 * i,
                  TF.TraceIdentifier: -50 * i,
                  TF.ScalarTraceHeader: -1 if i else 0}
        traces.append((header, data))
    write(ieee_path, 5, n, 500, traces)

    # The IEEE samples are read while segyio still decodes them as IEEE floats.
    ieee_traces = io.StringIO()
    report_traces(ieee_traces, ieee_path, hex_samples=True)
    with segyio.open(ieee_path, "r+", ignore_geometry=True, endian="little") as f:
        f.bin.update({BF.Format: 1})

    with open(os.path.join(folder, "expected.txt"), "w") as out:
        out.write("file int16.sgy\n" + binary_line(int16_path))
        report_traces(out, int16_path, hex_samples=False)
        out.write("file ieee.sgy\n" + binary_line(ieee_path))
        out.write(ieee_traces.getvalue())


if __name__ == "__main__":
    main()
