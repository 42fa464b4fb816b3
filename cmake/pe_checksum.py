"""Writes the PE header checksum of each exe named on the command line, as Windows' own
CheckSumMappedFile computes it. A linker that leaves it zero makes an exe whose signed copy, with
its signature removed again (osslsigncode remove-signature sets the checksum), differs from the
exe built: with the checksum in place the two are the same bytes."""
import struct
import sys


def checksum_offset(data):
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    return pe + 4 + 20 + 64  # signature, file header, then CheckSum in the optional header


def pe_checksum(data, offset):
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
    # The checksum field itself counts as zero.
    total -= sum(struct.unpack_from("<HH", data, offset))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def main(paths):
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        offset = checksum_offset(data)
        value = pe_checksum(data, offset)
        with open(path, "r+b") as f:
            f.seek(offset)
            f.write(struct.pack("<I", value))


if __name__ == "__main__":
    main(sys.argv[1:])
