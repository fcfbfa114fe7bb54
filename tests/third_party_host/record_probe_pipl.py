#!/usr/bin/env python3
"""Writes the property list of the record probe: an RGB filter named "Record Probe".

usage: record_probe_pipl.py ARCH OUTFILE    (ARCH is x64 or x86)
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources"))
from plugin_resources import ENTRY_KEY, fourcc, pascal, prop  # noqa: E402


def pipl(arch: str) -> bytes:
    props = [
        prop("kind", fourcc("8BFM")),
        prop("name", pascal("Record Probe")),
        prop("catg", pascal("Greyloom Tests")),
        prop("vers", struct.pack("<I", 0x00040000)),
        prop(ENTRY_KEY[arch], b"ENTRYPOINT\0"),
        prop("mode", bytes([0x10, 0, 0, 0])),
        prop("enbl", b"in (PSHOP_ImageMode, RGBMode)\0"),
    ]
    return struct.pack("<hii", 1, 0, len(props)) + b"".join(props)


if __name__ == "__main__":
    Path(sys.argv[2]).write_bytes(pipl(sys.argv[1]))
