"""Versions of the built site for the tests of loading and updates: the
names of a site's program files, and a second release made from the first
as the build makes one, with a program of other bytes (its files renamed
after their new content, the page and the worker written again by
packaging/web/SiteVersion.cmake)."""

import os
import re
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "..", "packaging", "web")
HASHED = re.compile(r"^vizmora-simulator\.[0-9a-f]{16}\.(js|wasm)$")


def page_setting(site, name):
    """A data attribute of the page's loader script: program, wasm, version..."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        html = page.read()
    found = re.search(r'<script src="loader.js"[^>]*\bdata-%s="([^"]*)"' % re.escape(name), html, re.S)
    if not found:
        raise ValueError(f"{site}/index.html: the loader has no data-{name}")
    return found.group(1)


def program_files(site):
    """The program's .js and .wasm, as the page names them."""
    return page_setting(site, "program"), page_setting(site, "wasm")


def wasm_variant(data, tag):
    """The same module with a custom section added: other bytes, the same
    program."""
    payload = tag.encode()
    name = b"vizmora-test"
    content = bytes([len(name)]) + name + payload
    size, leb = len(content), b""
    while True:
        byte, size = size & 0x7F, size >> 7
        leb += bytes([byte | (0x80 if size else 0)])
        if not size:
            break
    return data + b"\x00" + leb + content


def make_release(site, into, tag):
    """A copy of site as the next release: its program's bytes changed
    (tagged), every file named and listed anew. Without compressed copies,
    which would be served in place of the changed files."""
    shutil.copytree(site, into)
    for folder, _, files in os.walk(into):
        for name in files:
            if name.endswith((".br", ".gz")):
                os.remove(os.path.join(folder, name))
    program, wasm = program_files(into)
    with open(os.path.join(into, wasm), "rb") as source:
        data = source.read()
    os.remove(os.path.join(into, wasm))
    with open(os.path.join(into, "vizmora-simulator.wasm"), "wb") as target:
        target.write(wasm_variant(data, tag))
    with open(os.path.join(into, program), "rb") as source:
        data = source.read()
    os.remove(os.path.join(into, program))
    with open(os.path.join(into, "vizmora-simulator.js"), "wb") as target:
        target.write(data + f"\n// {tag}\n".encode())
    with open(os.path.join(into, "loader.js"), "a", encoding="utf-8") as loader:
        loader.write(f"// {tag}\n")
    description = re.search(r'<meta name="description" content="([^"]*?) Shows,',
                            open(os.path.join(site, "index.html"), encoding="utf-8").read()).group(1)
    subprocess.run(["cmake", f"-DSITE_DIR={into}", f"-DTEMPLATE_DIR={TEMPLATES}",
                    f"-DPROJECT_VERSION={tag}", f"-DPROJECT_DESCRIPTION={description}",
                    "-DVIZMORA_WEB_JS=vizmora-simulator.js", "-DVIZMORA_WEB_WASM=vizmora-simulator.wasm",
                    "-DVIZMORA_WEB_ENTRY=" + page_setting(site, "entry"),
                    "-P", os.path.join(TEMPLATES, "SiteVersion.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    return into
