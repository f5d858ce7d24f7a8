#include "density.h"

#include <QGuiApplication>

namespace vz {

bool wantsDoubleDensity()
{
    static const bool disabled = !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
    return !disabled && qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && qGuiApp->devicePixelRatio() > 1.0;
}

} // namespace vz
