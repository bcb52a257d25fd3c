#!/usr/bin/env python3
"""The resources klokkavard.exe carries: an icon group with every size Windows asks for, the
version information of the project's version, and a manifest that runs the program as the
user who starts it, aware of each monitor's scale, on Windows 7 to 11.

Usage: exe_resources_test.py KLOKKAVARD.EXE VERSION
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = {16, 24, 32, 48, 64, 128, 256}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10, 11
}


def resources(pe):
    """{type: {id: bytes}} of the PE file's resource directory (first language of each)."""
    header = struct.unpack_from("<I", pe, 0x3C)[0]
    if pe[header:header + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", pe, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", pe, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", pe, directories + 2 * 8)
    if not rsrc_size:
        return {}
    table = optional + optional_size
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from("<8xIIII", pe, table + 40 * i)
        if rva <= rsrc_rva < rva + max(size, raw_size):
            base = raw + rsrc_rva - rva
            delta = rva - raw
            break
    else:
        sys.exit("no section holds the resource directory")

    def entries(offset):
        named, ids = struct.unpack_from("<12xHH", pe, base + offset)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", pe, base + offset + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, kind_dir in entries(0):
        for ident, ident_dir in entries(kind_dir & 0x7FFFFFFF):
            _, leaf = next(entries(ident_dir & 0x7FFFFFFF))
            data_rva, data_size = struct.unpack_from("<II", pe, base + leaf)
            start = data_rva - delta
            found.setdefault(kind, {})[ident] = pe[start:start + data_size]
    return found


def check(name, ok, detail):
    print(("PASS: " if ok else "FAIL: ") + name + ("" if ok else ": " + detail))
    return ok


def main():
    exe, version = sys.argv[1], sys.argv[2]
    with open(exe, "rb") as file:
        found = resources(file.read())
    results = []

    groups = list(found.get(RT_GROUP_ICON, {}).values())
    sizes = set()
    if groups:
        count = struct.unpack_from("<4xH", groups[0])[0]
        for i in range(count):
            width, height, _, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", groups[0], 6 + 14 * i)
            if ident in found.get(RT_ICON, {}) and width == height:
                sizes.add(width or 256)
    results.append(check("the icon group holds every size", sizes >= ICON_SIZES,
                         f"sizes {sorted(sizes)} of {sorted(ICON_SIZES)}"))

    info = b"".join(found.get(RT_VERSION, {}).values())
    fixed = info.find(struct.pack("<I", 0xFEEF04BD))
    numbers = struct.unpack_from("<8xIIII", info, fixed) if fixed >= 0 else ()
    shown = [".".join(str(n) for word in numbers[i:i + 2] for n in (word >> 16, word & 0xFFFF))
             for i in (0, 2)] if numbers else []
    wanted = ".".join((version.split(".") + ["0"] * 4)[:4])
    results.append(check("the file and product version numbers", shown == [wanted, wanted],
                         f"{shown}, expected {wanted} twice"))
    for key in ("FileVersion", "ProductVersion"):
        text = (key + "\0").encode("utf-16-le")
        at = info.find(text)
        value = ""
        if at >= 0:
            start = at + len(text)
            start += start % 4  # values start on a four-byte boundary
            value = info[start:].decode("utf-16-le", "replace").split("\0")[0]
        results.append(check(f"{key} is the project's version", value == version,
                             f"'{value}', expected '{version}'"))

    manifest = b"".join(found.get(RT_MANIFEST, {}).values()).decode("utf-8", "replace")
    results.append(check("the manifest runs the program as whoever starts it",
                         'level="asInvoker"' in manifest, "no asInvoker"))
    results.append(check("the manifest asks for each monitor's scale",
                         ">PerMonitorV2<" in manifest and ">true/pm<" in manifest,
                         "no PerMonitorV2 with true/pm before it"))
    listed = {os for os in SUPPORTED_OS if os in manifest}
    results.append(check("the manifest names Windows 7 to 11", listed == SUPPORTED_OS,
                         f"{len(listed)} of {len(SUPPORTED_OS)}"))
    print(f"{results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
