#!/usr/bin/env python3
"""Writes pattern.icf, the expected save of the test pattern image, straight from the file
format (header, comment, map revision, CR LF data lines of 16 bytes for 0x0000-0x3F0F),
independently of the program's writer. Byte a of the pattern image is (a * 37 + (a >> 8)) & 0xFF.
"""
lines = ["33380001", "#Comment=PATTERN 1", "#MapRev=1"]
for block in range(0x0000, 0x3F10, 16):
    data = "".join("%02X" % ((a * 37 + (a >> 8)) & 0xFF) for a in range(block, block + 16))
    lines.append("%04X%02X%s" % (block, 16, data))
with open("pattern.icf", "wb") as out:
    out.write("".join(line + "\r\n" for line in lines).encode("ascii"))
