#pragma once

// How well what a window shows stands out: the pixels of a control's text
// against what lies behind them, and the ring and dot of a radio button, as
// contrast ratios of their relative luminance (1:1 to 21:1).

#include "toolkit/spinedit.h"

#include <QAbstractButton>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

inline QString textOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (auto *spin = qobject_cast<vz::TSpinEdit *>(widget))
        return spin->Text();
    return {};
}

inline void setTextOf(QWidget *widget, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(widget))
        box->setTitle(text);
    else if (auto *spin = qobject_cast<vz::TSpinEdit *>(widget))
        spin->setText(text);
}

// A control's area as its window shows it, over what lies beneath it.
inline QImage shownArea(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

// The pixels of a control's text, each with what lies behind it: the control
// drawn as it is and drawn with as many spaces in place of its text.
struct TextPixels
{
    QList<QRgb> shown;
    QList<QRgb> behind;
};

inline TextPixels textPixels(QWidget *widget)
{
    const QString text = textOf(widget);
    const QImage shown = shownArea(widget);
    setTextOf(widget, QString(text.size(), QLatin1Char(' ')));
    const QImage behind = shownArea(widget);
    setTextOf(widget, text);
    TextPixels pixels;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != behind.pixel(x, y)) {
                pixels.shown << shown.pixel(x, y);
                pixels.behind << behind.pixel(x, y);
            }
        }
    }
    return pixels;
}

inline double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text's full colour: the text pixel that stands out most from what is
// behind it (the others are blended with the background at the glyphs' edges).
inline int strongestPixel(const TextPixels &pixels)
{
    int strongest = -1;
    double best = 0;
    for (int i = 0; i < pixels.shown.size(); ++i) {
        const double c = contrast(pixels.shown[i], pixels.behind[i]);
        if (c > best) {
            best = c;
            strongest = i;
        }
    }
    return strongest;
}

// A radio button's indicator as shown: its darkest pixel, which is the ring's
// (or the dot's) colour, and the pixel at its centre, which is the dot's when
// the button is checked and the inside's when it is not. Where the style
// gives no indicator the darkest pixel stays white.
struct IndicatorPixels
{
    QRgb darkest;
    QRgb centre;
};

inline IndicatorPixels indicatorPixels(QRadioButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    const QImage shown = shownArea(button);
    IndicatorPixels pixels{qRgb(255, 255, 255), shown.pixel(indicator.center())};
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            if (luminance(shown.pixel(x, y)) < luminance(pixels.darkest))
                pixels.darkest = shown.pixel(x, y);
        }
    }
    return pixels;
}

// What keeps a radio button's indicator from standing out on the white bar,
// or an empty text when nothing does. It stands out with a ring at least 3:1
// against the white, and inside it a dot at least 3:1 when the button is
// checked, nothing when it is not.
inline QString indicatorProblem(QRadioButton *button)
{
    const QRgb white = qRgb(255, 255, 255);
    const auto [darkest, centre] = indicatorPixels(button);
    const QString what = button->objectName() + (button->isChecked() ? " checked" : "");
    if (contrast(darkest, white) < 3.0)
        return QStringLiteral("%1: the indicator's ring %2 is %3:1 on white")
            .arg(what, QColor(darkest).name())
            .arg(contrast(darkest, white), 0, 'f', 2);
    if (button->isChecked() && contrast(centre, white) < 3.0)
        return what + ": the dot is " + QColor(centre).name();
    if (!button->isChecked() && contrast(centre, white) >= 1.5)
        return what + ": the inside is " + QColor(centre).name();
    return {};
}

// The texts on the white bar, each of which must stand out at least 4.5:1
// from what lies behind it, and, where lightGround says, that ground must be
// light too: the bar itself, or a button or field drawn as on a light bar.
// The stage label (Label1) is left out, its colours being its own, and so
// are disabled controls, dimmed on purpose: each counts in the state where
// it is enabled. Gives the names of the texts checked and what keeps any of
// them from standing out.
struct BarTexts
{
    QStringList checked;
    QStringList problems;
};

inline BarTexts barTexts(QWidget *bar, bool lightGround)
{
    const QRgb white = qRgb(255, 255, 255);
    BarTexts texts;
    for (QWidget *item : bar->findChildren<QWidget *>()) {
        if (item->objectName() == QLatin1String("Label1") || textOf(item).isEmpty()
            || !item->isEnabled() || item->width() == 0)
            continue;
        texts.checked << item->objectName();
        const TextPixels pixels = textPixels(item);
        const int ink = strongestPixel(pixels);
        if (ink < 0) {
            texts.problems << item->objectName() + " shows no text";
            continue;
        }
        const QRgb shown = pixels.shown[ink];
        const QRgb behind = pixels.behind[ink];
        const QString what = QStringLiteral("%1: %2 on %3")
                                 .arg(item->objectName(), QColor(shown).name(), QColor(behind).name());
        const double ratio = contrast(shown, behind);
        if (ratio < 4.5)
            texts.problems << what + QStringLiteral(" is %1:1").arg(ratio, 0, 'f', 2);
        if (lightGround && contrast(behind, white) >= 1.5)
            texts.problems << what + QStringLiteral(", a dark ground on the white bar");
    }
    return texts;
}

// The texts on the top bar of the main window `window`, idle or once
// started: each stands out as barTexts() asks. Six texts idle; five once
// started, Start being disabled then.
inline void verifyTopBarTexts(QWidget *window, bool running, bool lightGround)
{
    auto *start = window->findChild<QWidget *>(QStringLiteral("BitBtn1"));
    auto *bar = window->findChild<QWidget *>(QStringLiteral("GroupBox1"));
    QVERIFY(start && bar);
    if (running)
        QTest::mouseClick(start, Qt::LeftButton);
    const BarTexts texts = barTexts(bar, lightGround);
    QVERIFY2(texts.problems.isEmpty(), qPrintable(texts.problems.join(QStringLiteral("; "))));
    QCOMPARE(texts.checked.size(), running ? 5 : 6);
}

// The side indicators of the main window `window`, with Right chosen by a
// click or Left as at start: each stands out as indicatorProblem() asks.
inline void verifySideIndicators(QWidget *window, bool right)
{
    auto *left = window->findChild<QRadioButton *>(QStringLiteral("RadioButton1"));
    auto *rightButton = window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"));
    QVERIFY(left && rightButton);
    if (right)
        QTest::mouseClick(rightButton, Qt::LeftButton);
    QCOMPARE(rightButton->isChecked(), right);

    for (QRadioButton *button : {left, rightButton}) {
        const QString problem = indicatorProblem(button);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}
