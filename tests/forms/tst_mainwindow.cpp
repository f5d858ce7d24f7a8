// The main window as it is laid out: every control's place, texts, fonts and
// colours, the menus, and how the window behaves when it is resized.

#include "Unit1.h"

#include "toolkit/application.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/paintbox.h"
#include "toolkit/spinedit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

namespace {

// Our group boxes keep a caption row above their client area; places inside
// them are given in client coordinates.
constexpr QPoint kClientOrigin(2, 23);

QString textOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (auto *spin = qobject_cast<vz::TSpinEdit *>(widget))
        return spin->Text();
    return {};
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AuraLevel = 0;
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void window()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Vizmora Simulator"));
        QCOMPARE(form->size(), QSize(800, 600));
        QCOMPARE(form->minimumSize(), QSize(800, 600));
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->windowIcon().availableSizes().value(0), QSize(144, 144));
        // The menu bar lies inside the window and takes 25 pixels; the rest
        // is the 800 x 575 client area.
        QCOMPARE(form->menuBar()->height(), 25);
        QCOMPARE(form->centralWidget()->size(), QSize(800, 575));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place"); // in the parent's client area
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("photograph") << "Image1" << QRect(0, 120, 800, 410) << "" << "" << true;
        QTest::newRow("paint box")
            << "PaintBox1" << QRect(0, 120, 800, 410) << ""
            << "The Beach in Tel Aviv, Israel, 2015, when suddenly Vizmora appear in my vision! "
               "Start simulation."
            << false;
        QTest::newRow("top bar") << "GroupBox1" << QRect(0, 0, 800, 120) << "" << "" << true;
        QTest::newRow("credit bar") << "Panel1" << QRect(0, 530, 800, 45)
                                    << "Made by the Vizmora Simulator team, for everyone who never saw an aura"
                                    << "" << true;
        QTest::newRow("duration frame")
            << "GroupBox3" << QRect(664, 8, 104, 56) << "Duration(ms)" << "" << true;
        QTest::newRow("grow") << "SpeedButton1" << QRect(412, 17, 39, 38) << "+" << "Increase Aura"
                              << false;
        QTest::newRow("shrink") << "SpeedButton2" << QRect(476, 17, 39, 38) << "-"
                                << "Decrease Aura" << false;
        QTest::newRow("start") << "BitBtn1" << QRect(36, 17, 142, 38) << "Start Simulation" << ""
                               << true;
        QTest::newRow("stop") << "BitBtn2" << QRect(220, 17, 136, 38) << "Stop Simulation" << ""
                              << false;
        QTest::newRow("speed") << "SpinEdit1" << QRect(675, 27, 80, 28) << "50" << "Aura Speed"
                               << true;
        QTest::newRow("stage label") << "Label1" << QRect(276, 63, 248, 21)
                                     << "Vizmora Time=0 minutes." << "" << true;
        QTest::newRow("side frame") << "GroupBox2" << QRect(528, 8, 128, 56) << "Aura" << ""
                                    << true;
        QTest::newRow("left") << "RadioButton1" << QRect(8, 0, 49, 24) << "Left" << "" << true;
        QTest::newRow("right") << "RadioButton2" << QRect(64, 0, 59, 24) << "Right" << "" << true;
        QTest::newRow("hidden label") << "Label2" << QRect(755, 27, 0, 20) << "sp" << "" << true;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);

        auto *widget = form->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QRect actual = widget->geometry();
        if (qobject_cast<QGroupBox *>(widget->parentWidget()))
            actual.translate(-kClientOrigin);
        else
            actual.translate(widget->parentWidget()->mapTo(form->centralWidget(), QPoint()));
        QCOMPARE(actual, place);
        QCOMPARE(textOf(widget), text);
        QCOMPARE(widget->toolTip(), hint);
        QCOMPARE(widget->isEnabled(), enabled);
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour");

        QTest::newRow("grow") << "SpeedButton1" << 20 << true << false << QColor(0, 0, 0);
        QTest::newRow("shrink") << "SpeedButton2" << 20 << true << false << QColor(0, 0, 0);
        QTest::newRow("start") << "BitBtn1" << 18 << false << true << QColor(128, 0, 0);
        QTest::newRow("stop") << "BitBtn2" << 18 << false << true << QColor(0, 128, 0);
        QTest::newRow("stage label") << "Label1" << 18 << false << false << QColor(255, 255, 255);
        QTest::newRow("credit bar") << "Panel1" << 18 << true << true << QColor(0, 0, 128);
    }

    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);

        auto *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget);
        widget->ensurePolished();
        const QFont font = widget->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(widget->palette().color(widget->foregroundRole()), colour);
    }

    void colours()
    {
        auto *label = form->findChild<vz::TLabel *>("Label1");
        QCOMPARE(label->color(), QColor(0, 255, 0)); // lime until the first Start
        auto *bar = form->findChild<QWidget *>("GroupBox1");
        QVERIFY(bar->autoFillBackground());
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(255, 255, 255));
    }

    void sideChoice()
    {
        auto *left = form->findChild<QRadioButton *>("RadioButton1");
        auto *right = form->findChild<QRadioButton *>("RadioButton2");
        QVERIFY(left->isChecked());
        QVERIFY(!right->isChecked());
        QTest::mouseClick(right, Qt::LeftButton);
        QVERIFY(right->isChecked());
        QVERIFY(!left->isChecked());
    }

    void menus()
    {
        const QList<QAction *> menus = form->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("About"));
        QCOMPARE(menus[1]->text(), QStringLiteral("Help"));
        QStringList about, help;
        for (QAction *item : menus[0]->menu()->actions())
            about << item->objectName() + '=' + item->text();
        for (QAction *item : menus[1]->menu()->actions())
            help << item->objectName() + '=' + item->text();
        QCOMPARE(about, QStringList({"MenuItem3=Vizmora Simulator",
                                     "MenuItem5=Android 8 Oreo version Vizmora.",
                                     "MenuItem6=migrainetrust.org", "MenuItem7=www.qt.io"}));
        QCOMPARE(help, QStringList({"MenuItem4=Vizmora Simulator",
                                    "MenuItem8=Set default aura speed(50ms)"}));
    }

    void resizing()
    {
        auto *bar = form->findChild<QWidget *>("GroupBox1");
        auto *credit = form->findChild<QWidget *>("Panel1");
        auto *photo = form->findChild<QWidget *>("Image1");
        auto *paintBox = form->findChild<QWidget *>("PaintBox1");
        auto *start = form->findChild<QWidget *>("BitBtn1");
        auto *speed = form->findChild<QWidget *>("SpinEdit1");

        form->resize(1200, 800);
        QTRY_COMPARE(form->centralWidget()->size(), QSize(1200, 775));
        QCOMPARE(bar->size(), QSize(1200, 120));
        QCOMPARE(credit->geometry(), QRect(0, 730, 1200, 45));
        const QPoint photoPlace = photo->mapTo(form->centralWidget(), QPoint());
        QCOMPARE(QRect(photoPlace, photo->size()), QRect(0, 120, 1200, 610));
        QCOMPARE(paintBox->geometry(), photo->geometry());
        // Each control keeps its size and its centre's relative place: the
        // start button's centre, 109 of 800 across the bar, moves to 163.5.
        const auto centreX = [](QWidget *w) { return w->x() + w->width() / 2.0; };
        QCOMPARE(start->size(), QSize(142, 38));
        QVERIFY(qAbs(centreX(start) - (2 + 36 + 71) * 1.5) <= 1.0);
        QCOMPARE(speed->size(), QSize(80, 28));
        QVERIFY(qAbs(centreX(speed) - (2 + 675 + 40) * 1.5) <= 1.0);
        // The bar never changes its height, so vertical places stay.
        QCOMPARE(start->y(), 17 + kClientOrigin.y());

        // The stretched photograph fills the new area, aspect ratio not kept.
        QImage shown = photo->grab().toImage();
        QCOMPARE(shown.size(), QSize(1200, 610));

        form->resize(300, 200);
        QTRY_COMPARE(form->size(), QSize(800, 600));
        QCOMPARE(start->geometry().topLeft(), QPoint(36, 17) + kClientOrigin);
    }

    void escapingExceptionIsReported()
    {
        QStringList shown;
        const auto previous = vz::setMessagePresenter(
            [&](vz::MessageKind kind, const QString &text) {
                QCOMPARE(kind, vz::MessageKind::Error);
                shown << text;
            });
        QObject source;
        int after = 0;
        QObject::connect(&source, &QObject::objectNameChanged,
                         vz::guarded([] { throw std::runtime_error("the handler failed"); }));
        QObject::connect(&source, &QObject::objectNameChanged, [&] { ++after; });
        source.setObjectName("x");
        vz::setMessagePresenter(previous);
        QCOMPARE(shown, QStringList{"the handler failed"});
        QCOMPARE(after, 1); // the program went on
    }

private:
    std::unique_ptr<TForm1> form;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
