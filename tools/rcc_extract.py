#!/usr/bin/env python3
"""Lists or extracts files from a compiled Qt resource file (.rcc).

GCompris ships its sounds inside .rcc archives; this reads the plain binary layout
(format versions 1 to 3) so that no Qt tool is needed.

  rcc_extract.py ARCHIVE            list the paths inside
  rcc_extract.py ARCHIVE PATH OUT   write the file at PATH to OUT
"""
import struct
import sys
import zlib

FLAG_COMPRESSED = 1
FLAG_DIRECTORY = 2
FLAG_COMPRESSED_ZSTD = 4


def read_tree(blob):
    magic, version, tree, data, names = struct.unpack(">4sIIII", blob[:20])
    if magic != b"qres":
        raise ValueError("not a Qt resource file")
    node_size = 14 if version == 1 else 22

    def name_at(offset):
        length = struct.unpack(">H", blob[names + offset : names + offset + 2])[0]
        start = names + offset + 6
        return blob[start : start + 2 * length].decode("utf-16-be")

    files = {}

    def walk(index, prefix):
        node = tree + index * node_size
        name_offset, flags = struct.unpack(">IH", blob[node : node + 6])
        name = "" if index == 0 else name_at(name_offset)
        path = f"{prefix}/{name}" if index else ""
        if flags & FLAG_DIRECTORY:
            count, first = struct.unpack(">II", blob[node + 6 : node + 14])
            for child in range(first, first + count):
                walk(child, path)
        else:
            offset = struct.unpack(">I", blob[node + 10 : node + 14])[0]
            files[path] = (data + offset, flags)

    walk(0, "")
    return files


def file_bytes(blob, entry):
    position, flags = entry
    size = struct.unpack(">I", blob[position : position + 4])[0]
    payload = blob[position + 4 : position + 4 + size]
    if flags & FLAG_COMPRESSED_ZSTD:
        raise ValueError("zstd-compressed entries are not supported")
    if flags & FLAG_COMPRESSED:
        return zlib.decompress(payload[4:])
    return payload


def main(argv):
    with open(argv[1], "rb") as archive:
        blob = archive.read()
    files = read_tree(blob)
    if len(argv) == 2:
        print("\n".join(sorted(files)))
        return 0
    with open(argv[3], "wb") as out:
        out.write(file_bytes(blob, files[argv[2]]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
