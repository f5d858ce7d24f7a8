// The yardstick for start-up time and memory: about the least a Qt program
// with a window like ours can do. An 800 x 600 JPEG in a label, four buttons
// and a line edit, nothing else; the photograph is embedded as ours is.
// With "--tick N" a precise timer repaints, every N ms, an area of the
// photograph as large as our largest frame at its place: the least CPU a Qt
// program can spend on such an animation.

#include <QApplication>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt window"));
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QHBoxLayout;
    for (const char *caption : {"Start", "Stop", "+", "-"})
        bar->addWidget(new QPushButton(QString::fromLatin1(caption)));
    bar->addWidget(new QLineEdit(QStringLiteral("50")));
    layout->addLayout(bar);
    auto *photo = new QLabel;
    photo->setPixmap(QPixmap(QStringLiteral(":/yardstick/photo.jpg")));
    layout->addWidget(photo);
    window.show();

    QTimer ticks;
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--tick")) {
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, photo,
                         [photo] { photo->update(QRect(400, 125, 219, 285)); });
        ticks.start(arguments[2].toInt());
    }
    return application.exec();
}
