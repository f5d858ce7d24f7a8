// The about and help windows as the menu commands show them: one instance
// each, placed anew every time they come up, hidden rather than destroyed
// when closed, and their texts.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "formsfixture.h"

#include "toolkit/application.h"
#include "toolkit/image.h"

#include <QAction>
#include <QClipboard>
#include <QtMath>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>

namespace {

// Drives the about and help windows through the main window's menu actions and checks their
// visibility, place, size, window state and text against fixed values. The tests share forms that
// are made once for the whole run, so what one test does to a window is still there for the next.
// init() shows the main window before every data row and cleanup() closes the other two after it.
// Rows carry a window's name as text, which windowNamed() turns into the form. Moves and state
// changes may take effect late, so they are mostly compared with checks that wait.
vz::TForm *windowNamed(const QString &name)
{
    // Any name but Formabout gives the help window. The casts give both branches one type, as the
    // conditional operator needs.
    return name == QLatin1String("Formabout") ? static_cast<vz::TForm *>(Formabout)
                                              : static_cast<vz::TForm *>(Formhelp);
}

// The search covers all descendants, so the text box is found however deep it sits in the window.
// The result is null when there is none, which textBoxes() checks.
QPlainTextEdit *memoOf(QWidget *window)
{
    return window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
}

// The rectangle in which a window is expected to be centred when shown. With two 1920x1080 screens
// side by side and the left one primary, DesktopCenter gives a width of 3840 and a centre at x
// 1919; any other placement gives 1920 and x 959.
QRect placementArea(vz::TForm *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return window->placement() == vz::TForm::Placement::DesktopCenter ? screen->virtualGeometry()
                                                                       : screen->geometry();
}

// Hidden windows are in topLevelWidgets() too, so a second copy that was made and closed would
// still be counted. The cast also accepts classes derived from the given one.
int instancesOf(const QMetaObject &kind)
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += kind.cast(widget) ? 1 : 0;
    return count;
}

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textBoxes_data();
    void textBoxes();
    void aboutControls();
    void aboutLabelsFitTheirText_data();
    void aboutLabelsFitTheirText();
    void quotedLines_data();
    void quotedLines();
    void commandShowsOneInstance_data();
    void commandShowsOneInstance();
    void closingHidesAndShowingRecentres_data();
    void closingHidesAndShowingRecentres();
    void commandKeepsWindowState_data();
    void commandKeepsWindowState();
    void animationRunsWhileOpen();
    void helpTextSurvivesHideAndShow();
    void aboutWindowHasFixedSize();
    void helpTextBoxFollowsResize();

private:
    void choose(const char *menuItem);
};

// None of these tests closes the main window, so after the first row this only confirms that it is
// still up.
void TestInfoWindows::init()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Closing keeps the objects, so sizes and texts carry over to the next row; only the window state
// is put back here.
void TestInfoWindows::cleanup()
{
    Formabout->close();
    Formhelp->close();
    // A window closed maximised or minimised comes back so; the next test
    // starts from a plain one.
    Formabout->setWindowState(Qt::WindowNoState);
    Formhelp->setWindowState(Qt::WindowNoState);
}

// trigger() runs the connected handler before it returns, so callers can look at the form straight
// away. A failed QVERIFY leaves only this helper: the calling test goes on, with the failure
// recorded.
void TestInfoWindows::choose(const char *menuItem)
{
    auto *action = Form1->findChild<QAction *>(QLatin1String(menuItem));
    QVERIFY(action);
    action->trigger();
}

// closingHidesAndShowingRecentres_data() takes its rows from here as well, so a row added here
// runs in both tests.
void TestInfoWindows::commandShowsOneInstance_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("window");
    QTest::newRow("About > Vizmora Simulator") << "MenuItem3" << "Formabout";
    QTest::newRow("Help > Vizmora Simulator") << "MenuItem4" << "Formhelp";
}

void TestInfoWindows::commandShowsOneInstance()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    vz::TForm *form = windowNamed(window);

    choose(qPrintable(menuItem));
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->isVisible());
    // The main window stays usable: nothing modal came up.
    QVERIFY(!QApplication::activeModalWidget());

    // A window that is already shown stays where and as large as it is.
    const QPoint movedTo = form->pos() + QPoint(13, 17);
    // The offset takes the window off the place it was given on showing, so a command that placed
    // it anew would be noticed. A window manager may apply the move later, hence the waiting
    // comparison.
    form->move(movedTo);
    QTRY_COMPARE(form->pos(), movedTo);
    const QSize size = form->size();
    // Pending events are handled after the two commands, so that a move or resize they had posted
    // is in before the comparison.
    choose(qPrintable(menuItem));
    choose(qPrintable(menuItem));
    QApplication::processEvents();
    QCOMPARE(form->pos(), movedTo);
    QCOMPARE(form->size(), size);
    QCOMPARE(instancesOf(*form->metaObject()), 1);
}

void TestInfoWindows::closingHidesAndShowingRecentres_data()
{
    commandShowsOneInstance_data();
}

void TestInfoWindows::closingHidesAndShowingRecentres()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    vz::TForm *form = windowNamed(window);
    // Taken from the placement the form itself declares, so the test follows a form whose
    // placement is changed.
    const QPoint centre = placementArea(form).center();

    for (int round = 0; round < 2; ++round) {
        choose(qPrintable(menuItem));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Measured on the frame, title bar included. The distance adds both axes: one pixel off in
        // x alone gives 1 and passes, one pixel off in both x and y gives 2 and fails.
        QTRY_VERIFY2((form->frameGeometry().center() - centre).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("round %1: frame %2,%3 %4x%5, expected centre %6,%7")
                                    .arg(round)
                                    .arg(form->frameGeometry().x())
                                    .arg(form->frameGeometry().y())
                                    .arg(form->frameGeometry().width())
                                    .arg(form->frameGeometry().height())
                                    .arg(centre.x())
                                    .arg(centre.y())));
        // The window is closed while away from the centre, so the second round passes only if
        // showing it centres it again.
        form->move(5, 5);
        QTRY_COMPARE(form->pos(), QPoint(5, 5));
        QVERIFY(form->close());
        QVERIFY(form->isHidden());
        QVERIFY(Form1->isVisible());
    }
    // The closed window still exists and is the one that was shown again, with no other beside it.
    QCOMPARE(instancesOf(*form->metaObject()), 1);
}

// leftIn is the state the window is put in before the command, comesBackIn the one expected after
// it. The command is to clear the minimised flag and nothing else: minimised and maximised
// together, 1 | 2 = 3, come back as maximised, 2.
void TestInfoWindows::commandKeepsWindowState_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("leftIn");      // Qt::WindowStates
    QTest::addColumn<int>("comesBackIn"); // Qt::WindowStates

    const int maximised = Qt::WindowMaximized, minimised = Qt::WindowMinimized;
    QTest::newRow("help, maximised") << "MenuItem4" << "Formhelp" << maximised << maximised;
    QTest::newRow("help, minimised") << "MenuItem4" << "Formhelp" << minimised
                                     << int(Qt::WindowNoState);
    QTest::newRow("help, minimised from maximised")
        << "MenuItem4" << "Formhelp" << (minimised | maximised) << maximised;
    // There is no maximised row for the about window, which has no maximise button.
    QTest::newRow("about, minimised") << "MenuItem3" << "Formabout" << minimised
                                      << int(Qt::WindowNoState);
}

void TestInfoWindows::commandKeepsWindowState()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    QFETCH(int, leftIn);
    QFETCH(int, comesBackIn);
    vz::TForm *form = windowNamed(window);
    // The active flag comes and goes with the focus, so it is masked out before the state is
    // compared with the row.
    const auto plainState = [form] { return int(form->windowState() & ~Qt::WindowActive); };

    choose(qPrintable(menuItem));
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Away from the centre, so that a restore that placed it anew shows.
    const QPoint movedTo = form->pos() + QPoint(13, 17);
    form->move(movedTo);
    QTRY_COMPARE(form->pos(), movedTo);
    // Maximising is a step of its own, finished before the geometry is recorded. For the row
    // minimised from maximised, the rectangle to come back to is therefore the maximised one.
    if (leftIn & Qt::WindowMaximized) {
        const QRect normal = form->geometry();
        form->setWindowState(Qt::WindowMaximized);
        // The flag can change before the new geometry arrives, so both are waited for. Only a
        // missing flag skips the row; a flag whose geometry never changed fails the check below.
        const bool maximised =
            QTest::qWaitFor([&] { return form->isMaximized() && form->geometry() != normal; });
        // Wine hands maximising to the X server's window manager, and the
        // suites under Wine run where there is none: the desktop takes the
        // request back. The test of the windows under a window manager
        // covers Wine.
        if (!form->isMaximized())
            QSKIP("This desktop does not maximise windows (Wine with no window manager)");
        QVERIFY2(maximised, qPrintable(QStringLiteral("state %1, geometry %2,%3 %4x%5")
                                           .arg(int(form->windowState()))
                                           .arg(form->x())
                                           .arg(form->y())
                                           .arg(form->width())
                                           .arg(form->height())));
    }
    const QRect before = form->geometry();
    // In the maximised row this sets the state already held; in the combined row it adds the
    // minimised flag to it.
    form->setWindowState(Qt::WindowStates(leftIn));
    QTRY_COMPARE(plainState(), leftIn);

    choose(qPrintable(menuItem));
    QTRY_COMPARE(plainState(), comesBackIn);
    QVERIFY(form->isVisible());
    QTRY_COMPARE(form->geometry(), before);
    // Nothing changes afterwards either.
    QTest::qWait(200);
    // Compared without waiting: a late second placement or change of state must have shown itself
    // by now and fails here.
    QCOMPARE(plainState(), comesBackIn);
    QCOMPARE(form->geometry(), before);
    QCOMPARE(instancesOf(*form->metaObject()), 1);
}

// Both windows are open while the counter is watched. QTRY_VERIFY runs the event loop as it waits,
// which is what lets the timer fire, and three counts show that it keeps going.
void TestInfoWindows::animationRunsWhileOpen()
{
    choose("MenuItem3");
    choose("MenuItem4");
    const std::int32_t before = Form1->FrameCounter;
    // The first tick comes within the timer's initial second.
    QTRY_VERIFY(Form1->FrameCounter >= before + 3);
    QVERIFY(Formabout->isVisible());
    QVERIFY(Formhelp->isVisible());
}

void TestInfoWindows::helpTextSurvivesHideAndShow()
{
    choose("MenuItem4");
    QVERIFY(QTest::qWaitForWindowExposed(Formhelp));
    // This pointer is used again after the close, which works only because closing hides the
    // window and keeps its children.
    QPlainTextEdit *memo = memoOf(Formhelp);
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, QStringLiteral("Typed by the user. "));
    const QString edited = memo->toPlainText();
    QVERIFY(edited.startsWith(QLatin1String("Typed by the user. ")));
    // Showing the window again may move it but must keep the size it was given.
    Formhelp->resize(500, 400);

    Formhelp->close();
    choose("MenuItem4");
    QVERIFY(QTest::qWaitForWindowExposed(Formhelp));
    QCOMPARE(memo->toPlainText(), edited);
    QCOMPARE(Formhelp->size(), QSize(500, 400));
    // The window outlives this test, so the typed words are taken back.
    memo->undo();
}

void TestInfoWindows::aboutWindowHasFixedSize()
{
    choose("MenuItem3");
    QVERIFY(QTest::qWaitForWindowExposed(Formabout));
    QCOMPARE(Formabout->size(), QSize(444, 337));
    // The content covers the whole window, so no menu or status bar takes space from it.
    QCOMPARE(Formabout->centralWidget()->geometry(), QRect(0, 0, 444, 337));
    const Qt::WindowFlags flags = Formabout->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Compared without waiting, as QWidget holds a resize to its minimum and maximum size at once.
    Formabout->resize(600, 500);
    QCOMPARE(Formabout->size(), QSize(444, 337));

    choose("MenuItem4");
    QVERIFY(QTest::qWaitForWindowExposed(Formhelp));
    QVERIFY(Formhelp->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestInfoWindows::helpTextBoxFollowsResize()
{
    choose("MenuItem4");
    QVERIFY(QTest::qWaitForWindowExposed(Formhelp));
    QPlainTextEdit *memo = memoOf(Formhelp);
    // Larger and smaller in turn, so the box has to shrink as well as grow. Its geometry must
    // start at 0,0 and have the window's full size, which leaves no border around it.
    for (const QSize size : {QSize(658, 528), QSize(300, 200), QSize(900, 700)}) {
        Formhelp->resize(size);
        QTRY_COMPARE(memo->geometry(), QRect(QPoint(0, 0), size));
    }
}

void TestInfoWindows::textBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("about") << "Formabout" << true;
    QTest::newRow("help") << "Formhelp" << false;
}

void TestInfoWindows::textBoxes()
{
    QFETCH(QString, window);
    QFETCH(bool, readOnly);
    vz::TForm *form = windowNamed(window);
    QPlainTextEdit *memo = memoOf(form);
    QVERIFY(memo);

    QCOMPARE(memo->isReadOnly(), readOnly);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The text box is the only control that takes the keyboard focus, so it
    // holds it as soon as its window comes up.
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_COMPARE(form->focusWidget(), memo);
    // The children include the text box's own parts, such as its viewport and scroll bars, and
    // those must refuse the focus too.
    for (QWidget *child : form->findChildren<QWidget *>())
        QVERIFY2(child == memo || child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));

    // Selectable and copyable even where it cannot be changed.
    const QString text = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // Moving the cursor drops the selection, so the x is inserted instead of replacing the whole
    // text.
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, QStringLiteral("x"));
    // The text must have changed exactly when the box is editable: the about row expects false on
    // both sides, the help row true.
    QCOMPARE(memo->toPlainText() != text, !readOnly);
    if (!readOnly)
        memo->undo();
    // For the help window this also proves that the undo brought the text back whole, as
    // quotedLines() reads it later.
    QCOMPARE(memo->toPlainText(), text);
}

void TestInfoWindows::aboutControls()
{
    QCOMPARE(Formabout->windowTitle(), QStringLiteral("About Vizmora simulator"));
    auto *image = Formabout->findChild<vz::TImage *>(QStringLiteral("Image1"));
    QVERIFY(image);
    // The frame is one pixel taller than the picture, 145 against 144, and with stretching off the
    // picture keeps its own size.
    QCOMPARE(image->geometry(), QRect(16, 19, 144, 145));
    QVERIFY(!image->stretch());
    QCOMPARE(image->picture().size(), QSize(144, 144));

    QCOMPARE(Formabout->findChild<QLabel *>(QStringLiteral("Label5"))->text(),
             QStringLiteral("Disclaimer:"));
    QCOMPARE(memoOf(Formabout)->geometry(), QRect(16, 208, 415, 112));
    // The box sits directly in the central widget, so the positions in helpTextBoxFollowsResize()
    // count from the corner of the content.
    QCOMPARE(memoOf(Formhelp)->parentWidget(), Formhelp->centralWidget());
    QCOMPARE(Formhelp->windowTitle(), QStringLiteral("Help"));
}

void TestInfoWindows::aboutLabelsFitTheirText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    // The first four labels share a column at x 176, to the right of the picture, which ends at 16
    // + 144 = 160.
    QTest::newRow("heading") << "Label1" << QPoint(176, 32);
    QTest::newRow("author") << "Label2" << QPoint(176, 56);
    QTest::newRow("maker") << "Label3" << QPoint(176, 80);
    QTest::newRow("tools") << "Label4" << QPoint(176, 120);
    QTest::newRow("disclaimer heading") << "Label5" << QPoint(16, 184);
}

void TestInfoWindows::aboutLabelsFitTheirText()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);

    choose("MenuItem3");
    QVERIFY(QTest::qWaitForWindowExposed(Formabout));
    auto *label = Formabout->findChild<QLabel *>(name);
    QVERIFY(label);
    const QString text = label->text();
    QVERIFY(!text.isEmpty());
    // One line without wrapping is what lets the size below be worked out from a single advance
    // and a single line height.
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QVERIFY(!label->wordWrap());

    // Only the left and top are fixed; the size is the text's in the
    // label's font, whole pixels that hold its exact advance, with the
    // margins the label draws around it.
    QCOMPARE(label->pos(), place);
    const QFontMetricsF metrics(label->font());
    const QMargins margins = label->contentsMargins() + QMargins(label->margin(), label->margin(),
                                                                 label->margin(), label->margin());
    // An advance of 101.3 pixels is rounded up to 102; with 2 pixels of margin on each side the
    // label must be 106 wide.
    QCOMPARE(label->width(),
             qCeil(metrics.horizontalAdvance(text)) + margins.left() + margins.right());
    QCOMPARE(label->height(), qCeil(metrics.height()) + margins.top() + margins.bottom());
}

void TestInfoWindows::quotedLines_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("line"); // counted from 1
    QTest::addColumn<QString>("text");

    QTest::newRow("about: caution") << "Formabout" << 3 << 1 << "Caution:";

    // Texts are compared whole, double spaces included. The blank lines listed here must agree
    // with the numbers in quotedLines().
    const struct
    {
        int line;
        const char *text;
    } help[] = {
        {9, ""},
        {10, "Disclaimer and use:"},
        {15, ""},
        {16, "Things I've discovered with the aura:"},
        {19, "This is how the program works:"},
        {20, ""},
        {21, "(button) - Start:"},
        {23, "(button) -  Stop:"},
        {25, "(button) -  plus sign:"},
        {28, "(button) - minus sign:"},
        {30, "(radiobutton)- Left aura:"},
        {32, "(radiobutton)- Right aura:"},
        {34, "(SpinEdit) - Duration(ms):"},
        {36, ""},
        {37, "(menu) - About Vizmora:"},
        {39, ""},
        {40, "Big thanks to:"},
        {45, ""},
        {46, "Developed by:"},
        {48, ""},
        {52, "Sincerely"},
        {54, "31 aug 2018."},
    };
    for (const auto &[line, text] : help)
        QTest::addRow("help line %d", line) << "Formhelp" << 54 << line << text;
}

void TestInfoWindows::quotedLines()
{
    QFETCH(QString, window);
    QFETCH(int, lineCount);
    QFETCH(int, line);
    QFETCH(QString, text);

    // split() keeps empty parts, so blank lines hold their place in the numbering and 54 lines
    // mean 53 line breaks.
    const QStringList lines = memoOf(windowNamed(window))->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.at(line - 1), text);
    // Only the lines meant to be empty are.
    for (int i = 0; i < lines.size(); ++i) {
        // A count of 54 stands for the help text; in the three lines of the about text none may be
        // empty. A blank line added to the help text needs its number here, and the later numbers
        // shift.
        if (lines.at(i).isEmpty())
            QVERIFY2(QList<int>({9, 15, 20, 36, 39, 45, 48}).contains(i + 1) && lineCount == 54,
                     qPrintable(QStringLiteral("line %1 is empty").arg(i + 1)));
    }
}

// The windows are made as start-up makes them, so that closing behaves as in
// the program.
VIZMORA_TEST_MAIN_WITH_WINDOWS(TestInfoWindows)

#include "tst_infowindows.moc"
