// The About menu's web links: which addresses reach the desktop, and what the
// user sees when opening one fails.

#include "Unit1.h"
#include "formsfixture.h"

#include "toolkit/application.h"
#include "toolkit/urlopener.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>

namespace {

// Triggers the link commands of a main window made anew for every test and records what they pass
// on. Lambdas installed in init() take the place of the URL opener and the message presenter, so
// addresses land in one list and messages in another instead of reaching the desktop. A test then
// swaps the opener for one that throws or returns false and expects one plain message for each
// failed command. The last test puts the desktop's own opener back and hides every browser from
// it.
struct Message
{
    vz::MessageKind kind;
    QString text;
};

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addresses_data();
    void addresses();
    void failingOpenerShowsOneMessage_data();
    void failingOpenerShowsOneMessage();
    void refusedAddressShowsOneMessage();
    void desktopWithoutBrowserShowsOneMessage();

private:
    void choose(const QString &menuItem);

    // Owned here and replaced for every data row, so no window state passes from one test to the
    // next.
    std::unique_ptr<TForm1> form;
    QStringList opened;
    QList<Message> messages;
};

// The test object lasts for the whole run, so both lists are emptied first. The window is made
// last, when the two lambdas are already in place.
void TestLinks::init()
{
    opened.clear();
    messages.clear();
    // Returning true tells the command that the address was opened.
    vz::setUrlOpener([this](const QString &address) {
        opened << address;
        return true;
    });
    vz::setMessagePresenter(
        [this](vz::MessageKind kind, const QString &text) { messages.append({kind, text}); });
    form = makeMainWindow();
}

// The window goes first, while the lambdas it may call are still installed. They capture this
// object, so they are taken out before it can go away.
void TestLinks::cleanup()
{
    form.reset();
    vz::setUrlOpener({});
    vz::setMessagePresenter({});
}

void TestLinks::choose(const QString &menuItem)
{
    auto *action = form->findChild<QAction *>(menuItem);
    QVERIFY2(action, qPrintable(menuItem));
    action->trigger();
}

void TestLinks::addresses_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasStoreId");

    QTest::newRow("mobile edition's store page")
        << "MenuItem5" << "https" << "apps.droidmarket.example" << "/store/apps/details" << true;
    // The path "/" needs the slash written in the address: one that ended right after the host
    // would have an empty path and fail.
    QTest::newRow("information site's home page")
        << "MenuItem6" << "https" << "migrainetrust.org" << "/" << false;
    QTest::newRow("toolkit's home page, plain http")
        << "MenuItem7" << "http" << "www.qt.io" << "/" << false;
}

void TestLinks::addresses()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(bool, hasStoreId);

    // Every choice opens the page again.
    choose(menuItem);
    choose(menuItem);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(1), opened.at(0));

    const QString &address = opened.at(0);
    // An address that needed encoding would come back changed, a space as %20 for instance.
    QVERIFY2(QUrl(address).toString(QUrl::FullyEncoded) == address,
             "the address should be plain ASCII and need no encoding");
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(address));
    QCOMPARE(url.scheme(), scheme);
    QCOMPARE(url.host(), host);
    QCOMPARE(url.path(), path);
    // A null fragment means there is no # at all; a bare # at the end would give an empty one that
    // is not null.
    QVERIFY(url.fragment().isNull());

    if (!hasStoreId) {
        QVERIFY2(!url.hasQuery(), qPrintable(address));
        return;
    }
    const auto items = QUrlQuery(url).queryItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).first, QStringLiteral("id"));
    // Three dotted parts of small letters and digits, each starting with a letter:
    // "com.example.app1" matches, "com.example.My_app" does not.
    static const QRegularExpression reverseDomain(
        QStringLiteral("^[a-z][a-z0-9]*\\.[a-z][a-z0-9]*\\.[a-z][a-z0-9]*$"));
    QVERIFY2(reverseDomain.match(items.at(0).second).hasMatch(), qPrintable(items.at(0).second));
    QVERIFY(messages.isEmpty());
}

void TestLinks::failingOpenerShowsOneMessage_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::newRow("store page") << "MenuItem5";
    QTest::newRow("information site") << "MenuItem6";
    QTest::newRow("toolkit's home page") << "MenuItem7";
}

void TestLinks::failingOpenerShowsOneMessage()
{
    QFETCH(QString, menuItem);
    // The return type is spelt out because a body that only throws would be taken as returning
    // void.
    vz::setUrlOpener([](const QString &) -> bool { throw std::runtime_error("no desktop"); });

    choose(menuItem);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).kind, vz::MessageKind::Plain);
    QCOMPARE(messages.at(0).text, QStringLiteral("Something went wrong! Internet connection!"));

    // The program goes on: the next command works as usual.
    vz::setUrlOpener([this](const QString &address) {
        opened << address;
        return true;
    });
    choose(menuItem);
    QCOMPARE(opened.size(), 1);
    // Still one: the command that succeeded added no message of its own.
    QCOMPARE(messages.size(), 1);
}

void TestLinks::refusedAddressShowsOneMessage()
{
    vz::setUrlOpener([this](const QString &address) {
        opened << address;
        return false;
    });
    for (const char *item : {"MenuItem5", "MenuItem6", "MenuItem7"}) {
        choose(QLatin1String(item));
        // Both lists grow in step, 1 and 1, 2 and 2, 3 and 3, so every refusal gives exactly one
        // message.
        QCOMPARE(messages.size(), opened.size());
        QCOMPARE(messages.last().kind, vz::MessageKind::Plain);
        QCOMPARE(messages.last().text, QStringLiteral("Something went wrong! Internet connection!"));
    }
    QCOMPARE(opened.size(), 3);
}

// The desktop's own opener, with no program on the path to hand the address
// to: it reports the failure by its result.
void TestLinks::desktopWithoutBrowserShowsOneMessage()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the desktop's opener needs the X11 platform");
    vz::setUrlOpener({});
    // An empty directory as the whole search path leaves no launcher or browser to be found.
    const QTemporaryDir emptyPath;
    QVERIFY(emptyPath.isValid());
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    // Runs on every way out, a failed check included, so later code sees the old environment. A
    // null value means the variable was not set at all, and then it stays unset.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        if (!browser.isNull())
            qputenv("BROWSER", browser);
        if (!defaultBrowser.isNull())
            qputenv("DEFAULT_BROWSER", defaultBrowser);
    });

    // This keeps Qt's own warning out of the log and also fails the test if the warning never
    // comes, which shows that the real opener ran.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to detect a web browser"));
    choose("MenuItem6");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).kind, vz::MessageKind::Plain);
    QCOMPARE(messages.at(0).text, QStringLiteral("Something went wrong! Internet connection!"));
}

// Qt's plain main is enough here, since init() makes the window each test needs.
QTEST_MAIN(TestLinks)
#include "tst_links.moc"
