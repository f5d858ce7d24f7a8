// A long run of random user actions on the real windows, created as start-up
// creates them: clicks on every button, the menu commands, typing and pasting
// anything into the speed field, focus changes, resizes, ticks and repaints,
// in random order. After every action the window must be in a state the
// simulation allows.
//
// The seed is random unless VIZMORA_LONGRUN_SEED gives one; a failure names
// the seed and the last actions, so that the run can be repeated exactly.
// VIZMORA_LONGRUN_ACTIONS sets the number of actions.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "formsfixture.h"

#include "assets/framenames.h"

#include "toolkit/application.h"
#include "toolkit/label.h"
#include "toolkit/spinedit.h"
#include "toolkit/timer.h"
#include "toolkit/urlopener.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <climits>
#include <deque>
#include <map>

namespace {

// Reads a whole number from the environment. Base 0 lets the prefix choose the notation, so "0x10"
// gives 16 and "010" gives 8. An unset variable or text that is not a number leaves `ok` false and
// yields the fallback.
qint64 environmentNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok, 0);
    return ok ? value : fallback;
}

// The frame size for a stage from 1 to 8. Stage 1 breaks the pattern: the formula would give 9x16
// for it. From stage 2 on each stage adds 30x56, so stage 2 is 39x72 and stage 8 is 219x408.
QSize stageSize(int level)
{
    return level == 1 ? QSize(19, 35) : QSize(9 + 30 * (level - 1), 16 + 56 * (level - 1));
}

// Levels count from 1 and the table from 0. Level 0, the stopped state, has no stem: the
// subtraction would give -1 and index far outside the table, so callers pass running levels.
QString stem(int level)
{
    return QString::fromLatin1(assets::kFrameStems[std::size_t(level - 1)]);
}

} // namespace

// Runs the windows against a small model of them. act() performs one random action on the real
// controls and moves the expected values along; broken() then compares the windows with those
// values. An action that changes what the simulation should be must update the model in the same
// case of act(), or the next check fails.
class TestLongRun : public QObject
{
    Q_OBJECT

private:
    // The one source of chance for the actions. Adding, removing or reordering a draw changes
    // everything that follows it, so a seed noted earlier then leads to another run.
    QRandomGenerator random;
    quint32 seed = 0;
    // Texts of the message boxes the program asked for. No action is expected to raise one, so a
    // single entry makes broken() fail.
    QStringList boxes;
    std::deque<QString> recent;
    int stageChanges = 0;

    // What the simulation must be in, kept from the actions alone.
    int expectedLevel = 0;
    // Set by the first Start and not cleared by Stop: from then on the frame images exist and the
    // idle label is green instead of lime.
    bool everStarted = false;
    // The side that was checked at the last Start. It means something only while the simulation
    // runs.
    bool rightSide = false;
    // Unsigned, so that counting past INT_MAX is well defined. The form's signed counter is
    // converted to the same type before the two are compared.
    quint32 expectedCounter = 0;
    quint32 startCounter = 0;
    // The frame pixels last compared, so that unchanged frames are not
    // compared again.
    std::array<qint64, 3> checkedFrames = {-1, -1, -1};
    // The stored frames by name, 8 stages x 2 sides x 3 frames = 48 entries, filled once in
    // initTestCase().
    std::map<QString, QImage> reference;

    vz::TSpinEdit *speed() { return control<vz::TSpinEdit>(Form1, "SpinEdit1"); }

    // A number from 0 to bound - 1. The bound must be positive, which is why calls that use a size
    // which may be 0 add 1 to it.
    int below(int bound) { return int(random.bounded(quint32(bound))); }
    bool chance(int percent) { return below(100) < percent; }

    QString randomText(int length)
    {
        // Mostly what a person might put in the field, with the odd piece
        // that no keyboard gives: lone surrogates, controls, wide characters.
        static const QString usual = QStringLiteral("0123456789+-., eE\t");
        // `length` counts pieces, not characters: the wide piece adds four code points, five
        // UTF-16 units, at once, so the text can come out longer than asked. Half of the draws
        // take a usual character.
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i) {
            switch (below(8)) {
            // Covers U+D800 to U+DFFF, high and low halves alike. Two such draws in a row can
            // happen to form a valid pair.
            case 0: text += QChar(char16_t(0xd800 + below(0x800))); break; // lone surrogate
            case 1: text += QChar(char16_t(below(0x10000))); break;
            case 2: text += QChar(char16_t(below(0x20))); break;
            case 3: text += QString::fromUcs4(U"\U0001F600٣߂٫"); break;
            default: text += usual[below(int(usual.size()))];
            }
        }
        return text;
    }

    QWidget *focusTarget()
    {
        const std::array<QWidget *, 7> targets = {
            speed(), control(Form1, "BitBtn1"), control(Form1, "BitBtn2"),
            control(Form1, "RadioButton1"), control(Form1, "RadioButton2"),
            control(Formhelp, "Memo1"), control(Formabout, "Memo1")};
        return targets[below(int(targets.size()))];
    }

    void click(const char *name) { QTest::mouseClick(control(Form1, name), Qt::LeftButton); }

    // Carries out one random action and says what it was.
    QString act()
    {
        // The model is changed below only where the action should change the simulation. The
        // returned text goes into the list of recent actions, so random input is percent-encoded
        // to keep control characters readable there.
        vz::TSpinEdit *field = speed();
        // Keys reach the widget that has the focus; a person clicks into the
        // field before typing. (Sent to the field while a button held the
        // focus, an Enter the field ignores would press that button.)
        const auto typeIntoField = [field] { field->setFocus(Qt::MouseFocusReason); };
        switch (below(20)) {
        case 0:
            click("BitBtn1");
            // While the simulation runs the Start button is disabled and the click must change
            // nothing, so the level and side stay as they were.
            if (expectedLevel == 0) {
                expectedLevel = 1;
                everStarted = true;
                rightSide = control<QRadioButton>(Form1, "RadioButton2")->isChecked();
            }
            return "Start";
        case 1:
            click("BitBtn2");
            expectedLevel = 0;
            return "Stop";
        case 2:
            click("SpeedButton1");
            // The buttons work only while running and stop at the ends: "+" at stage 8 stays at 8,
            // and "-" at stage 1 stays at 1 and does not stop the simulation.
            if (expectedLevel > 0)
                expectedLevel = std::min(expectedLevel + 1, 8);
            return "+";
        case 3:
            click("SpeedButton2");
            if (expectedLevel > 0)
                expectedLevel = std::max(expectedLevel - 1, 1);
            return "-";
        case 4: {
            // No expected value changes here. While idle either side may be checked, and Start
            // reads the choice; while running the buttons are disabled, and broken() verifies that
            // the side did not move.
            const bool left = chance(50);
            click(left ? "RadioButton1" : "RadioButton2");
            return left ? "Left" : "Right";
        }
        case 5: {
            static const std::array<const char *, 6> items = {"MenuItem3", "MenuItem4", "MenuItem5",
                                                              "MenuItem6", "MenuItem7", "MenuItem8"};
            const char *item = items[below(int(items.size()))];
            control<QAction>(Form1, item)->trigger();
            return QString::fromLatin1(item);
        }
        case 6:
        case 7: {
            typeIntoField();
            // Any key QTest can type from a character: printable ASCII and
            // backspace, tab, return and escape.
            static const QByteArray controls("\b\t\r\x1b");
            QByteArray typed;
            for (int n = 1 + below(5); n > 0; --n) {
                // Six in ten keys are digits, three in ten any printable ASCII character (' ' + 0
                // to 94, so up to '~'), and one in ten a control key.
                const int kind = below(10);
                typed += kind < 6   ? char('0' + below(10))
                         : kind < 9 ? char(' ' + below(95))
                                    : controls[below(int(controls.size()))];
            }
            QTest::keyClicks(field, QString::fromLatin1(typed));
            return "type " + typed.toPercentEncoding();
        }
        case 8: {
            typeIntoField();
            // A key press whose text no keyboard layout makes.
            const QString text = randomText(1 + below(3));
            // With an unknown key code, the text is all the field has to go by.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
            return "key text " + QString::fromLatin1(text.toUtf8().toPercentEncoding());
        }
        case 9: {
            typeIntoField();
            // Mostly 0 to 7 pieces, so an empty paste occurs too; one in twenty is a huge one of
            // 1000 to 40999.
            const int length = chance(5) ? 1000 + below(40000) : below(8);
            const QString text = randomText(length);
            if (chance(30)) {
                // Bytes as another program may offer them: UTF-8 with stray
                // continuation bytes, overlong forms and cut sequences.
                static const std::array<QByteArray, 5> broken = {
                    "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"};
                // toUtf8() itself yields well-formed UTF-8, so the malformed sequences have to be
                // put in afterwards. The position is a byte offset, which may split a character;
                // the + 1 allows the very end and keeps the bound positive for an empty text.
                QByteArray bytes = text.toUtf8();
                for (int n = 1 + below(3); n > 0; --n)
                    bytes.insert(below(int(bytes.size()) + 1), broken[below(int(broken.size()))]);
                auto *offer = new QMimeData;
                offer->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
                // The clipboard takes ownership of the offer, so it is not deleted here.
                QGuiApplication::clipboard()->setMimeData(offer);
            } else {
                QGuiApplication::clipboard()->setText(text);
            }
            // Half of the pastes replace the whole text; the others go in at the cursor or over
            // whatever an earlier action left selected.
            if (chance(50))
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            return QStringLiteral("paste %1 chars %2").arg(length).arg(
                QString::fromLatin1(text.left(12).toUtf8().toPercentEncoding()));
        }
        case 10: {
            typeIntoField();
            struct Key { Qt::Key key; Qt::KeyboardModifiers modifiers; const char *name; };
            static const std::array<Key, 14> keys = {{
                {Qt::Key_Up, Qt::NoModifier, "Up"}, {Qt::Key_Down, Qt::NoModifier, "Down"},
                {Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up"}, {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
                {Qt::Key_PageDown, Qt::NoModifier, "PageDown"}, {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
                {Qt::Key_Right, Qt::NoModifier, "Right"}, {Qt::Key_Home, Qt::NoModifier, "Home"},
                {Qt::Key_End, Qt::ShiftModifier, "Shift+End"}, {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
                {Qt::Key_Delete, Qt::NoModifier, "Delete"}, {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"}, {Qt::Key_Return, Qt::NoModifier, "Return"},
            }};
            const Key &key = keys[below(int(keys.size()))];
            for (int n = 1 + below(4); n > 0; --n)
                QTest::keyClick(field, key.key, key.modifiers);
            return QString::fromLatin1(key.name);
        }
        case 11: {
            // The arrow buttons at the field's right edge, or the wheel.
            const bool up = chance(50);
            if (chance(50)) {
                // Four pixels in from the right edge, in the upper or lower half. For the field's
                // 80x28 that is (76, 7) for up and (76, 21) for down.
                const QPoint at(field->width() - 4, up ? field->height() / 4 : field->height() * 3 / 4);
                QTest::mouseClick(field, Qt::LeftButton, {}, at);
                return up ? "arrow up" : "arrow down";
            }
            // A usual wheel notch is 120, so this ranges from a tiny part of a notch to three
            // notches, either way.
            const int delta = (below(2) ? 1 : -1) * (1 + below(360));
            QWheelEvent wheel(QPointF(10, 10), field->mapToGlobal(QPointF(10, 10)), {}, {0, delta},
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(field, &wheel);
            return QStringLiteral("wheel %1").arg(delta);
        }
        case 12: {
            QWidget *target = focusTarget();
            // The help and about windows may be closed at this point. Their memo can still be
            // given the focus, which then takes effect within its own window.
            if (target->window()->isVisible())
                target->window()->activateWindow();
            static const std::array<Qt::FocusReason, 5> reasons = {
                Qt::MouseFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason,
                Qt::PopupFocusReason, Qt::MenuBarFocusReason};
            target->setFocus(reasons[below(int(reasons.size()))]);
            return "focus " + target->objectName();
        }
        case 13:
            QTest::keyClick(Form1, Qt::Key_Tab, chance(30) ? Qt::ShiftModifier : Qt::NoModifier);
            return "Tab";
        case 14: {
            // Smaller than the least size now and then: the window refuses.
            const QSize size = chance(10) ? QSize(below(800), below(600))
                                          : QSize(800 + below(500), 600 + below(400));
            Form1->resize(size);
            return QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
        }
        case 15: {
            // The cast gives both branches a common type. Closing must leave the window object
            // alive, because later actions use it again and broken() counts three forms, hidden
            // ones included.
            QWidget *window = chance(50) ? static_cast<QWidget *>(Formhelp) : Formabout;
            if (chance(50)) {
                window->close();
                return "close " + window->objectName();
            }
            window->resize(200 + below(900), 200 + below(700));
            return "resize " + window->objectName();
        }
        case 16:
            QTest::keyClicks(control(Formhelp, "Memo1"), QStringLiteral("aura "));
            return "type into help";
        case 17:
        case 18:
            // The handler is called directly because the timer's own signals are blocked. It must
            // count every tick, whether the simulation runs or not, so the expected counter goes
            // up without a condition.
            Form1->Timer1Timer(Form1->Timer1);
            ++expectedCounter;
            return "tick";
        default:
            QCoreApplication::processEvents();
            return "repaint";
        }
    }

    // The first broken rule, or an empty text when the window is as it must be.
    QString broken()
    {
        const bool running = expectedLevel > 0;
        if (AuraLevel != expectedLevel)
            return QStringLiteral("AuraLevel %1, expected %2").arg(AuraLevel).arg(expectedLevel);
        // Each control with the state it must have: Start and the side choice are available while
        // idle, Stop and the two stage buttons while running.
        const std::array<std::pair<const char *, bool>, 7> enabling = {{
            {"BitBtn1", !running}, {"BitBtn2", running}, {"SpeedButton1", running},
            {"SpeedButton2", running}, {"GroupBox2", !running}, {"RadioButton1", !running},
            {"RadioButton2", !running},
        }};
        for (const auto &[name, enabled] : enabling) {
            if (control(Form1, name)->isEnabled() != enabled)
                return QStringLiteral("%1 %2").arg(name, enabled ? "disabled" : "enabled");
        }
        const bool right = control<QRadioButton>(Form1, "RadioButton2")->isChecked();
        // Equal states mean that both buttons are checked or neither is.
        if (right == control<QRadioButton>(Form1, "RadioButton1")->isChecked())
            return "not exactly one side checked";
        if (running && right != rightSide)
            return "side changed while running";

        // Five minutes a stage: stage 3 reads 15, and the stopped state reads 0.
        const QString caption = QStringLiteral("Vizmora Time=%1 minutes.").arg(5 * expectedLevel);
        if (control<QLabel>(Form1, "Label1")->text() != caption)
            return "caption " + control<QLabel>(Form1, "Label1")->text();
        const QColor colour = running ? QColor(255, 0, 0) : everStarted ? QColor(0, 128, 0) : QColor(0, 255, 0);
        if (control<vz::TLabel>(Form1, "Label1")->color() != colour)
            return "label colour " + control<vz::TLabel>(Form1, "Label1")->color().name();

        const std::array<vz::PngImage *, 3> frames = {Form1->FrameImage1.get(), Form1->FrameImage2.get(),
                                                      Form1->FrameImage3.get()};
        for (int i = 0; i < 3; ++i) {
            const vz::PngImage *frame = frames[i];
            // The frames are absent until the first Start. After a Stop they remain as objects but
            // must hold no picture, which the next check looks at.
            if (bool(frame) != everStarted)
                return QStringLiteral("FrameImage%1 %2").arg(i + 1).arg(frame ? "present" : "absent");
            if (!frame)
                continue;
            if (frame->isEmpty() == running)
                return QStringLiteral("FrameImage%1 %2").arg(i + 1).arg(running ? "empty" : "not emptied");
            if (!running || checkedFrames[i] == frame->pixels().cacheKey())
                continue;
            const QString name = stem(expectedLevel) + (rightSide ? 'r' : 'l') + QString::number(i + 1);
            // The size is checked against the formula as well, because the reference pictures come
            // from the same store as the frames: a picture stored in the wrong size would match
            // itself.
            if (frame->size() != stageSize(expectedLevel) || frame->pixels() != reference.at(name))
                return QStringLiteral("FrameImage%1 is not %2").arg(i + 1).arg(name);
            checkedFrames[i] = frame->pixels().cacheKey();
        }
        if (quint32(Form1->FrameCounter) != expectedCounter)
            return QStringLiteral("FrameCounter %1").arg(Form1->FrameCounter);
        if (!Form1->Timer1->enabled() || !Form1->Timer1->isRunning())
            return "timer stopped";
        const quint32 interval = Form1->Timer1->interval();
        if (interval < 1 || interval > 1000)
            return QStringLiteral("timer interval %1").arg(interval);

        vz::TSpinEdit *field = speed();
        const QString text = field->Text();
        if (field->value() < 1 || field->value() > 999)
            return QStringLiteral("speed %1").arg(field->value());
        // The limit is three bytes of UTF-8, not three characters: three ASCII digits fit, but of
        // the two-byte Arabic digits only one does, with an ASCII character beside it.
        if (text.isEmpty() || text.toUtf8().size() > 3)
            return "speed text " + QString::fromLatin1(text.toUtf8().toPercentEncoding());
        // Half-typed text may not be readable as a number in the range. There is then nothing to
        // compare, and the value only has to be within 1 to 999.
        const std::optional<int> readable = vz::TSpinEdit::valueOfText(text, 1, 999, field->locale());
        if (readable && *readable != field->value())
            return QStringLiteral("speed %1 with text %2").arg(field->value()).arg(text);
        if (!field->isEnabled())
            return "speed field disabled";

        if (!Form1->isVisible() || Form1->width() < 800 || Form1->height() < 600)
            return QStringLiteral("main window %1x%2").arg(Form1->width()).arg(Form1->height());
        if (Form1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            return "main window lost its controls";
        int windows = 0;
        // The list also holds hidden windows and top-level widgets that are not forms, such as
        // menus; the cast gives null for the latter, which adds 0.
        for (QWidget *window : QApplication::topLevelWidgets())
            windows += qobject_cast<vz::TForm *>(window) != nullptr;
        if (windows != 3)
            return QStringLiteral("%1 windows").arg(windows);
        if (!boxes.isEmpty())
            return "message box: " + boxes.join(" | ");
        return {};
    }

private slots:
    void initTestCase()
    {
        // Cut to 32 bits, so 4294967297 acts as seed 1. The seed is printed before any window is
        // used, so it is known even if the run crashes.
        seed = quint32(environmentNumber("VIZMORA_LONGRUN_SEED", QRandomGenerator::global()->generate()));
        random.seed(seed);
        qInfo("seed %u (set VIZMORA_LONGRUN_SEED to repeat)", seed);
        quietRepeatedQtWarnings();

        vz::setMessagePresenter([this](vz::MessageKind, const QString &text) { boxes << text; });
        // The desktop takes every address: no browser opens, and no box.
        vz::setUrlOpener([](const QString &) { return true; });
        for (int level = 1; level <= 8; ++level)
            for (const char side : {'l', 'r'})
                for (int number = 1; number <= 3; ++number) {
                    const QString name = stem(level) + side + QString::number(number);
                    vz::PngImage image;
                    image.LoadFromStore(name.toLatin1());
                    reference[name] = image.pixels();
                }

        // Ticks come only from the test, so that a seed repeats exactly.
        Form1->Timer1->blockSignals(true);
        Form1->show();
        // The first check comes before any action and already demands a visible main window.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // Close to the counter's wrap, which every run passes within its first
        // thousand actions (a tenth of them are ticks).
        Form1->FrameCounter = INT_MAX - int(random.bounded(50));
        // The start lies 0 to 49 below INT_MAX, so the wrap comes at the latest with the 50th
        // tick. From there the form's counter is negative, and as quint32 it still equals this
        // one.
        expectedCounter = quint32(Form1->FrameCounter);
        startCounter = expectedCounter;
    }

    void cleanupTestCase()
    {
        // The presenter holds a pointer to this object and must not outlive it.
        vz::setMessagePresenter({});
        vz::setUrlOpener({});
    }

    void randomActionsKeepTheRules()
    {
        // With 0 or a negative number the loop does not run, and just the starting state is
        // checked.
        const qint64 actions = environmentNumber("VIZMORA_LONGRUN_ACTIONS", 8000);
        QVERIFY(broken().isEmpty());
        for (qint64 i = 0; i < actions; ++i) {
            const int levelBefore = AuraLevel;
            recent.push_back(act());
            // Adds 1 when the action changed the level, whatever the distance: Stop at stage 5
            // counts once.
            stageChanges += AuraLevel != levelBefore;
            if (recent.size() > 25)
                recent.pop_front();
            const QString fault = broken();
            if (!fault.isEmpty()) {
                QStringList last(recent.begin(), recent.end());
                // The fault and the action list go in through one arg() call. They can contain
                // percent-encoded text such as %31, which a further arg() call would take for a
                // place marker.
                QFAIL(qPrintable(QStringLiteral("after action %1 of seed %2: %3\nlast actions: %4")
                                     .arg(i + 1).arg(seed).arg(fault, last.join(", "))));
            }
        }
        // The unsigned difference gives the right number of ticks across the wrap as well.
        qInfo("%lld actions, %d stage changes, %u ticks", actions, stageChanges,
              expectedCounter - startCounter);
    }
};

// The tests use Form1, Formhelp and Formabout without creating them, so the windows must exist
// before initTestCase() runs.
VIZMORA_TEST_MAIN_WITH_WINDOWS(TestLongRun)

#include "tst_longrun.moc"
