// The speed field's reading of a text: for any text, in the user's locale or
// one of a few with other digits and separators, the result is a value
// within the limits or nothing, and a plain whole number reads as itself.

#include "toolkit/spinedit.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

const QLocale &localeFor(uint8_t choice)
{
    static const std::array<QLocale, 6> locales = {
        QLocale(),                        // the user's
        QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),   // decimal comma
        QLocale(QLocale::Arabic, QLocale::Egypt),     // Arabic-Indic digits and separator
        QLocale(QLocale::Persian, QLocale::Iran),
        QLocale(QLocale::French, QLocale::Switzerland),
    };
    return locales[choice % locales.size()];
}

// A sign and at most nine ASCII digits, nothing else: the one kind of text
// whose value is plain to see.
bool isPlainWholeNumber(const QString &text)
{
    qsizetype start = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-');
    const qsizetype digits = text.size() - start;
    return digits > 0 && digits <= 9
        && std::all_of(text.begin() + start, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Three bytes choose the limits and the locale; the rest is UTF-16 as
    // it comes, lone surrogates and all.
    if (size < 3)
        return 0;
    const int first = 1 + data[0] * 4;
    const int second = 1 + data[1] * 4;
    const int min = std::min(first, second);
    const int max = std::max(first, second);
    const QLocale &locale = localeFor(data[2]);
    data += 3;
    size -= 3;
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);

    for (const auto &[low, high] : {std::pair(1, 999), std::pair(min, max)}) {
        const std::optional<int> value = vz::TSpinEdit::valueOfText(text, low, high, locale);
        if (value && (*value < low || *value > high))
            std::abort();
        if (isPlainWholeNumber(text) && value != std::clamp(text.toInt(), low, high))
            std::abort();
    }
    return 0;
}
