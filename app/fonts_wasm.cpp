#include "fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

void useBundledFonts()
{
    // Every file the build embedded (app/CMakeLists.txt).
    const QDir embedded(QStringLiteral(":/fonts"));
    bool loaded = false;
    for (const QString &file : embedded.entryList(QDir::Files))
        loaded |= QFontDatabase::addApplicationFont(embedded.filePath(file)) >= 0;
    if (loaded)
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Qt for WebAssembly's default font is larger than the 9 points desktops
    // give the controls that name no font of their own, which the layouts
    // were made for: "Right" would be cut.
    QFont standard = QGuiApplication::font();
    standard.setPointSize(9);
    QGuiApplication::setFont(standard);
}
