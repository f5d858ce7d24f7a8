#include "webfonts.h"

#include <QFont>
#include <QFontDatabase>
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
#endif
}

} // namespace vz
