#include "fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QRawFont>
#include <QString>

#include <emscripten/bind.h>

#include <algorithm>
#include <string>

namespace {

struct BundledFont
{
    int id;
    QString family;
    QString style;
};

// The embedded fonts still registered, and whole fonts that arrived before
// they were.
QList<BundledFont> bundled;
QList<QByteArray> early;
bool ready = false;

// Family and style as the font's own tables name them.
bool describe(const QByteArray &data, QString *family, QString *style)
{
    const QRawFont raw(data, 12);
    if (!raw.isValid())
        return false;
    *family = raw.familyName();
    *style = raw.styleName();
    return true;
}

bool replace(const QByteArray &data)
{
    QString family, style;
    if (!describe(data, &family, &style))
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    bundled.removeIf([&](const BundledFont &font) {
        const bool same = font.family == family && font.style == style;
        if (same)
            QFontDatabase::removeApplicationFont(font.id);
        return same;
    });
    return true;
}

// The page hands over the fetched file's bytes (a Uint8Array arrives as a
// std::string).
bool replaceFromPage(const std::string &bytes)
{
    return replaceBundledFont(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

void useBundledFonts()
{
    // Every file the build embedded (app/CMakeLists.txt).
    const QDir embedded(QStringLiteral(":/fonts"));
    for (const QString &file : embedded.entryList(QDir::Files)) {
        QFile source(embedded.filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = source.readAll();
        BundledFont font{QFontDatabase::addApplicationFontFromData(data), {}, {}};
        if (font.id >= 0 && describe(data, &font.family, &font.style))
            bundled.append(font);
    }
    const auto isLiberation = [](const BundledFont &font) { return font.family == u"Liberation Sans"; };
    if (std::any_of(bundled.cbegin(), bundled.cend(), isLiberation))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Qt for WebAssembly's default font is larger than the 9 points desktops
    // give the controls that name no font of their own, which the layouts
    // were made for: "Right" would be cut.
    QFont standard = QGuiApplication::font();
    standard.setPointSize(9);
    QGuiApplication::setFont(standard);

    ready = true;
    for (const QByteArray &data : std::as_const(early))
        replace(data);
    early.clear();
}

bool replaceBundledFont(const QByteArray &data)
{
    if (ready)
        return replace(data);
    // Qt reads fonts only once the application exists.
    early.append(data);
    return true;
}

EMSCRIPTEN_BINDINGS(vizmora_fonts)
{
    emscripten::function("vizmoraReplaceFont", &replaceFromPage);
}
