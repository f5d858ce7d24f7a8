#include "webfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

namespace vz {

void useBundledFonts()
{
#ifdef VIZMORA_BUNDLED_FONTS
    const char *const files[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                 "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
    bool loaded = false;
    for (const char *file : files)
        loaded |= QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(file)) >= 0;
    if (loaded)
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Qt for WebAssembly's default font is larger than the 9 points desktops
    // give the controls that name no font of their own, which the layouts
    // were made for: "Right" would be cut.
    QFont standard = QGuiApplication::font();
    standard.setPointSize(9);
    QGuiApplication::setFont(standard);
#endif
}

} // namespace vz
