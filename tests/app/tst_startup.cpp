// Start-up as the program does it: the frames registered before any window,
// the three windows created in their order with only the main one shown, and
// the end of the program when the main window closes.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "../forms/windowsmain.h"

#include "toolkit/application.h"
#include "toolkit/pngimage.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void windowsAreCreatedInOrder()
    {
        auto *application = static_cast<vz::TApplication *>(qApp);
        QCOMPARE(application->mainForm(), Form1);
        QVERIFY(Form1 && Formhelp && Formabout);
        QVERIFY(Form1->testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!Formhelp->testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!Formabout->testAttribute(Qt::WA_QuitOnClose));
    }

    void runShowsOnlyTheMainWindowAndEndsWhenItCloses()
    {
        auto *application = static_cast<vz::TApplication *>(qApp);
        QStringList shownAtStart;
        bool anyFrameLoads = false;
        QTimer::singleShot(0, application, [&] {
            for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Formhelp),
                                    static_cast<QWidget *>(Formabout)}) {
                if (window->isVisible())
                    shownAtStart << window->objectName();
            }
            vz::PngImage frame;
            frame.LoadFromStore("aura7-r3");
            anyFrameLoads = frame.size() == QSize(219, 408);
            // The help window open does not keep the program alive.
            Formhelp->show();
            QTimer::singleShot(100, Form1, [] { Form1->close(); });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, application, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);

        QCOMPARE(application->Run(), 0);
        QCOMPARE(shownAtStart, QStringList{"Form1"});
        QVERIFY(anyFrameLoads);
    }

    void noDisplayEndsWithOneLine_data()
    {
        QTest::addColumn<QString>("platform"); // empty: Qt's default
        QTest::addColumn<QString>("display");  // empty: unset

        QTest::newRow("DISPLAY unset") << "" << "";
        QTest::newRow("DISPLAY pointing nowhere") << "" << ":975";
        QTest::newRow("X11 asked for, DISPLAY pointing nowhere") << "xcb" << ":975";
        QTest::newRow("Wayland without a compositor") << "wayland" << "";
    }

    // The real executable, started where no window can be opened.
    void noDisplayEndsWithOneLine()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows always has its desktop: no display to be without");
#endif
        QFETCH(QString, platform);
        QFETCH(QString, display);

        const QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        if (!platform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        // An empty runtime folder: no compositor's socket in it.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VIZMORA_PROGRAM), {});
        QVERIFY2(program.waitForFinished(30000), "the program should end by itself");

        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.endsWith('\n') && errors.count('\n') == 1,
                 qPrintable("one line on stderr, not:\n" + errors));
        QVERIFY2(errors.startsWith("vizmora-simulator: ") && errors.size() > 25, qPrintable(errors));
    }
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestStartup)

#include "tst_startup.moc"
