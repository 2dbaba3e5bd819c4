#!/usr/bin/python3
"""Writes the seed corpus of fuzz_seg2: small SEG-2 shots in the styles field files come in."""
import os
import struct
import sys

FORMATS = {1: "h", 2: "i", 4: "f", 5: "d"}


def strings(texts, end, order, align=1, zero=True):
    out = b""
    for text in texts:
        body = text.encode() + end
        size = 2 + len(body)
        size += (-size) % align
        out += struct.pack(order + "H", size) + body + b"\0" * (size - 2 - len(body))
    return out + (struct.pack(order + "H", 0) if zero else b"")


def shot(order="<", fmt=4, traces=3, samples=8, end=b"\0", line=b"\n", spare=0, align=1,
         lower=False, note_lines=3):
    kw = (lambda k: k.lower()) if lower else (lambda k: k)
    note = kw("NOTE") + " " + line.decode().join("LINE %d OF THE NOTES" % i for i in range(note_lines))
    head = struct.pack(order + "HHHHB", 0x3A55, 1, 4 * (traces + spare), traces, len(end))
    head += end.ljust(2, b"\0") + bytes([len(line)]) + line.ljust(2, b"\0")
    head = head.ljust(32 + 4 * (traces + spare), b"\0")
    body = strings([kw("ACQUISITION_DATE") + " 24/OCT/2026", kw("UNITS") + " METERS", note],
                   end, order, align)
    body += b"\0" * ((-len(head + body)) % 4)
    pointers, blocks = [], b""
    at = len(head) + len(body)
    for t in range(traces):
        texts = [kw("SAMPLE_INTERVAL") + " 0.000250", kw("DELAY") + " 0",
                 kw("RECEIVER_LOCATION") + " %d.00" % (2 * t), kw("SOURCE_LOCATION") + " -1.00",
                 kw("CHANNEL_NUMBER") + " %d" % (t + 1), kw("STACK") + " 2", "FIXED_GAIN 24 DB"]
        desc = strings(texts, end, order, align)
        desc += b"\0" * ((-(32 + len(desc))) % 4)
        width = struct.calcsize(FORMATS[fmt])
        data = b"".join(struct.pack(order + FORMATS[fmt], (i * 37) % 200 - 100) for i in range(samples))
        fixed = struct.pack(order + "HHIIB", 0x4422, 32 + len(desc), samples * width, samples, fmt)
        block = fixed.ljust(32, b"\0") + desc + data
        pointers.append(at)
        blocks += block
        at += len(block)
    head = bytearray(head)
    for t, p in enumerate(pointers):
        head[32 + 4 * t:36 + 4 * t] = struct.pack(order + "I", p)
    return bytes(head) + body + blocks


SEEDS = {
    "little_floats": shot(),
    "big_int32_crlf": shot(order=">", fmt=2, end=b"\0\0", line=b"\r\n", spare=5, align=4),
    "int16_lower_case": shot(fmt=1, lower=True, line=b""),
    "big_doubles": shot(order=">", fmt=5, end=b"\r", traces=2),
    "no_traces": shot(traces=0),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "seeds", "fuzz_seg2")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
