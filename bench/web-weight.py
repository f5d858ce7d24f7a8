#!/usr/bin/python3
"""What the browser build's WebAssembly file is made of.

Reads the module's sections (code, data, names) and, given the linker's map
(wasm-ld -Map, written when the program is linked with
-Wl,-Map=FILE --profiling-funcs), tells which library or object file every
function and every piece of data came from, and sums them by part: Qt's
modules, its bundled third-party code, the C/C++ runtime, our own code, and
the data built into the program (fonts, frames, photograph, Qt's data).

Function sizes are the final ones, read from the module's code section and
named through its name section; the link map only says where each name came
from. Data sizes are the linker's, before binaryen's passes (which can only
drop runs of zero bytes from data).

Usage: web-weight.py WASM [LINK_MAP]
"""

import collections
import re
import sys

SECTION_NAMES = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory",
                 6: "global", 7: "export", 8: "start", 9: "element", 10: "code", 11: "data",
                 12: "datacount", 13: "tag"}


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, pos


def sections(data):
    assert data[:4] == b"\0asm", "not a WebAssembly module"
    pos = 8
    while pos < len(data):
        kind = data[pos]
        size, body = leb(data, pos + 1)
        name = SECTION_NAMES.get(kind, str(kind))
        if kind == 0:
            length, start = leb(data, body)
            name = "custom:" + data[start:start + length].decode()
        yield name, body, size, body + size - pos
        pos = body + size


def imported_functions(data, body):
    count, pos = leb(data, body)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            length, pos = leb(data, pos)
            pos += length
        kind = data[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(data, pos)
            functions += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 2:
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 3:
            pos += 2
        elif kind == 4:
            pos += 1
            _, pos = leb(data, pos)
    return functions


def body_sizes(data, body):
    count, pos = leb(data, body)
    sizes = []
    for _ in range(count):
        size, start = leb(data, pos)
        sizes.append(start + size - pos)
        pos = start + size
    return sizes


def function_names(data, body, size):
    length, pos = leb(data, body)
    pos += length
    end = body + size
    names = {}
    while pos < end:
        kind = data[pos]
        length, start = leb(data, pos + 1)
        if kind == 1:
            count, p = leb(data, start)
            for _ in range(count):
                index, p = leb(data, p)
                length2, p = leb(data, p)
                names[index] = data[p:p + length2].decode(errors="replace")
                p += length2
        pos = start + length
    return names


QT_RESOURCES = {
    "qrc_wasmfonts": "Qt's data: fonts of the wasm platform (DejaVu Sans, Sans Mono)",
    "qrc_wasmwindow": "Qt's data: pictures of the wasm window decorations",
    "qrc_qstyle": "Qt's data: style pictures",
    "qrc_qmessagebox": "Qt's data: message box icons",
    "qrc_qpdf": "Qt's data: PDF writer's files",
    "qrc_gui_shaders": "Qt's data: shaders",
    "qrc_example_icons": "Qt's data: example icons",
}


# Where a linked object came from, by the path the map gives for it.
def origin(path):
    path = path.strip()
    for stem, name in QT_RESOURCES.items():
        if stem in path:
            return name
    library = re.search(r"lib(Qt6\w+|qwasm|qjpeg)\.a", path)
    if library:
        name = library.group(1)
        return {"qwasm": "Qt6 wasm platform plugin", "qjpeg": "Qt6 JPEG plugin"}.get(name, name)
    if "/web-qt/" in path:
        return "Qt6 plugin registration"
    if "qrc_bundledfonts" in path:
        return "our data: fonts (Liberation Sans, 4 faces)"
    if "embeddedframes_data" in path:
        return "our data: frames (PNG, both densities)"
    if "qrc_pictures2x" in path:
        return "our data: photograph and icon, double density"
    if "qrc_pictures" in path:
        return "our data: photograph and icon"
    if path.startswith(("toolkit/", "forms/", "assets/", "app/", "/src/")) or "libvizmora" in path:
        return "our code"
    if "libz.a" in path:
        return "zlib"
    if path.startswith("<internal>"):
        return "made by the linker"
    return "emscripten's runtime (libc, libc++, embind ...)"


def read_map(path):
    """Function names to origins, and the data pieces with their origins."""
    functions = {}
    data = []
    section = segment = None
    current = None
    line_re = re.compile(r"^\s*([0-9a-fA-F-]+)\s+([0-9a-fA-F]+)\s+([0-9a-fA-F]+) (.*)$")
    with open(path, errors="replace") as lines:
        next(lines)
        for line in lines:
            match = line_re.match(line)
            if not match:
                continue
            _, _, size, rest = match.groups()
            size = int(size, 16)
            depth = len(rest) - len(rest.lstrip(" "))
            text = rest.strip()
            if depth == 0 and not text.startswith("."):
                section, segment, current = text.split()[0], None, None
            elif depth == 0:
                segment = text  # an output data segment: .rodata, .data, .bss
            elif section == "CODE":
                # An input line (object:(section)), then the linker's name of
                # the function, which the name section uses too, deeper.
                if depth <= 8:
                    current = origin(text.rsplit(":(", 1)[0])
                elif current:
                    functions.setdefault(text, current)
                    current = None
            elif section == "DATA" and segment != ".bss" and depth <= 8:
                data.append((origin(text.rsplit(":(", 1)[0]), size, text))
    return functions, data


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.split("Usage: ")[1], file=sys.stderr)
        return 2
    data = open(argv[1], "rb").read()
    print(f"{argv[1]}: {len(data):,} bytes")
    parts = list(sections(data))
    imports = 0
    sizes = []
    names = {}
    for name, body, size, _ in parts:
        if name == "import":
            imports = imported_functions(data, body)
        elif name == "code":
            sizes = body_sizes(data, body)
        elif name == "custom:name":
            names = function_names(data, body, size)
    print("\nSections (bytes, headers included):")
    for name, _, _, total in sorted(parts, key=lambda p: -p[3]):
        print(f"  {name:24} {total:>12,}")

    if len(argv) == 3:
        functions, pieces = read_map(argv[2])
        code = collections.Counter()
        unnamed = 0
        for index, size in enumerate(sizes):
            name = names.get(imports + index)
            if name is None:
                unnamed += size
                continue
            group = functions.get(name, "unattributed (made by the linker or binaryen)")
            if "data:" in group:
                group = "registration of the resources above"
            code[group] += size
        if unnamed:
            code["functions without a name"] += unnamed
        print(f"\nCode by origin (function bodies as in this module, {sum(sizes):,} bytes):")
        for group, size in code.most_common():
            print(f"  {group:52} {size:>12,}")
        stored = collections.Counter()
        for group, size, _ in pieces:
            stored[group] += size
        print(f"\nData by origin (linker's figures, {sum(stored.values()):,} bytes):")
        for group, size in stored.most_common():
            print(f"  {group:52} {size:>12,}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
