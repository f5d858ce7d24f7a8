// The main window under GNOME's platform theme in its dark style, as GNOME
// hands it to Qt programs: the white top bar stays as readable as in the
// default scheme, whatever palettes the theme gives each kind of control.

#include "Unit1.h"
#include "contrast.h"
#include "formsfixture.h"

#include "toolkit/scheme.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

class TestGtkDarkTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        bool installed = false;
        for (const QString &folder : QCoreApplication::libraryPaths()) {
            const QDir themes(folder + QStringLiteral("/platformthemes"));
            if (!themes.entryList({QStringLiteral("*gtk3*")}, QDir::Files).isEmpty())
                installed = true;
        }
        if (!installed)
            QSKIP("the GTK platform theme plugin is not installed (qt6-gtk-platformtheme)");
        QVERIFY2(vz::isDarkScheme(QApplication::palette()),
                 "the GTK theme's dark style did not reach the application's palette");
    }

    void init() { showForm(); }
    void cleanup() { form.reset(); }

    void barTextsStandOut_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("idle") << false;
        QTest::newRow("running") << true;
    }

    // Every text on the white bar stands out at least 4.5:1 from what lies
    // behind it, and that is light: the dark theme's buttons and fields are
    // drawn as on a light bar.
    void barTextsStandOut()
    {
        QFETCH(bool, running);
        verifyTopBarTexts(form.get(), running, true);
    }

    void sideIndicatorsStandOut_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("left chosen") << false;
        QTest::newRow("right chosen") << true;
    }

    // The indicators are light discs on the white bar, each with a ring at
    // least 3:1 against the white, and the chosen one's dot at least 3:1.
    void sideIndicatorsStandOut()
    {
        QFETCH(bool, right);
        verifySideIndicators(form.get(), right);
    }

    // Only the bar, whose colour the layout states, is drawn light: the menu
    // bar keeps the theme's dark style.
    void restFollowsTheme()
    {
        QMenuBar *menu = form->menuBar();
        const QImage shown = shownArea(menu);
        const QRgb empty = shown.pixel(menu->width() - 10, menu->height() / 2);
        QVERIFY2(luminance(empty) < 0.1, qPrintable(QColor(empty).name()));
    }

private:
    void showForm()
    {
        form.reset();
        form = showMainWindow();
        QVERIFY(form);
    }

    std::unique_ptr<TForm1> form;
};

int main(int argc, char **argv)
{
    // Before the application exists: the platform theme is chosen once, and
    // GTK reads its theme when the theme plugin starts it.
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("GTK_THEME", "Adwaita:dark");
    // Without its accessibility bridge GTK starts no accessibility bus of its
    // own, which would outlive the test on the X server and be found there by
    // the tests that read the program over the bus.
    qputenv("NO_AT_BRIDGE", "1");
    QApplication application(argc, argv);
    TestGtkDarkTheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gtkdarktheme.moc"
