#pragma once

// Which pixels of a cycle of pictures flash, by the definitions of the Web
// Content Accessibility Guidelines (WCAG 2.x), and how much of a field of
// view they fill.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <span>
#include <vector>

namespace flicker {

// The linear (not gamma-encoded) red, green and blue of an sRGB colour, 0 to 1.
struct LinearRgb
{
    double r;
    double g;
    double b;
};

LinearRgb linearRgb(QRgb colour);

// 0.2126 R + 0.7152 G + 0.0722 B of the linear components.
double relativeLuminance(QRgb colour);

// R / (R + G + B) >= 0.8 of the linear components; black is not red.
bool isSaturatedRed(QRgb colour);

// (R - G - B) x 320 of the linear components, negative values taken as 0:
// the quantity whose change makes a red transition.
double redValue(QRgb colour);

enum class FlashKind {
    General, // a change of relative luminance of 0.1 or more, the darker side below 0.8
    Red,     // a change of the red value of more than 20, to or from a saturated red
};

// Whether a pixel whose colours are `states`, shown in turn and over again
// (the last followed by the first), flashes: whether, between the peaks and
// valleys of its luminance (or red value), two transitions in a row, one up
// and one down, both count as transitions of that kind. A run of changes in
// one direction is one transition, from the valley before it to the peak
// after it.
bool flashes(std::span<const QRgb> states, FlashKind kind);

// One entry per pixel, row by row, true where the pixel flashes. The pictures
// are the states in the order shown, all of one size.
std::vector<bool> flashingPixels(std::span<const QImage> cycle, FlashKind kind);

struct FieldShare
{
    double share = 0;   // flashing pixels in the field, over the field's area
    long long pixels = 0;
    QRect field;        // where the field lies, in the picture
};

// The field of `field` pixels, placed anywhere on the picture, that holds the
// most flashing pixels. A field larger than the picture is clipped to it, its
// share still taken of its full area. Everything outside the picture is taken
// as not flashing.
FieldShare largestFieldShare(const std::vector<bool> &flashing, QSize picture, QSize field);

} // namespace flicker
