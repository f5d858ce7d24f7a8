// The hints of the main window's controls as they come up: each one drawn in
// the platform's hint font, whatever font the control itself is drawn in.

#include "Unit1.h"
#include "formsfixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

namespace {

// The hint Qt shows, a window of its own.
QLabel *shownHint()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return qobject_cast<QLabel *>(window);
    }
    return nullptr;
}

QString describe(const QFont &font)
{
    const QFontInfo info(font);
    return QStringLiteral("%1 (drawn as %2, %3 px%4%5)")
        .arg(font.toString(), info.family())
        .arg(info.pixelSize())
        .arg(info.bold() ? QStringLiteral(", bold") : QString(),
             info.italic() ? QStringLiteral(", italic") : QString());
}

} // namespace

class TestHints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hintIsDrawnInThePlatformsHintFont_data();
    void hintIsDrawnInThePlatformsHintFont();
};

void TestHints::init()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestHints::cleanup()
{
    QToolTip::hideText();
    QTRY_VERIFY(!shownHint());
}

void TestHints::hintIsDrawnInThePlatformsHintFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("grow button") << "SpeedButton1";
    QTest::newRow("shrink button") << "SpeedButton2";
    QTest::newRow("speed field") << "SpinEdit1";
    QTest::newRow("photograph") << "PaintBox1";

    // Every control with a hint has its row.
    QStringList hinted;
    for (QWidget *widget : Form1->findChildren<QWidget *>()) {
        if (!widget->toolTip().isEmpty())
            hinted << widget->objectName();
    }
    hinted.sort();
    QCOMPARE(hinted, QStringList({"PaintBox1", "SpeedButton1", "SpeedButton2", "SpinEdit1"}));
}

void TestHints::hintIsDrawnInThePlatformsHintFont()
{
    QFETCH(QString, name);
    QWidget *widget = control(Form1, qPrintable(name));

    // What the pointer resting on the control's centre raises, sent to the
    // innermost widget there, as Qt sends it.
    const QPoint centre = widget->rect().center();
    QWidget *under = widget->childAt(centre);
    QWidget *target = under ? under : widget;
    const QPoint local = target->mapFrom(widget, centre);
    QHelpEvent event(QEvent::ToolTip, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &event);

    QTRY_VERIFY(shownHint());
    QLabel *hint = shownHint();
    QCOMPARE(hint->text(), widget->toolTip());
    const QFont expected = QToolTip::font();
    QVERIFY2(hint->font() == expected,
             qPrintable(QStringLiteral("the hint is drawn in %1, the platform's hint font is %2")
                            .arg(describe(hint->font()), describe(expected))));
}

// The windows are made as start-up makes them, with the program's
// application object.
VIZMORA_TEST_MAIN_WITH_WINDOWS(TestHints)

#include "tst_hints.moc"
