/*
 * Edits the speed field by keyboard, clipboard and menu command, and checks its text, its value
 * and its change events separately, because they can disagree: a lone "-" stays as text while the
 * value remains 123. The screens in initTestCase_data multiply every test, so the four rows of
 * defaultCommand run sixteen times. init builds and fits a new window for each run. The last two
 * tests follow the value into the timer and through the window's destruction.
 */
#include "Unit1.h"
#include "formsfixture.h"
#include "phonelayout.h"

#include "toolkit/spinedit.h"
#include "toolkit/timer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The speed field of the main window together with its change handler and
// the default-speed command, in each of the window's arrangements (the
// global data): the desktop's and a phone's, upright and turned.
class tst_Speed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void typingAndPasting_data();
    void typingAndPasting();
    void defaultCommand_data();
    void defaultCommand();
    void newValueReachesTheTimerAtTheNextTick();
    void destroyingTheShownWindowRunsNoHandler_data();
    void destroyingTheShownWindowRunsNoHandler();

private:
    std::unique_ptr<TForm1> form;
    // Borrowed from form, so it is valid from init until form is reset.
    vz::TSpinEdit *field = nullptr;
};

void tst_Speed::initTestCase_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("desktop") << QSize(1280, 1024);
    QTest::newRow("phone portrait") << QSize(390, 844);
    QTest::newRow("phone landscape") << QSize(844, 390);
    QTest::newRow("small phone") << QSize(360, 640);
}

void tst_Speed::init()
{
    QFETCH_GLOBAL(QSize, screen);
    form = makeMainWindow();
    (new PhoneLayout(form.get(), nullptr, nullptr))->fitScreen(QRect(QPoint(), screen));
    field = form->findChild<vz::TSpinEdit *>("SpinEdit1");
    QVERIFY(field);
    // Later rows count on this start: a lone "+" falls back to the value 50 set here.
    QCOMPARE(field->Text(), "50");
    QCOMPARE(field->value(), 50);
}

void tst_Speed::cleanup()
{
    form.reset();
}

void tst_Speed::typingAndPasting_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Change events: one per edit, and one more, nested, when the handler
    // corrects the text.
    QTest::addColumn<int>("changes");

    // Taken from the default locale, so the decimal rows also work where the separator is a comma.
    const QString point = QLocale().decimalPoint();
    QTest::newRow("7 over a selected 50") << "50" << true << "7" << "" << "7" << 7 << 1;
    // The edit makes "1000", which is too long, and the handler puts "50" back. That is one change
    // for the key and one for the correction.
    QTest::newRow("fourth digit") << "100" << false << "0" << "" << "50" << 50 << 2;
    QTest::newRow("five-digit paste") << "50" << true << "" << "12345" << "50" << 50 << 2;
    QTest::newRow("deleting the last character") << "7" << false << "\b" << "" << "50" << 50 << 2;
    // The text stays as typed while the value is raised to the minimum of 1. "-5" below behaves
    // the same way, with one change for each of its two keys.
    QTest::newRow("zero") << "50" << true << "0" << "" << "0" << 1 << 1;
    QTest::newRow("lone minus keeps the value") << "123" << true << "-" << "" << "-" << 123 << 1;
    QTest::newRow("minus five") << "50" << true << "-5" << "" << "-5" << 1 << 2;
    QTest::newRow("plus seven") << "50" << true << "+7" << "" << "+7" << 7 << 2;
    // Typing the separator is refused without a change event, so "2" and "5" join to 25. Pasting
    // gets it through, and halves then round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("typed point is dropped") << "50" << true << "2" + point + "5" << ""
                                            << "25" << 25 << 2;
    QTest::newRow("two and a half") << "50" << true << "" << "2" + point + "5"
                                    << "2" + point + "5" << 2 << 1;
    QTest::newRow("three and a half") << "50" << true << "" << "3" + point + "5"
                                      << "3" + point + "5" << 4 << 1;
    // Four characters are replaced even though they read as 50, while the three of "050" stay. The
    // limit concerns the length of the text, not its value.
    QTest::newRow("0050") << "50" << true << "" << "0050" << "50" << 50 << 2;
    QTest::newRow("050") << "7" << true << "" << "050" << "050" << 50 << 1;
    QTest::newRow("blanks around") << "50" << true << "" << " 7 " << " 7 " << 7 << 1;
    QTest::newRow("letters keep the value") << "123" << true << "" << "ab" << "ab" << 123 << 1;
    QTest::newRow("typed letters are dropped") << "50" << true << "x" << "" << "50" << 50 << 0;
    QTest::newRow("a million characters") << "50" << true << "" << QString(1'000'000, u'7')
                                          << "50" << 50 << 2;
    // Replaced although it has only three characters, while the two letters of "ab" stay. The
    // expected result fits a length counted in UTF-8 bytes.
    QTest::newRow("three characters, six bytes")
        << "50" << true << "" << QString::fromUtf8("äöü") << "50" << 50 << 2;
}

void tst_Speed::typingAndPasting()
{
    QFETCH(QString, start);
    QFETCH(bool, replaceAll);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, changes);

    field->setText(start);
    // Created after the starting text is set, so only the edits under test are counted.
    QSignalSpy changeEvents(field, &vz::TSpinEdit::change);
    // Selecting everything makes the first key or the paste replace the text; End puts the cursor
    // behind it, so "100" and "0" become "1000".
    if (replaceAll)
        field->selectAll();
    else
        QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    QCOMPARE(field->Text(), text);
    QCOMPARE(field->value(), value);
    QCOMPARE(changeEvents.count(), changes);
}

void tst_Speed::defaultCommand_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("changes");

    QTest::newRow("at 50") << "50" << 0;
    QTest::newRow("at another value") << "7" << 1;
    QTest::newRow("at a lone minus") << "-" << 1;
    // The value is 50 already, but the text differs and is rewritten, which raises a change. Only
    // the exact text "50" raises none.
    QTest::newRow("at 050") << "050" << 1;
}

void tst_Speed::defaultCommand()
{
    QFETCH(QString, start);
    QFETCH(int, changes);

    auto *command = form->findChild<QAction *>("MenuItem8");
    QVERIFY(command);
    QCOMPARE(command->text(), "Set default aura speed(50ms)");
    field->setText(start);
    QSignalSpy changeEvents(field, &vz::TSpinEdit::change);

    command->trigger();

    QCOMPARE(field->Text(), "50");
    QCOMPARE(field->value(), 50);
    QCOMPARE(changeEvents.count(), changes);
}

void tst_Speed::newValueReachesTheTimerAtTheNextTick()
{
    auto *start = form->findChild<QPushButton *>("BitBtn1");
    QVERIFY(start);
    start->click();
    // Raising the signal by hand runs the tick handler at once, without waiting for the interval.
    emit form->Timer1->timer();
    QCOMPARE(form->Timer1->interval(), 50u);

    field->selectAll();
    QTest::keyClicks(field, "7");
    QCOMPARE(field->value(), 7);
    // The field already reads 7, but the timer keeps its old interval until the next tick is
    // handled.
    QCOMPARE(form->Timer1->interval(), 50u);

    emit form->Timer1->timer();
    QCOMPARE(form->Timer1->interval(), 7u);

    form->findChild<QAction *>("MenuItem8")->trigger();
    QCOMPARE(form->Timer1->interval(), 7u);
    // This time the timer's own tick has to apply the value, so the check waits while events run.
    QTRY_COMPARE(form->Timer1->interval(), 50u);
}

void tst_Speed::destroyingTheShownWindowRunsNoHandler_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten"); // by the focus loss

    const QString point = QLocale().decimalPoint();
    QTest::newRow("zero") << "0" << "1";
    // A lone plus has no number, so the rewrite uses the kept value 50. The other two rows end up
    // below the minimum and become 1.
    QTest::newRow("lone plus") << "+" << "50";
    QTest::newRow("decimal") << "0" + point + "4" << "1";
}

void tst_Speed::destroyingTheShownWindowRunsNoHandler()
{
    QFETCH(QString, text);
    QFETCH(QString, rewritten);

    form->show();
    // Only a field that really has the focus can lose it, so the window must be active before the
    // focus is set.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->setText(text);

    // Tearing the shown window down takes the focus from the field, which
    // rewrites its text and raises its change event; by then the window's
    // destroy event has run, and its handler would work on a window that is
    // gone.
    QObject listener;
    QStringList texts;
    // Connected after setText, so the change raised by that call isn't recorded. The field is read
    // while the window is being destroyed, which is why the pointer is cleared only after the
    // reset.
    connect(field, &vz::TSpinEdit::change, &listener, [&] { texts << field->Text(); });
    form.reset();
    field = nullptr;
    // Exactly one entry is expected, the rewrite by the focus loss. A second would mean that
    // another change followed it.
    QCOMPARE(texts, QStringList{rewritten});
}

QTEST_MAIN(tst_Speed)
#include "tst_speed.moc"
