#include "messagebox.h"

#include <QApplication>

namespace vz {

// Until the box is dismissed.
void openMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace vz
