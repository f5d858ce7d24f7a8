#!/usr/bin/python3
"""Cuts the fonts the browser build embeds down to Latin-1, after checking
that every text the program can show in them lies within it.

The captions the program sets are built with QString::fromLatin1, so they
cannot leave Latin-1; the texts of the .ui files and the sources are checked
here, character by character, and the build stops if one does not fit. What
a person types goes through Qt's font merging: a character missing here is
drawn from the whole DejaVu Sans, which the page fetches once the program
runs and which then takes the place of its cut-down copy.

Everything else in the fonts is kept (hinting, every layout feature, every
name), so the characters that stay are drawn exactly as before.

Usage: subsetfonts.py OUTPUT_FOLDER FONT... --texts FILE...
"""

import logging
import os
import sys

from fontTools import subset

# Latin-1's printable characters; the no-break space and soft hyphen included.
CODEPOINTS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))


def characters_outside(files):
    allowed = set(CODEPOINTS) | {0x09, 0x0A, 0x0D}
    found = []
    for name in files:
        with open(name, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                for character in line:
                    if ord(character) not in allowed and ord(character) > 0x7F:
                        found.append(f"{name}:{number}: U+{ord(character):04X} {character!r}")
    return found


def main(argv):
    if "--texts" not in argv or len(argv) < 4:
        print(__doc__.split("Usage: ")[1], file=sys.stderr)
        return 2
    split = argv.index("--texts")
    output, fonts, texts = argv[1], argv[2:split], argv[split + 1:]

    outside = characters_outside(texts)
    if outside:
        print("subsetfonts: texts with characters the embedded fonts will not have:", file=sys.stderr)
        print("\n".join(outside), file=sys.stderr)
        return 1

    # The one table it drops, a font tool's time stamp, is said on every run.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.hinting = True
    options.legacy_kern = True
    options.glyph_names = False
    # The OS/2 table's ranges stay as they were: Qt reads them to decide
    # which writing systems the family has.
    options.prune_unicode_ranges = False
    options.prune_codepage_ranges = False

    os.makedirs(output, exist_ok=True)
    for font_file in fonts:
        font = subset.load_font(font_file, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=CODEPOINTS)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(output, os.path.basename(font_file)), options)
        font.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
