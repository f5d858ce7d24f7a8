#include "accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace vz {

namespace {

class AccessiblePicture : public QAccessibleWidget
{
public:
    AccessiblePicture(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A picture offers nothing to operate. A paint box is disabled only
        // so that the mouse passes through it; read as "unavailable" it would
        // suggest that the animation is missing.
        state.disabled = false;
        return state;
    }
};

QAccessibleInterface *accessibleWidget(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("vz::TPaintBox"))
        return new AccessiblePicture(widget, QAccessible::Animation);
    if (className == QLatin1String("vz::TImage"))
        return new AccessiblePicture(widget, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void registerAccessibleWidgets()
{
    static const bool registered = [] {
        QAccessible::installFactory(accessibleWidget);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace vz
