#include "fonts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <emscripten/bind.h>

#include <string>
#include <utility>

namespace {

// The embedded fonts still registered, by file name, and whole fonts that
// arrived before they were.
QHash<QString, int> bundled;
QList<std::pair<QString, QByteArray>> early;
bool ready = false;

// Text laid out before a whole font came keeps the glyphs it was shaped
// with, boxes for the characters the cut-down copy lacked, until it is laid
// out again: every widget is told that its font has changed, which lays out
// the texts anew and leaves sizes as they were.
void layOutTextsAgain()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &change);
    }
}

bool replace(const QString &file, const QByteArray &data)
{
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    if (bundled.contains(file))
        QFontDatabase::removeApplicationFont(bundled.take(file));
    layOutTextsAgain();
    return true;
}

// The page hands over the fetched file's name and bytes (a Uint8Array
// arrives as a std::string).
bool replaceFromPage(const std::string &file, const std::string &bytes)
{
    return replaceBundledFont(QString::fromStdString(file),
                              QByteArray(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

void useBundledFonts()
{
    // Every file the build embedded (app/CMakeLists.txt).
    const QDir embedded(QStringLiteral(":/fonts"));
    for (const QString &file : embedded.entryList(QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(embedded.filePath(file));
        if (id >= 0)
            bundled.insert(file, id);
    }
    if (!bundled.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Qt for WebAssembly's default font is larger than the 9 points desktops
    // give the controls that name no font of their own, which the layouts
    // were made for: "Right" would be cut.
    QFont standard = QGuiApplication::font();
    standard.setPointSize(9);
    QGuiApplication::setFont(standard);

    ready = true;
    for (const auto &[file, data] : std::as_const(early))
        replace(file, data);
    early.clear();
}

bool replaceBundledFont(const QString &file, const QByteArray &data)
{
    if (ready)
        return replace(file, data);
    // Qt reads fonts only once the application exists.
    early.append({file, data});
    return true;
}

EMSCRIPTEN_BINDINGS(vizmora_fonts)
{
    emscripten::function("vizmoraReplaceFont", &replaceFromPage);
}
