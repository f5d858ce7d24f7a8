// The three windows as a screen reader and a keyboard-only user meet them:
// what each control is called and what it is, read from the accessibility
// tree, and every command given with key presses alone.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "formsfixture.h"

#include "toolkit/spinedit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

// Every interface below `root`, by the object name of the object it
// presents; found by walking the tree the way an assistive tool does.
void collect(QAccessibleInterface *root, QHash<QString, QAccessibleInterface *> &found,
             int depth = 0)
{
    // The root's children are visited at depth 0, and a branch nested 20 levels deep is taken for
    // a loop. QVERIFY2 returns from this call alone, so the caller has to ask
    // QTest::currentTestFailed() before it uses `found`.
    QVERIFY2(depth < 20, "the accessibility tree has a cycle");
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        QVERIFY2(child && child->isValid(), "a child that cannot be presented");
        // Links must agree in both directions, because tree() later climbs from a control to its
        // parent to read the name of its group.
        QCOMPARE(child->parent(), root);
        // An interface may stand for a part that has no QObject. It gets no entry of its own, but
        // the walk still goes on below it.
        const QString name = child->object() ? child->object()->objectName() : QString();
        // The first interface met under a name is kept. A parent is entered before its
        // descendants, so a nested object with the same name cannot replace it.
        if (!name.isEmpty() && !found.contains(name))
            found.insert(name, child);
        collect(child, found, depth + 1);
    }
}

// Where the key presses of a keyboard-only user go: the open menu, else the
// focused control.
QWidget *keyTarget()
{
    // While a menu is open the focus widget can still be a control in the window behind it.
    // QTest::keyClick delivers to exactly the widget it is given, so the popup has to be asked for
    // first.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

QString focusName()
{
    // The placeholder makes a lost focus readable in a failed comparison, and tells it apart from
    // a focused widget that has an empty object name.
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(nothing)");
}

} // namespace

// The help and about windows are built once and shared by all the tests, while the main window is
// new for each test and each data row. The tests find controls by object name and send keys
// through press() and tabTo(), which follow the focus as it moves.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TFormhelp> help;
    std::unique_ptr<TFormabout> about;
    std::unique_ptr<TForm1> main;

    // Presses `key` where the keyboard input goes now.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The target is looked up anew for each key, since the key before may have opened a menu,
        // closed one or moved the focus.
        QWidget *target = keyTarget();
        QVERIFY2(target, "no control has the keyboard focus");
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // Tabs until `name` has the focus; fails after a whole round.
    void tabTo(const char *name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The name is compared before each press, so no key is sent when the control already has
        // the focus. The largest round used here, in focusShown(), has six controls, so 12 presses
        // go past every stop. A disabled control is never reached and fails the comparison below.
        for (int i = 0; i < 12 && focusName() != QLatin1String(name); ++i)
            press(Qt::Key_Tab, modifiers);
        QCOMPARE(focusName(), QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        help = std::make_unique<TFormhelp>();
        about = std::make_unique<TFormabout>();
        // The global pointers only borrow the windows; the unique_ptr members own them. They are
        // set before init() builds the first main window.
        Formhelp = help.get();
        Formabout = about.get();
    }

    void init()
    {
        // A new window for every row keeps a typed speed, a chosen side or a running simulation
        // from reaching the next one.
        main = makeMainWindow();
        Form1 = main.get();
        main->show();
        main->activateWindow();
        // QApplication::focusWidget() is null until one of the program's windows is active, and
        // then keyTarget() would have nowhere to send a key.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        // Cleared before the window goes, so that the global never points to a destroyed object.
        Form1 = nullptr;
        main.reset();
    }

    void tree_data();
    void tree();
    void speedValue();
    void tabOrder_data();
    void tabOrder();
    void buttonKeys_data();
    void buttonKeys();
    void focusShown_data();
    void focusShown();
    void keyboardRun();
    void menuKey();
};

void TestAccessibility::tree_data()
{
    // QtTest calls this function before init(), when there is no main window yet. The rows
    // therefore hold object names, which tree() looks up once the window exists.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // empty for the window itself
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("group"); // the name of the enclosing object

    // Inside this function the string hides the member `main`.
    const QString main = QStringLiteral("Form1");
    const QString paintHint = QStringLiteral(
        "The Beach in Tel Aviv, Israel, 2015, when suddenly Vizmora appear in my vision! Start "
        "simulation.");
    QTest::newRow("main window") << main << "" << QAccessible::Window << "Vizmora Simulator" << ""
                                 << "";
    // An empty group stands for a parent that has no name, not for a check left out. Among the
    // rows of this window only the menu bar expects a parent with the window's title.
    QTest::newRow("top bar") << main << "GroupBox1" << QAccessible::Grouping << "" << "" << "";
    QTest::newRow("start") << main << "BitBtn1" << QAccessible::Button << "Start Simulation" << ""
                           << "";
    QTest::newRow("stop") << main << "BitBtn2" << QAccessible::Button << "Stop Simulation" << ""
                          << "";
    // A lone sign reads badly; the hint says what the button does.
    QTest::newRow("grow") << main << "SpeedButton1" << QAccessible::Button << "Increase Aura"
                          << "Increase Aura" << "";
    QTest::newRow("shrink") << main << "SpeedButton2" << QAccessible::Button << "Decrease Aura"
                            << "Decrease Aura" << "";
    QTest::newRow("duration frame") << main << "GroupBox3" << QAccessible::Grouping
                                    << "Duration(ms)" << "" << "";
    // The frame is drawn around the field but is not its parent.
    QTest::newRow("speed") << main << "SpinEdit1" << QAccessible::SpinBox << "Duration(ms)"
                           << "Aura Speed" << "";
    QTest::newRow("stage") << main << "Label1" << QAccessible::StaticText
                           << "Vizmora Time=0 minutes." << "" << "";
    QTest::newRow("side group") << main << "GroupBox2" << QAccessible::Grouping << "Aura" << ""
                                << "";
    // The parent's name is what tells a listener that "Left" and "Right" are sides of the aura, so
    // both buttons have to lie inside the group box in the tree.
    QTest::newRow("left") << main << "RadioButton1" << QAccessible::RadioButton << "Left" << ""
                          << "Aura";
    QTest::newRow("right") << main << "RadioButton2" << QAccessible::RadioButton << "Right" << ""
                           << "Aura";
    QTest::newRow("zero-width label")
        << main << "Label2" << QAccessible::StaticText << "sp" << "" << "";
    QTest::newRow("photograph") << main << "Image1" << QAccessible::Graphic
                                << "Photograph of the beach" << "" << "";
    QTest::newRow("animation") << main << "PaintBox1" << QAccessible::Animation
                               << "Aura animation" << paintHint << "";
    QTest::newRow("credit") << main << "Panel1" << QAccessible::StaticText
                            << "Made by the Vizmora Simulator team, for everyone who never saw an aura"
                            << "" << "";
    QTest::newRow("menu bar") << main << "MainMenu1" << QAccessible::MenuBar << "" << ""
                              << "Vizmora Simulator";
    // A menu's parent is expected to carry the menu's own title, so name and group are the same
    // here and for the help menu. The entries inside a menu have that title as their group as
    // well.
    QTest::newRow("about menu") << main << "MenuItem1" << QAccessible::PopupMenu << "About" << ""
                                << "About";
    QTest::newRow("about item") << main << "MenuItem3" << QAccessible::MenuItem
                                << "Vizmora Simulator" << "" << "About";
    QTest::newRow("store item") << main << "MenuItem5" << QAccessible::MenuItem
                                << "Android 8 Oreo version Vizmora." << "" << "About";
    QTest::newRow("information item") << main << "MenuItem6" << QAccessible::MenuItem
                                      << "migrainetrust.org" << "" << "About";
    QTest::newRow("toolkit item") << main << "MenuItem7" << QAccessible::MenuItem << "www.qt.io"
                                  << "" << "About";
    QTest::newRow("help menu") << main << "MenuItem2" << QAccessible::PopupMenu << "Help" << ""
                               << "Help";
    QTest::newRow("help item") << main << "MenuItem4" << QAccessible::MenuItem
                               << "Vizmora Simulator" << "" << "Help";
    QTest::newRow("default speed item") << main << "MenuItem8" << QAccessible::MenuItem
                                        << "Set default aura speed(50ms)" << "" << "Help";

    // Object names are unique only within one window: Image1 and Label1 exist in the main window
    // too, and Memo1 in both the about and the help window. The window column settles which one is
    // meant.
    const QString aboutWindow = QStringLiteral("Formabout");
    QTest::newRow("about window") << aboutWindow << "" << QAccessible::Window
                                  << "About Vizmora simulator" << "" << "";
    QTest::newRow("about picture") << aboutWindow << "Image1" << QAccessible::Graphic
                                   << "Vizmora Simulator icon" << "" << "";
    QTest::newRow("credits line") << aboutWindow << "Label1" << QAccessible::StaticText
                                  << "Idea, design and programming:" << "" << "";
    QTest::newRow("disclaimer title") << aboutWindow << "Label5" << QAccessible::StaticText
                                      << "Disclaimer:" << "" << "";
    // The text field is expected to bear the title of its window, here and in the help window.
    QTest::newRow("disclaimer") << aboutWindow << "Memo1" << QAccessible::EditableText
                                << "About Vizmora simulator" << "" << "";

    const QString helpWindow = QStringLiteral("Formhelp");
    QTest::newRow("help window") << helpWindow << "" << QAccessible::Window << "Help" << "" << "";
    QTest::newRow("help text") << helpWindow << "Memo1" << QAccessible::EditableText << "Help"
                               << "" << "";
}

// Finds the window, opens the menu concerned if there is one, walks the tree into a table by
// object name, and compares the entry with the row.
void TestAccessibility::tree()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, group);

    // The cast gives the three branches one common type. Any name other than the first two selects
    // the help window.
    QWidget *form = window == QLatin1String("Form1")       ? static_cast<QWidget *>(main.get())
                    : window == QLatin1String("Formabout") ? static_cast<QWidget *>(about.get())
                                                           : static_cast<QWidget *>(help.get());
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(form);
    QVERIFY(root);
    QAccessibleInterface *iface = root;
    if (!control.isEmpty()) {
        // The menus are in the tree only while they are open.
        if (QMenu *menu = form->findChild<QMenu *>(control)) {
            // popup() returns at once, where exec() would wait for a choice. The place on the
            // screen does not matter, as only the tree is read.
            menu->popup(QPoint());
            QVERIFY(QTest::qWaitForWindowExposed(menu));
        } else if (auto *action = form->findChild<QAction *>(control);
                   action && !action->associatedObjects().isEmpty()) {
            // A menu entry is an action, not a widget, so the menu to open is found among the
            // objects the action has been added to. The cast gives null if the last of them is not
            // a menu.
            auto *menu = qobject_cast<QMenu *>(action->associatedObjects().constLast());
            QVERIFY(menu);
            menu->popup(QPoint());
            QVERIFY(QTest::qWaitForWindowExposed(menu));
        }
        QHash<QString, QAccessibleInterface *> found;
        collect(root, found);
        // A failed check inside collect() ends only collect(). Without this test the comparisons
        // would go on with a table that is incomplete.
        if (QTest::currentTestFailed())
            return;
        // value() gives null for a name that is not in the table, which the next line reports with
        // the name of the control.
        iface = found.value(control);
        QVERIFY2(iface, qPrintable(control + " is not in the window's accessibility tree"));
    }
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    if (!control.isEmpty())
        QCOMPARE(iface->parent()->text(QAccessible::Name), group);
    // The menu belongs to the main window, so it is closed before cleanup() destroys that window.
    if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        open->close();
}

void TestAccessibility::speedValue()
{
    // A screen reader reads the speed as a value in its range and can set it.
    QAccessibleInterface *speed =
        QAccessible::queryAccessibleInterface(control(main.get(), "SpinEdit1"));
    QVERIFY(speed);
    QAccessibleValueInterface *value = speed->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 50);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 999);
    // 250 lies inside the range of 1 to 999 and differs from the initial 50, so the two checks
    // below can pass only if the new value reached both the field and what a screen reader is
    // told.
    value->setCurrentValue(250);
    QCOMPARE(control<vz::TSpinEdit>(main.get(), "SpinEdit1")->Text(), QStringLiteral("250"));
    QCOMPARE(speed->text(QAccessible::Value), QStringLiteral("250"));
}

void TestAccessibility::tabOrder_data()
{
    // The first control stands at both ends of a round, so a list of four names means three key
    // presses.
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("rightSide");
    QTest::addColumn<QStringList>("round"); // from the first control, back to it

    // Disabled controls are passed over; the checked radio button stands for
    // its group, the arrows move inside it.
    QTest::newRow("idle") << false << false
                          << QStringList({"BitBtn1", "SpinEdit1", "RadioButton1", "BitBtn1"});
    QTest::newRow("idle, right side") << false << true
                                      << QStringList({"BitBtn1", "SpinEdit1", "RadioButton2",
                                                      "BitBtn1"});
    // A running simulation disables Start and the choice of side, and enables Stop and the two
    // aura buttons, so the round has other stops than when idle.
    QTest::newRow("running") << true << false
                             << QStringList({"BitBtn2", "SpeedButton1", "SpeedButton2",
                                             "SpinEdit1", "BitBtn2"});
}

void TestAccessibility::tabOrder()
{
    QFETCH(bool, running);
    QFETCH(bool, rightSide);
    QFETCH(QStringList, round);

    const char *side = rightSide ? "RadioButton2" : "RadioButton1";
    // The side is chosen before the start, because the radio buttons are disabled while the
    // simulation runs.
    control<QRadioButton>(main.get(), side)->setChecked(true);
    if (running)
        control<QAbstractButton>(main.get(), "BitBtn1")->click();
    control(main.get(), round.constFirst().toLatin1())->setFocus(Qt::TabFocusReason);
    // The list begins with the control that really has the focus, not the one asked for, so a
    // setFocus() that did not work shows up in the comparison.
    QStringList forward = {focusName()};
    for (int i = 1; i < round.size(); ++i) {
        press(Qt::Key_Tab);
        forward << focusName();
    }
    QCOMPARE(forward, round);

    // The way back starts where the way forward ended, which is the first control again.
    QStringList backward = {focusName()};
    for (int i = 1; i < round.size(); ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        backward << focusName();
    }
    // Idle, Shift+Tab gives BitBtn1, RadioButton1, SpinEdit1, BitBtn1. Reversed, that is the
    // forward round, so one expected list serves both directions.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, round);
}

void TestAccessibility::buttonKeys_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    // Qt gives the keypad's Enter a key code of its own, different from Return. The test sends it
    // with KeypadModifier, as a real keypad does.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

void TestAccessibility::buttonKeys()
{
    QFETCH(int, key);

    control(main.get(), "BitBtn1")->setFocus(Qt::TabFocusReason);
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(AuraLevel, 1);
    // Start is disabled once it has been pressed and loses the focus, so the next button is
    // reached from wherever the focus went.
    tabTo("SpeedButton1");
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(AuraLevel, 2);

    // A radio button takes Space to be chosen, but Enter chooses nothing.
    control<QAbstractButton>(main.get(), "BitBtn2")->click();
    // This works only after the Stop above, since a disabled radio button cannot take the focus.
    control(main.get(), "RadioButton1")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    QVERIFY(control<QRadioButton>(main.get(), "RadioButton2")->isChecked());
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(control<QRadioButton>(main.get(), "RadioButton2")->isChecked());
    // Stop has set the level back to 0. It would be 1 if the key had started the simulation from
    // the radio button.
    QCOMPARE(AuraLevel, 0);
}

void TestAccessibility::focusShown_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("start") << "BitBtn1";
    QTest::newRow("stop") << "BitBtn2";
    QTest::newRow("grow") << "SpeedButton1";
    QTest::newRow("shrink") << "SpeedButton2";
    QTest::newRow("speed") << "SpinEdit1";
    QTest::newRow("side") << "RadioButton1";
}

void TestAccessibility::focusShown()
{
    QFETCH(QString, name);

    // Every control of the round enabled at once, so that each is seen both
    // with and without the focus in the same state.
    control<QAbstractButton>(main.get(), "BitBtn1")->click();
    control(main.get(), "BitBtn1")->setEnabled(true);
    control(main.get(), "RadioButton1")->setEnabled(true);
    // A widget stays disabled as long as its parent is, so enabling the radio button alone would
    // not be enough.
    control(main.get(), "GroupBox2")->setEnabled(true);

    QWidget *widget = control(main.get(), name.toLatin1());
    control(main.get(), "Panel1")->setFocus(); // a place with no focus to show
    QVERIFY(!widget->hasFocus());
    // This is the picture to compare against, taken after the state was set up, so that the focus
    // is the only thing changed before the next one.
    const QImage without = widget->grab().toImage();
    tabTo(name.toLatin1());
    // The new look may come only after some events have been handled, so the widget is drawn again
    // and again until it differs or the wait runs out.
    QTRY_VERIFY2(widget->grab().toImage() != without,
                 qPrintable(name + " looks the same with and without the focus"));
}

// One whole session without the mouse. Every step builds on the one before: the level goes 1, 4,
// 3, 0 and 1 again, and the label shows five minutes for each level, so level 4 reads 20 minutes.
void TestAccessibility::keyboardRun()
{
    auto *speed = control<vz::TSpinEdit>(main.get(), "SpinEdit1");
    auto *label = control<QLabel>(main.get(), "Label1");
    // What a screen reader reads for the stage follows the label.
    QAccessibleInterface *stage = QAccessible::queryAccessibleInterface(label);
    QVERIFY(stage);

    tabTo("BitBtn1");
    press(Qt::Key_Space);
    QCOMPARE(AuraLevel, 1);
    QCOMPARE(label->text(), QStringLiteral("Vizmora Time=5 minutes."));
    QCOMPARE(stage->text(QAccessible::Name), label->text());
    // The focus leaves the Start button as it becomes disabled.
    QVERIFY(!control(main.get(), "BitBtn1")->isEnabled());
    // Some control must have taken the focus over, or the keys that follow would have no target.
    QVERIFY(QApplication::focusWidget());

    tabTo("SpeedButton1");
    press(Qt::Key_Space);
    // Space and Return are mixed to show that both work on the same button. Three presses take the
    // level from 1 to 4.
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    QCOMPARE(AuraLevel, 4);
    QCOMPARE(label->text(), QStringLiteral("Vizmora Time=20 minutes."));
    QCOMPARE(stage->text(QAccessible::Name), label->text());

    tabTo("SpeedButton2");
    press(Qt::Key_Return);
    QCOMPARE(AuraLevel, 3);
    QCOMPARE(label->text(), QStringLiteral("Vizmora Time=15 minutes."));

    tabTo("SpinEdit1");
    // Selecting everything first lets the typed digits replace the old number; otherwise they
    // would be added to it.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(), QStringLiteral("120"));
    QCOMPARE(speed->Text(), QStringLiteral("120"));
    QCOMPARE(speed->value(), 120);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    // Two steps up and one down from 120 give 121, so a key that does nothing or moves the wrong
    // way changes the result.
    press(Qt::Key_Down);
    QCOMPARE(speed->value(), 121);
    QCOMPARE(speed->Text(), QStringLiteral("121"));

    // Going backwards from the speed field passes the two aura buttons and arrives at Stop, the
    // first control of the running round.
    tabTo("BitBtn2", Qt::ShiftModifier);
    press(Qt::Key_Return);
    QCOMPARE(AuraLevel, 0);
    QCOMPARE(label->text(), QStringLiteral("Vizmora Time=0 minutes."));
    QCOMPARE(stage->text(QAccessible::Name), label->text());
    QVERIFY(control(main.get(), "BitBtn1")->isEnabled());
    QVERIFY(!control(main.get(), "SpeedButton1")->isEnabled());

    // The other side, chosen with the arrows, then a new start.
    tabTo("RadioButton1");
    press(Qt::Key_Right);
    QVERIFY(control<QRadioButton>(main.get(), "RadioButton2")->isChecked());
    QCOMPARE(focusName(), QStringLiteral("RadioButton2"));
    press(Qt::Key_Left);
    QVERIFY(control<QRadioButton>(main.get(), "RadioButton1")->isChecked());
    // The arrows have gone right, left and right again, so the second run starts with the right
    // side chosen.
    press(Qt::Key_Right);
    tabTo("BitBtn1");
    press(Qt::Key_Return);
    QCOMPARE(AuraLevel, 1);
    // The pointer is checked by itself because the next line reads through it.
    QVERIFY(main->FrameImage1);
    QCOMPARE(main->FrameImage1->width() > 0, true);
    QVERIFY(!control(main.get(), "RadioButton2")->isEnabled());
    // Disabling the button must not undo the choice made before the start.
    QVERIFY(control<QRadioButton>(main.get(), "RadioButton2")->isChecked());
}

void TestAccessibility::menuKey()
{
    auto *speed = control<vz::TSpinEdit>(main.get(), "SpinEdit1");
    tabTo("SpinEdit1");
    press(Qt::Key_A, Qt::ControlModifier);
    // The speed is moved away from its default of 50 first; otherwise the menu command would
    // change nothing that could be seen.
    QTest::keyClicks(keyTarget(), QStringLiteral("7"));
    QCOMPARE(speed->value(), 7);

    press(Qt::Key_F10);
    auto *aboutMenu = main->findChild<QMenu *>("MenuItem1");
    // Menus open and close while events are handled, so these checks wait for the expected state
    // instead of reading it once.
    QTRY_COMPARE(QApplication::activePopupWidget(), aboutMenu);
    // On to the next menu, then to its second item: the default speed.
    press(Qt::Key_Right);
    auto *helpMenu = main->findChild<QMenu *>("MenuItem2");
    QTRY_COMPARE(QApplication::activePopupWidget(), helpMenu);
    auto *defaultSpeed = main->findChild<QAction *>("MenuItem8");
    // The loop stops as soon as the wanted entry is highlighted, so it does not matter whether the
    // menu opens with its first entry highlighted or with none.
    for (int i = 0; i < 3 && helpMenu->activeAction() != defaultSpeed; ++i)
        press(Qt::Key_Down);
    QCOMPARE(helpMenu->activeAction(), defaultSpeed);
    press(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(speed->Text(), QStringLiteral("50"));
    QCOMPARE(speed->value(), 50);

    // Escape leaves the menus without a command.
    press(Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), aboutMenu);
    press(Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() != aboutMenu);
    // The first Escape may close everything or leave another popup open. The second is sent only
    // if there is still one to receive it.
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The about window is shared by all the tests, so this also requires that no earlier one has
    // left it open.
    QVERIFY(!about->isVisible());
}

// The macro supplies main() with a QApplication. The include after it is needed because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
