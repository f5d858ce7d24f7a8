// Controls with a stated colour under light and dark schemes: the panel's
// caption colour and the group box's own colour follow one rule, that a
// colour stated for a light scheme is drawn as one under a dark scheme.

#include "toolkit/groupbox.h"
#include "toolkit/panel.h"
#include "toolkit/scheme.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

#include <memory>

class tst_Scheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void statedColour_data()
    {
        QTest::addColumn<bool>("panel"); // else a group box
        QTest::addColumn<QColor>("stated"); // caption colour, or the box's colour
        QTest::addColumn<bool>("darkParent");
        QTest::addColumn<bool>("takesLight");

        const QColor navy(0, 0, 128), white(255, 255, 255), black(0, 0, 0);
        QTest::newRow("dark caption, light scheme") << true << navy << false << false;
        QTest::newRow("dark caption, dark scheme") << true << navy << true << true;
        QTest::newRow("light caption, dark scheme") << true << white << true << false;
        QTest::newRow("light box, light scheme") << false << white << false << false;
        QTest::newRow("light box, dark scheme") << false << white << true << true;
        QTest::newRow("dark box, dark scheme") << false << black << true << false;
    }

    void statedColour()
    {
        QFETCH(bool, panel);
        QFETCH(QColor, stated);
        QFETCH(bool, darkParent);
        QFETCH(bool, takesLight);

        QWidget parent;
        if (darkParent) {
            QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
            dark.setColor(QPalette::WindowText, Qt::white);
            dark.setColor(QPalette::Text, Qt::white);
            dark.setColor(QPalette::ButtonText, Qt::white);
            parent.setPalette(dark);
        }
        QVERIFY(vz::isDarkScheme(parent.palette()) == darkParent);
        QWidget *control = nullptr;
        if (panel) {
            auto *bar = new vz::TPanel(&parent);
            bar->setTextColor(stated);
            control = bar;
        } else {
            auto *box = new vz::TGroupBox(&parent);
            box->setColor(stated);
            control = box;
        }
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCoreApplication::processEvents();

        const QPalette light = vz::lightPalette(control->style());
        const QPalette shown = control->palette();
        // The stated colour stays what it is in every scheme.
        if (panel)
            QCOMPARE(shown.color(QPalette::Active, QPalette::WindowText), stated);
        else
            QCOMPARE(shown.color(QPalette::Window), stated);
        // The roles the control does not state come from the light palette
        // or from its parent.
        const QPalette &expected = takesLight ? light : parent.palette();
        for (const auto role : {QPalette::Button, QPalette::ButtonText, QPalette::Base})
            QCOMPARE(shown.color(role), expected.color(role));
        if (panel)
            QCOMPARE(control->autoFillBackground(), takesLight);
    }
};

QTEST_MAIN(tst_Scheme)
#include "tst_scheme.moc"
