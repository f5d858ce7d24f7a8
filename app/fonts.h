#pragma once

// A browser offers a program none of the machine's fonts, and Qt for
// WebAssembly brings only DejaVu Sans, wider than the Arial the layouts
// name, so captions would be cut. The browser build embeds Liberation Sans,
// which has Arial's metrics, under :/fonts and lets it stand in for Arial;
// the default font gets the desktops' size. On the desktops the system's own
// font configuration does the same.
void useBundledFonts();
