#include "messagebox.h"

#include <QApplication>

namespace vz {

// A browser page cannot wait inside a handler for the box to be dismissed:
// the box is modal to its window and the handler returns.
void openMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace vz
