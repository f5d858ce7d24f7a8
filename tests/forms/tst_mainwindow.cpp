// The main window as it is laid out: every control's place, texts, fonts and
// colours, the menus, and how the window behaves when it is resized.

#include "Unit1.h"
#include "contrast.h"
#include "formsfixture.h"

#include "toolkit/application.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/paintbox.h"
#include "toolkit/spinedit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Our group boxes keep a caption row above their client area; places inside
// them are given in client coordinates.
constexpr QPoint kClientOrigin(2, 23);

bool sameColour(QRgb a, QRgb b)
{
    constexpr int tolerance = 24;
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Fusion as a platform theme with a dark scheme leaves it (GTK's, for one):
// its standard palette is the theme's dark one.
class ThemedFusion : public QProxyStyle
{
public:
    explicit ThemedFusion(const QPalette &standard)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_standard(standard)
    {
    }
    QPalette standardPalette() const override { return m_standard; }

private:
    QPalette m_standard;
};

enum class DarkFrom { Application, PlatformTheme };

// A dark colour scheme as users set one, with Fusion; undone when the result
// goes out of scope.
[[nodiscard]] auto useDarkScheme(DarkFrom from = DarkFrom::Application)
{
    const QPalette previousPalette = QApplication::palette();
    const QString previousStyle = QApplication::style()->name();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Midlight, QColor(66, 66, 66));
    dark.setColor(QPalette::Mid, QColor(44, 44, 44));
    dark.setColor(QPalette::Dark, QColor(35, 35, 35));
    dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    if (from == DarkFrom::PlatformTheme)
        QApplication::setStyle(new ThemedFusion(dark));
    else
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(dark);
    return qScopeGuard([previousPalette, previousStyle] {
        QApplication::setStyle(previousStyle);
        QApplication::setPalette(previousPalette);
    });
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { showForm(); }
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
        // The stated colour is the enabled look; disabled captions are dimmed.
        QCOMPARE(widget->palette().color(QPalette::Active, widget->foregroundRole()), colour);
    }

    void colours()
    {
        auto *label = form->findChild<vz::TLabel *>("Label1");
        QCOMPARE(label->color(), QColor(0, 255, 0)); // lime until the first Start
        auto *bar = form->findChild<QWidget *>("GroupBox1");
        QVERIFY(bar->autoFillBackground());
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(255, 255, 255));
    }

    void disabledControlsLookDisabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("dark");

        for (const bool dark : {false, true}) {
            const char *scheme = dark ? ", dark scheme" : "";
            QTest::addRow("start%s", scheme) << "BitBtn1" << QColor(128, 0, 0) << dark;
            QTest::addRow("stop%s", scheme) << "BitBtn2" << QColor(0, 128, 0) << dark;
            QTest::addRow("grow%s", scheme) << "SpeedButton1" << QColor(0, 0, 0) << dark;
            QTest::addRow("shrink%s", scheme) << "SpeedButton2" << QColor(0, 0, 0) << dark;
        }
    }

    // State is shown only by enabling, so a disabled caption must be dimmed
    // as the style dims it, whatever colour it has when enabled.
    void disabledControlsLookDisabled()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(bool, dark);
        std::optional<decltype(useDarkScheme())> scheme;
        if (dark) {
            scheme.emplace(useDarkScheme());
            showForm(); // made under the scheme, as the program is
        }

        auto *control = form->findChild<QWidget *>(name);
        const TextPixels idle = textPixels(control);
        QTest::mouseClick(form->findChild<QWidget *>("BitBtn1"), Qt::LeftButton);
        const TextPixels running = textPixels(control);
        // Start is enabled while idle, the others while running.
        const bool startButton = name == QLatin1String("BitBtn1");
        const TextPixels &enabled = startButton ? idle : running;
        const TextPixels &disabled = startButton ? running : idle;
        QVERIFY(control->isEnabled() == !startButton);

        const int enabledInk = strongestPixel(enabled);
        const int disabledInk = strongestPixel(disabled);
        QVERIFY2(enabledInk >= 0 && disabledInk >= 0, "the caption is not drawn");
        const QRgb enabledColour = enabled.shown[enabledInk];
        const QRgb disabledColour = disabled.shown[disabledInk];
        // As the style dims a caption on the bar.
        auto *bar = form->findChild<QWidget *>("GroupBox1");
        const QRgb dimmed = bar->palette().color(QPalette::Disabled, QPalette::ButtonText).rgb();
        QVERIFY2(sameColour(enabledColour, colour.rgb()),
                 qPrintable(QColor(enabledColour).name() + " enabled, not " + colour.name()));
        QVERIFY2(sameColour(disabledColour, dimmed),
                 qPrintable(QColor(disabledColour).name() + " disabled, not the dimmed "
                            + QColor(dimmed).name()));
        QVERIFY(!sameColour(disabledColour, enabledColour));
    }

    // The bar fills itself with its own colour, which no scheme changes: a
    // dark scheme of a platform theme would show nothing a user's does not.
    void topBarIsWhite_data() { schemeRows(false); }

    // Between the controls the bar shows its own colour, nothing of a tint
    // the style may put inside a group box's frame.
    void topBarIsWhite()
    {
        const auto scheme = useRowScheme();

        auto *bar = form->findChild<QWidget *>("GroupBox1");
        const QImage image = bar->grab().toImage();
        // Leave out the frame line along the edges and the controls.
        QRegion open(bar->rect().adjusted(2, 2, -2, -2));
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            open -= child->geometry();
        int checked = 0;
        for (const QRect &rect : open) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x, ++checked) {
                    QVERIFY2(image.pixel(x, y) == qRgb(255, 255, 255),
                             qPrintable(QStringLiteral("(%1, %2) is %3")
                                            .arg(x)
                                            .arg(y)
                                            .arg(QColor(image.pixel(x, y)).name())));
                }
            }
        }
        QVERIFY(checked > bar->width() * bar->height() / 2);
    }

    void topBarTextsStandOutInDarkScheme_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("idle") << false;
        QTest::newRow("running") << true;
    }

    // The bar stays white in every scheme, so what is written on it must stay
    // readable: at least 4.5:1 against what lies behind each text.
    void topBarTextsStandOutInDarkScheme()
    {
        QFETCH(bool, running);
        const auto scheme = useDarkScheme();
        showForm();
        verifyTopBarTexts(form.get(), running, false);
    }

    void statedColoursStayReadable_data() { schemeRows(true); }

    // Where the layout states a colour, what is drawn with it or on it is
    // drawn as in a light scheme: the credit bar's navy text on a light bar,
    // and on the white top bar a light speed field. Each text stands out at
    // least 4.5:1 from what lies behind it.
    void statedColoursStayReadable()
    {
        const auto scheme = useRowScheme();
        const QRgb white = qRgb(255, 255, 255);
        for (const char *name : {"Panel1", "SpinEdit1"}) {
            const TextPixels pixels = textPixels(form->findChild<QWidget *>(name));
            const int ink = strongestPixel(pixels);
            QVERIFY2(ink >= 0, name);
            const double ratio = contrast(pixels.shown[ink], pixels.behind[ink]);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                  .arg(QLatin1String(name),
                                                       QColor(pixels.shown[ink]).name(),
                                                       QColor(pixels.behind[ink]).name())
                                                  .arg(ratio, 0, 'f', 2)));
            if (QLatin1String(name) == QLatin1String("SpinEdit1")) {
                // A light field on the white bar, not a dark box.
                QVERIFY2(contrast(pixels.behind[ink], white) < 1.5,
                         qPrintable(QColor(pixels.behind[ink]).name() + " behind the speed"));
            }
        }
        // The stated colour itself is kept.
        const TextPixels credit = textPixels(form->findChild<QWidget *>("Panel1"));
        QVERIFY(sameColour(credit.shown[strongestPixel(credit)], qRgb(0, 0, 128)));
    }

    void sideIndicatorsStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("right");
        for (const bool dark : {false, true}) {
            const char *scheme = dark ? "dark scheme" : "default scheme";
            QTest::addRow("%s, left chosen", scheme) << dark << false;
            QTest::addRow("%s, right chosen", scheme) << dark << true;
        }
    }

    // On the white bar the chosen side must be plain to see: the unchecked
    // button's indicator is a ring on the bar's white, the ring at least 3:1
    // against it, and the checked one has a dot at least 3:1 against it.
    void sideIndicatorsStandOut()
    {
        QFETCH(bool, dark);
        QFETCH(bool, right);
        // A native style (Windows) draws the indicators as the system does,
        // with the system's colours; the rings are ours to mend in Fusion only.
        if (!dark && QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
            QSKIP("the platform's own style draws the indicators");
        std::optional<decltype(useDarkScheme())> scheme;
        if (dark) {
            scheme.emplace(useDarkScheme());
            showForm();
        }
        verifySideIndicators(form.get(), right);
    }

    // Only what has a stated colour is drawn light: the menu bar, like the
    // windows without colours of their own, keeps the user's dark scheme.
    void restFollowsDarkScheme()
    {
        const auto scheme = useDarkScheme();
        showForm();
        QMenuBar *menu = form->menuBar();
        const QImage shown = shownArea(menu);
        const QRgb empty = shown.pixel(menu->width() - 10, menu->height() / 2);
        QVERIFY2(luminance(empty) < 0.1, qPrintable(QColor(empty).name()));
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

    void unanchoredControlsKeepTheirCentres_data()
    {
        QTest::addColumn<QSize>("window");
        // The left edges in the bar, in the order of kUnanchored. Worked out
        // by hand from the rule: in the bar's client area (796 wide at the
        // stored size, 2 pixels in from the bar's left edge, 4 narrower than
        // the bar at any width) the centre keeps its share of the width, and
        // the left edge is the nearest whole pixel, a half pixel upwards.
        QTest::addColumn<QList<int>>("lefts");

        QTest::newRow("stored size") << QSize(800, 600)
                                     << QList<int>{38, 222, 414, 478, 278, 530, 666, 677};
        QTest::newRow("one pixel wider and taller, odd")
            << QSize(801, 601) << QList<int>{38, 222, 415, 479, 279, 531, 667, 678};
        QTest::newRow("two pixels wider and taller, even")
            << QSize(802, 602) << QList<int>{38, 223, 415, 479, 279, 531, 668, 679};
        // The duration frame's centre, 716 of 796 across the client area,
        // comes to 896.80 of 997: its left edge is 844.80, so 845, which is
        // 847 in the bar.
        QTest::newRow("odd width 1001, odd height")
            << QSize(1001, 751) << QList<int>{65, 295, 523, 603, 379, 679, 847, 858};
        QTest::newRow("even width 1002, even height")
            << QSize(1002, 750) << QList<int>{65, 295, 524, 604, 380, 680, 848, 858};
        // The start button's edge comes to exactly 89.5 in the client area,
        // and the speed field's to 1032.5.
        QTest::newRow("edges between two pixels, width 1198")
            << QSize(1198, 800) << QList<int>{92, 366, 630, 726, 478, 826, 1024, 1035};
        QTest::newRow("odd width 1201, even height")
            << QSize(1201, 900) << QList<int>{92, 367, 631, 728, 480, 828, 1027, 1037};
        QTest::newRow("full HD") << QSize(1920, 1080)
                                 << QList<int>{189, 627, 1021, 1175, 841, 1363, 1673, 1683};
    }

    // The controls in the top bar have no anchors: each keeps its size and
    // its centre's relative place in the bar's client area. The bar's height
    // never changes, so neither do their vertical places.
    void unanchoredControlsKeepTheirCentres()
    {
        QFETCH(QSize, window);
        QFETCH(QList<int>, lefts);
        // Name and stored place, in the bar's own coordinates.
        const std::array<std::pair<const char *, QRect>, 8> kUnanchored = {{
            {"BitBtn1", QRect(38, 40, 142, 38)},
            {"BitBtn2", QRect(222, 40, 136, 38)},
            {"SpeedButton1", QRect(414, 40, 39, 38)},
            {"SpeedButton2", QRect(478, 40, 39, 38)},
            {"Label1", QRect(278, 86, 248, 21)},
            {"GroupBox2", QRect(530, 31, 128, 56)},
            {"GroupBox3", QRect(666, 31, 104, 56)},
            {"SpinEdit1", QRect(677, 50, 80, 28)},
        }};
        QCOMPARE(lefts.size(), qsizetype(kUnanchored.size()));

        form->resize(window);
        QTRY_COMPARE(form->size(), window);
        QCOMPARE(form->findChild<QWidget *>("GroupBox1")->size(), QSize(window.width(), 120));
        for (std::size_t i = 0; i < kUnanchored.size(); ++i) {
            const auto &[name, stored] = kUnanchored[i];
            auto *control = form->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            const QRect expected(QPoint(lefts[int(i)], stored.y()), stored.size());
            QVERIFY2(control->geometry() == expected,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, expected left %6 top %7")
                                    .arg(QLatin1String(name))
                                    .arg(control->x())
                                    .arg(control->y())
                                    .arg(control->width())
                                    .arg(control->height())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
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
    // The schemes a test runs under, a row each: the default one, a dark one
    // as users set one and, with `platformTheme`, a dark one that a platform
    // theme gives, whose style's standard palette is dark as well.
    static void schemeRows(bool platformTheme)
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("fromTheme");
        QTest::newRow("default scheme") << false << false;
        QTest::newRow("dark scheme") << true << false;
        if (platformTheme)
            QTest::newRow("dark scheme of a platform theme") << true << true;
    }

    // Sets the current row's scheme, until the result goes out of scope, and
    // makes the window again under it, as the program is made.
    std::optional<decltype(useDarkScheme())> useRowScheme()
    {
        QFETCH(bool, dark);
        QFETCH(bool, fromTheme);
        std::optional<decltype(useDarkScheme())> scheme;
        if (dark) {
            scheme.emplace(useDarkScheme(fromTheme ? DarkFrom::PlatformTheme : DarkFrom::Application));
            showForm();
        }
        return scheme;
    }

    void showForm()
    {
        form.reset();
        form = showMainWindow();
        QVERIFY(form);
    }

    std::unique_ptr<TForm1> form;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
