"""Prints Python's own decoding of code page 037: one line per byte, "BYTE CODEPOINT"."""

for byte in range(256):
    print(byte, ord(bytes([byte]).decode("cp037")))
