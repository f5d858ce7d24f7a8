// Start-up as the program does it: the frames registered before any window,
// the three windows created in their order with only the main one shown, and
// the end of the program when the main window closes.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "../forms/formsfixture.h"

#include "toolkit/application.h"
#include "toolkit/pngimage.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
[[maybe_unused]] constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
[[maybe_unused]] constexpr bool builtWithAddressSanitizer = true;
#else
[[maybe_unused]] constexpr bool builtWithAddressSanitizer = false;
#endif
#else
[[maybe_unused]] constexpr bool builtWithAddressSanitizer = false;
#endif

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
        QProcessEnvironment environment = withoutDisplay();
        if (!platform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        // An empty runtime folder: no compositor's socket in it.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        const Ended ended = runProgram(environment);
        QVERIFY2(ended.finished, "the program should end by itself");
        QCOMPARE(ended.status, QProcess::NormalExit); // no abort
        QCOMPARE(ended.code, 1);
        QVERIFY2(ended.errors.endsWith('\n') && ended.errors.count('\n') == 1,
                 qPrintable("one line on stderr, not:\n" + ended.errors));
        QVERIFY2(ended.errors.startsWith("vizmora-simulator: ") && ended.errors.size() > 25,
                 qPrintable(ended.errors));
    }

    // Also on Windows, where Qt would show a box of its own about it and wait
    // until someone closed it.
    void missingPlatformPluginEndsWithOneLine()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "nonexistent");
        const Ended ended = runProgram(environment);
        QVERIFY2(ended.finished, "the program should end by itself");
        QCOMPARE(ended.status, QProcess::NormalExit);
        QCOMPARE(ended.code, 1);
        const QString errors = ended.errors.trimmed();
        QVERIFY2(!errors.contains('\n'), qPrintable("one line on stderr, not:\n" + errors));
        QVERIFY2(errors.startsWith("vizmora-simulator: cannot start: ")
                     && errors.contains("\"nonexistent\""),
                 qPrintable(errors));
    }

    void failedStartNamesItsCause_data()
    {
        QTest::addColumn<QString>("platform"); // plugin, with its arguments
        QTest::addColumn<bool>("runtimeDir");   // XDG_RUNTIME_DIR set
        QTest::addColumn<int>("limit");         // resource limited, or -1
        QTest::addColumn<quint64>("limitValue");
        QTest::addColumn<QString>("cause");     // a pattern the line matches
        QTest::addColumn<QString>("notCause");  // not in the line
        QTest::addColumn<bool>("qtLineFirst");  // Qt, or a library under it, may write a line first

        // Before it failed, Qt warned that the runtime folder is missing; the
        // line must give the failure, not the first warning.
        QTest::newRow("eglfs without a DRM device, XDG_RUNTIME_DIR unset")
            << "eglfs" << false << -1 << quint64(0) << "" << "XDG_RUNTIME_DIR" << false;
        // Made without a screen, it failed only when the window was shown.
        QTest::newRow("linuxfb without its framebuffer")
            << "linuxfb:fb=/nonexistent/fb0" << false << -1 << quint64(0) << "linuxfb:"
            << "XDG_RUNTIME_DIR" << false;
#ifdef Q_OS_UNIX
        // GLib trapped when a thread of the X connection could not make its
        // wake-up pipe; Qt's own dispatcher says so on a line of its own first.
        // Where the X server asks for authorisation, the connection itself may
        // fail first, for want of a descriptor to read the cookie with, and
        // libxcb says so. (With 8 a start may or may not succeed, by the
        // threads' race.)
        QTest::newRow("6 file descriptors")
            << "xcb" << true << int(RLIMIT_NOFILE) << quint64(6)
            << "pipe|could not connect to display" << "" << true;
        // The accessibility bridge waited for ever for the session bus, whose
        // thread could not be started.
        QTest::newRow("100 MB of address space")
            << "xcb" << true << int(RLIMIT_AS) << quint64(100000) * 1024 << "thread" << ""
            << false;
#endif
    }

    // The real executable, started where its platform cannot work.
    void failedStartNamesItsCause()
    {
#ifdef Q_OS_WIN
        QSKIP("the platforms and limits of Linux");
#else
        QFETCH(QString, platform);
        QFETCH(bool, runtimeDir);
        QFETCH(int, limit);
        QFETCH(quint64, limitValue);
        QFETCH(QString, cause);
        QFETCH(QString, notCause);
        QFETCH(bool, qtLineFirst);
        // AddressSanitizer reserves terabytes of address space for itself.
        if (limit == int(RLIMIT_AS) && builtWithAddressSanitizer)
            QSKIP("AddressSanitizer cannot run in a small address space");

        const QString plugin = platform.section(u':', 0, 0);
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
        if (plugins.entryList({"*" + plugin + ".*"}).isEmpty())
            QSKIP("this Qt has no such platform plugin");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (plugin == QLatin1String("xcb")) {
            if (!environment.contains("DISPLAY"))
                QSKIP("needs an X server");
        } else {
            environment = withoutDisplay();
        }
        environment.insert("QT_QPA_PLATFORM", platform);
        const QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        if (runtimeDir)
            environment.insert("XDG_RUNTIME_DIR", runtime.path());
        else
            environment.remove("XDG_RUNTIME_DIR");

        const Ended ended = runProgram(environment, limit, limitValue);
        QVERIFY2(ended.finished, "the program should end by itself");
        QCOMPARE(ended.status, QProcess::NormalExit); // no abort, no trap
        QCOMPARE(ended.code, 1);
        QStringList lines = ended.errors.split('\n');
        QVERIFY2(ended.errors.endsWith('\n') && lines.takeLast().isEmpty(),
                 qPrintable(ended.errors));
        // libxcb ends its own message with an empty line.
        if (qtLineFirst)
            lines.removeAll(QString());
        QVERIFY2(lines.size() == 1 || (qtLineFirst && lines.size() == 2),
                 qPrintable("one line on stderr, not:\n" + ended.errors));
        const QString line = lines.last();
        QVERIFY2(line.startsWith("vizmora-simulator: cannot "), qPrintable(line));
        QVERIFY2(line.contains(QRegularExpression(cause, QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(line));
        QVERIFY2(notCause.isEmpty() || !line.contains(notCause), qPrintable(line));
#endif
    }

private:
    struct Ended
    {
        bool finished = false;
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString errors;
    };

    static QProcessEnvironment withoutDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        return environment;
    }

    // Runs the program in `environment`, with one resource limited if
    // `limit` names one, and kills it if it has not ended after 30 s.
    static Ended runProgram(const QProcessEnvironment &environment, int limit = -1,
                            quint64 limitValue = 0)
    {
        QProcess program;
        program.setProcessEnvironment(environment);
#ifdef Q_OS_UNIX
        if (limit >= 0) {
            program.setChildProcessModifier([limit, limitValue] {
                const rlimit value{rlim_t(limitValue), rlim_t(limitValue)};
                setrlimit(limit, &value);
            });
        }
#else
        Q_UNUSED(limit);
        Q_UNUSED(limitValue);
#endif
        program.start(QStringLiteral(VIZMORA_PROGRAM), {});
        Ended ended;
        ended.finished = program.waitForFinished(30000);
        if (!ended.finished) {
            program.kill();
            program.waitForFinished();
            return ended;
        }
        ended.status = program.exitStatus();
        ended.code = program.exitCode();
        ended.errors = QString::fromLocal8Bit(program.readAllStandardError());
        return ended;
    }
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestStartup)

#include "tst_startup.moc"
