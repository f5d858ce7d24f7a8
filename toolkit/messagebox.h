#pragma once

#include <QMessageBox>
#include <QString>

namespace vz {

// Shows a box with one OK button, modal to the active window. How long the
// caller waits differs by platform (messagebox_<platform>.cpp).
void openMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text);

} // namespace vz
