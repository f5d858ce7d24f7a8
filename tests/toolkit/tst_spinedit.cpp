/*
 * Checks how vz::TSpinEdit reads its text as a whole number, and how typing, pasting, stepping,
 * setText and loss of focus change what it shows. Text and value are separate state: text that
 * reads as a number is rounded and brought into range to give the value, while other text stays
 * visible and leaves the last value in force. The tables feed rows to the test functions, and the
 * tests that need a field build their own, so no text or value passes from one row to the next. A
 * spy on the change signal is attached only after the starting text is set, so that it counts just
 * the action under test.
 */
#include "toolkit/spinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// Stands for "the text does not read as a number" in the tables; no text can
// give 0 within the range 1..999.
constexpr int NotANumber = 0;

// Where a step comes from; each takes one step in the direction given.
enum class Gesture { Key, CtrlKey, PageKey, ArrowClick, WheelNotch, StepBy };
// Lets QVariant carry the enum, which is how a table column hands a Gesture to QFETCH.
Q_DECLARE_METATYPE(Gesture)

class tst_SpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void valueOfText_data();
    void valueOfText();
    void defaultLocaleDecidesTheDecimalPoint();
    void typedKeys_data();
    void typedKeys();
    void pasteAndUndo();
    void selectAllKey_data();
    void selectAllKey();
    void stepping_data();
    void stepping();
    void focusLossShowsTheValue_data();
    void focusLossShowsTheValue();
    void openingAMenuKeepsTheText();
    void setTextRaisesOneChangeWhenTheTextDiffers_data();
    void setTextRaisesOneChangeWhenTheTextDiffers();
};

void tst_SpinEdit::valueOfText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("whole number") << c << "123" << 123;
    QTest::newRow("plus sign") << c << "+7" << 7;
    QTest::newRow("negative gives the minimum") << c << "-5" << 1;
    QTest::newRow("zero gives the minimum") << c << "0" << 1;
    QTest::newRow("blanks around") << c << " \t42  " << 42;
    QTest::newRow("blank inside") << c << "4 2" << NotANumber;
    QTest::newRow("leading zeros") << c << "0050" << 50;
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where plain rounding up
    // would give 3 and 4.
    QTest::newRow("half goes down to even") << c << "2.5" << 2;
    QTest::newRow("half goes up to even") << c << "3.5" << 4;
    // The 22 decimals are more than a double can hold. Converted to one, this text would become
    // exactly 2.5 and round to 2, and the next row would become 3.5 and round to 4; 3 in both rows
    // needs the digits themselves to be examined.
    QTest::newRow("just above a half") << c << "2.5000000000000000000001" << 3;
    QTest::newRow("just below a half") << c << "3.4999999999999999999999" << 3;
    QTest::newRow("point without fraction") << c << "7." << 7;
    QTest::newRow("fraction without whole part") << c << ".6" << 1;
    QTest::newRow("half at the top") << c << "998.5" << 998;
    // Rounding comes out at 0 and the lower limit then lifts the result to 1.
    QTest::newRow("negative half") << c << "-0.5" << 1;
    QTest::newRow("comma is no point in C") << c << "2,5" << NotANumber;
    QTest::newRow("no thousands separator") << c << "1,000" << NotANumber;
    QTest::newRow("no exponent") << c << "1e2" << NotANumber;
    QTest::newRow("letters") << c << "abc" << NotANumber;
    QTest::newRow("digits then letters") << c << "12ab" << NotANumber;
    QTest::newRow("non-ASCII digits") << c << QString::fromUtf8("٥٠") << NotANumber;
    QTest::newRow("empty") << c << "" << NotANumber;
    QTest::newRow("only blanks") << c << "   " << NotANumber;
    QTest::newRow("lone minus") << c << "-" << NotANumber;
    QTest::newRow("lone plus") << c << "+" << NotANumber;
    QTest::newRow("lone point") << c << "." << NotANumber;
    QTest::newRow("two signs") << c << "+-5" << NotANumber;
    QTest::newRow("sign between digits") << c << "1-2" << NotANumber;
    // Thirty digits overflow a 64-bit integer, yet the text is still a number, so it gives the
    // nearest limit instead of counting as unreadable.
    QTest::newRow("huge") << c << "123456789012345678901234567890" << 999;
    QTest::newRow("huge negative") << c << "-123456789012345678901234567890" << 1;
    QTest::newRow("a million nines") << c << QString(1'000'000, u'9') << 999;
    QTest::newRow("a million zeros") << c << QString(1'000'000, u'0') << 1;
    // Zeros after the 5 leave the fraction an exact half however many there are, so the even
    // neighbour 4 is expected.
    QTest::newRow("a million fraction digits")
        << c << "3.5" + QString(1'000'000, u'0') << 4;
    QTest::newRow("comma is the point in German") << german << "2,5" << 2;
    QTest::newRow("German half up to even") << german << "3,5" << 4;
    QTest::newRow("point is no point in German") << german << "2.5" << NotANumber;
    QTest::newRow("German thousands separator") << german << "1.000" << NotANumber;
}

void tst_SpinEdit::valueOfText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, expected);

    // The result is an optional; an empty one is mapped to NotANumber so that a single int column
    // can express both outcomes.
    QCOMPARE(vz::TSpinEdit::valueOfText(text, 1, 999, locale).value_or(NotANumber), expected);
}

void tst_SpinEdit::defaultLocaleDecidesTheDecimalPoint()
{
    // A default-constructed QLocale is a copy of the current default, kept so that it can be put
    // back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    vz::TSpinEdit germanField;
    // Restored before any text is set: the comma below is understood only if the field kept the
    // locale it was built under.
    QLocale::setDefault(previous);

    germanField.setText("3,5");
    QCOMPARE(germanField.value(), 4);
    germanField.setText("2.5");
    // With a comma as decimal mark "2.5" is unreadable, so the 4 from "3,5" remains.
    QCOMPARE(germanField.value(), 4);

    vz::TSpinEdit field;
    field.setText("2.5");
    QCOMPARE(field.value(), previous.decimalPoint() == "." ? 2 : 4);
}

void tst_SpinEdit::typedKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits") << "123" << "123";
    // Signs are let through one key at a time, although the resulting text is not a number.
    QTest::newRow("signs") << "+-" << "+-";
    QTest::newRow("letters are dropped") << "1a2Z" << "12";
    // Each refused character is skipped by itself and the digits around it close up, so 1, 5 and 0
    // make "150".
    QTest::newRow("point and comma are dropped") << "1.5,0" << "150";
    QTest::newRow("blank and symbols are dropped") << " 1*/e" << "1";
    // The backspace removes the 2 before the 3 is typed.
    QTest::newRow("backspace") << "12\b3" << "13";
}

void tst_SpinEdit::typedKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    vz::TSpinEdit field;
    // A new field already shows "50", which would otherwise mix with the typed characters.
    field.setText("");
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.Text(), expected);
}

void tst_SpinEdit::pasteAndUndo()
{
    vz::TSpinEdit field;
    field.setText("12");
    // Puts the cursor behind the 2, so that the paste is appended.
    QTest::keyClick(&field, Qt::Key_End);
    QApplication::clipboard()->setText(" 3.x ");

    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is not filtered as typed keys are: the blanks, the point and the letter all
    // arrive.
    QCOMPARE(field.Text(), "12 3.x ");
    QCOMPARE(field.value(), 12);

    // One undo takes back the whole paste, not a single character.
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.Text(), "12");
}

void tst_SpinEdit::selectAllKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("alone: the text stays") << "" << "123";
    QTest::newRow("then a digit: that digit") << "4" << "4";
    QTest::newRow("then two digits") << "45" << "45";
    // A refused key must not delete the selection either, or the field would end up empty.
    QTest::newRow("then a letter: dropped, the text stays") << "x" << "123";
}

void tst_SpinEdit::selectAllKey()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    vz::TSpinEdit field;
    field.setText("123");
    // Moves the cursor without selecting, so the selection found below comes from the select-all
    // key.
    QTest::keyClick(&field, Qt::Key_End);
    QSignalSpy changes(&field, &vz::TSpinEdit::change);

    // The platform's select-all key: it selects, and inserts nothing.
    QTest::keySequence(&field, QKeySequence(QKeySequence::SelectAll));
    QCOMPARE(field.Text(), "123");
    QCOMPARE(field.findChild<QLineEdit *>()->selectedText(), "123");
    QCOMPARE(changes.count(), 0);

    QTest::keyClicks(&field, typed);
    QCOMPARE(field.Text(), expected);
    QCOMPARE(field.value(), expected.toInt());
}

// Performs one gesture on the field, upwards or downwards. Keys, clicks and the wheel go through
// event handling, while StepBy calls the method directly, so the limits are tested on both routes.
static void step(vz::TSpinEdit &field, Gesture gesture, bool up)
{
    switch (gesture) {
    case Gesture::Key:
        QTest::keyClick(&field, up ? Qt::Key_Up : Qt::Key_Down);
        break;
    case Gesture::CtrlKey:
        QTest::keyClick(&field, up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        break;
    case Gesture::PageKey:
        QTest::keyClick(&field, up ? Qt::Key_PageUp : Qt::Key_PageDown);
        break;
    case Gesture::ArrowClick: {
        // The arrow's position depends on the style, so the style is asked for its rectangle and
        // the click goes to the middle of it.
        QStyleOptionSpinBox option;
        option.initFrom(&field);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect arrow = field.style()->subControlRect(
            QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown,
            &field);
        QTest::mouseClick(&field, Qt::LeftButton, {}, arrow.center());
        break;
    }
    case Gesture::WheelNotch: {
        const QPoint centre = field.rect().center();
        // One notch of 120 units, with Ctrl held. Qt's spin boxes normally take ten steps at once
        // under Ctrl; the table expects 50 to become 51, not 60.
        QWheelEvent wheel(centre, field.mapToGlobal(centre), {},
                          {0, up ? QWheelEvent::DefaultDeltasPerStep
                                 : -QWheelEvent::DefaultDeltasPerStep},
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
        break;
    }
    case Gesture::StepBy:
        field.stepBy(up ? 1 : -1);
        break;
    }
}

void tst_SpinEdit::stepping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Up key") << "50" << Gesture::Key << true << "51";
    QTest::newRow("Down key") << "50" << Gesture::Key << false << "49";
    QTest::newRow("Ctrl+Up steps by one") << "50" << Gesture::CtrlKey << true << "51";
    QTest::newRow("Page Up does not step") << "50" << Gesture::PageKey << true << "50";
    QTest::newRow("up arrow") << "50" << Gesture::ArrowClick << true << "51";
    QTest::newRow("down arrow") << "50" << Gesture::ArrowClick << false << "49";
    QTest::newRow("Ctrl+wheel steps by one") << "50" << Gesture::WheelNotch << true << "51";
    // "-" leaves the initial value 50 in force, and the step starts from that.
    QTest::newRow("from the value of a lone minus") << "-" << Gesture::Key << true << "51";
    QTest::newRow("from leading zeros") << "050" << Gesture::Key << false << "49";
    // The step starts from the value 1, to which 0 was raised, and not from the text; hence 2.
    QTest::newRow("from the value of 0") << "0" << Gesture::Key << true << "2";
    QTest::newRow("Up key at 999") << "999" << Gesture::Key << true << "999";
    QTest::newRow("up arrow at 999") << "999" << Gesture::ArrowClick << true << "999";
    QTest::newRow("wheel at 999") << "999" << Gesture::WheelNotch << true << "999";
    QTest::newRow("stepBy(1) at 999") << "999" << Gesture::StepBy << true << "999";
    QTest::newRow("Down key at 1") << "1" << Gesture::Key << false << "1";
    QTest::newRow("down arrow at 1") << "1" << Gesture::ArrowClick << false << "1";
    QTest::newRow("stepBy(-1) at 1") << "1" << Gesture::StepBy << false << "1";
    // The value is already at the minimum, so no step takes place and the text is not rewritten as
    // "1" either.
    QTest::newRow("down at 0, whose value is 1") << "0" << Gesture::Key << false << "0";
}

void tst_SpinEdit::stepping()
{
    QFETCH(QString, start);
    QFETCH(Gesture, gesture);
    QFETCH(bool, up);
    QFETCH(QString, expected);

    vz::TSpinEdit field;
    // The field is never shown or laid out, so it gets a size here to give the arrows room to be
    // clicked.
    field.resize(80, 28);
    field.setText(start);
    const int startValue = field.value();
    QSignalSpy changes(&field, &vz::TSpinEdit::change);

    step(field, gesture, up);

    QCOMPARE(field.Text(), expected);
    // A row whose text stays the same expects no step: no change signal and the old value. That
    // value is compared with startValue because the text can differ from it, as "0" does from 1.
    const bool stepped = expected != start;
    QCOMPARE(field.value(), stepped ? expected.toInt() : startValue);
    QCOMPARE(changes.count(), stepped ? 1 : 0);
}

void tst_SpinEdit::focusLossShowsTheValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("zero shows the minimum") << "0" << "1";
    QTest::newRow("lone minus shows the last value") << "-" << "42";
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("blanks") << " 8 " << "8";
    QTest::newRow("a plain number stays") << "9" << "9";
}

void tst_SpinEdit::focusLossShowsTheValue()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QWidget window;
    auto *field = new vz::TSpinEdit(&window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Focus is only really given and taken in an active window, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QVERIFY(field->hasFocus());
    // Sets the value to 42 first, which is what the lone minus must fall back to.
    field->setText("42");
    field->setText(text);
    QSignalSpy changes(field, &vz::TSpinEdit::change);

    other->setFocus();

    QCOMPARE(field->Text(), shown);
    QCOMPARE(field->value(), shown.toInt());
    // The signal follows the text, not the value: "007" already has the value 7, but showing "7"
    // still counts as one change.
    QCOMPARE(changes.count(), shown == text ? 0 : 1);
}

// A menu takes the focus only for a while, so the text must not be normalised then. "0" makes this
// visible, as an ordinary loss of focus would turn it into "1".
void tst_SpinEdit::openingAMenuKeepsTheText()
{
    vz::TSpinEdit field;
    field.setText("0");
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        // The event is sent straight to the field, so no real menu or active window is needed.
        QFocusEvent menuOpens(QEvent::FocusOut, reason);
        QApplication::sendEvent(&field, &menuOpens);
        QCOMPARE(field.Text(), "0");
    }
}

void tst_SpinEdit::setTextRaisesOneChangeWhenTheTextDiffers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedValue");

    QTest::newRow("same text") << "50" << 50;
    QTest::newRow("another number") << "7" << 7;
    QTest::newRow("same value, other text") << "050" << 50;
    QTest::newRow("not a number keeps the value") << "-" << 50;
}

void tst_SpinEdit::setTextRaisesOneChangeWhenTheTextDiffers()
{
    QFETCH(QString, text);
    QFETCH(int, expectedValue);

    vz::TSpinEdit field;
    // The "same text" row relies on this starting text, and the "-" row on its value.
    QCOMPARE(field.Text(), "50");
    QList<std::pair<QString, int>> seen;
    // Records what a listener would read from the field during the signal; the list also shows how
    // often it was raised.
    connect(&field, &vz::TSpinEdit::change, this,
            [&] { seen.append({field.Text(), field.value()}); });

    field.setText(text);

    // Seen before setText returned, with the value already recomputed.
    const QList<std::pair<QString, int>> expected =
        text == "50" ? QList<std::pair<QString, int>>{}
                     : QList<std::pair<QString, int>>{{text, expectedValue}};
    QCOMPARE(seen, expected);
    QCOMPARE(field.value(), expectedValue);
}

QTEST_MAIN(tst_SpinEdit)
#include "tst_spinedit.moc"
