#pragma once

#include <QByteArray>
#include <QString>

// A browser offers a program none of the machine's fonts. The browser build
// embeds, under :/fonts, Liberation Sans, which has the metrics of the Arial
// the layouts name (so captions are not cut), and DejaVu Sans, the font Qt
// for WebAssembly uses for everything else and falls back to for characters
// the others lack. Both are cut down to Latin-1; the page fetches the whole
// DejaVu Sans once the program runs, and it takes the cut-down copy's place
// (replaceBundledFont, which the page calls as vizmoraReplaceFont). The
// default font gets the desktops' size. On the desktops the system's own
// font configuration does all of this.
void useBundledFonts();

// Registers a whole font that the page fetched, in place of the embedded
// cut-down copy of the same file name; false if Qt cannot read it. Data
// that comes before useBundledFonts() waits for it (and is taken for
// readable until then).
bool replaceBundledFont(const QString &file, const QByteArray &data);
