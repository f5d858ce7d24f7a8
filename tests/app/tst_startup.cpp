// Start-up as the program does it: the frames registered before any window,
// the three windows created in their order with only the main one shown, and
// the end of the program when the main window closes.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "../forms/windowsmain.h"

#include "toolkit/application.h"
#include "toolkit/pngimage.h"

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
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestStartup)

#include "tst_startup.moc"
