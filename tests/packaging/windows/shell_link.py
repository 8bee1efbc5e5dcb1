#!/usr/bin/env python3
"""Prints a Windows shell link's (.lnk, MS-SHLLINK) target and arguments,
one a line: the target from its LinkInfo's local base path, the arguments
from its string data."""
import struct
import sys


def read(path):
    data = open(path, "rb").read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise SystemExit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x2:  # HasLinkInfo
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    strings = {}
    # Name, relative path, working folder, arguments, icon, in this order.
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            if flags & 0x80:  # IsUnicode
                strings[bit] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le")
                at += 2 + 2 * count
            else:
                strings[bit] = data[at + 2:at + 2 + count].decode("latin-1")
                at += 2 + count
    return target, strings.get(0x20, "")


if __name__ == "__main__":
    target, arguments = read(sys.argv[1])
    print(target)
    print(arguments)
