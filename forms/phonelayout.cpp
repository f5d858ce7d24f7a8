/*
 * Switches one main window between its desktop form and two phone forms by moving, resizing and
 * hiding the controls it already has. fitScreen is the entry: it picks an arrangement from the
 * screen's size, has arrange make the change, then sets the frame and size of the main window and
 * of the two information windows. enterPhone records what it changes and leavePhone puts it back,
 * so the two must alternate; arrange sees to that. Later size changes come back through PhoneBar's
 * resize event, which calls placeBar, and through eventFilter, which calls placeScene and
 * placeAbout. The arranged signal tells whatever lies over the picture to follow.
 */
#include "phonelayout.h"

#include "Unit1.h"

#include "toolkit/form.h"
#include "toolkit/groupbox.h"
#include "toolkit/image.h"
#include "toolkit/pagesignals.h"
#include "toolkit/paintbox.h"
#include "toolkit/pngimage.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kButtonHeight = PhoneLayout::kTouchSize;
// A group box's caption row above a control a finger can hit.
constexpr int kGroupHeight = 74;
constexpr int kLabelHeight = 44;
// The width of the bar beside the picture in landscape.
constexpr int kSideBarWidth = 300;
// Room around the aura's largest frame inside the picture.
constexpr int kScenePadding = 8;
// The share of the width the largest frame spans upright, where the screen is
// wider than a phone's; no more than this scale, which keeps the share of the
// field of view that flashes well within the limit (docs/flicker-safety.md).
constexpr qreal kUprightShare = 0.45;
constexpr qreal kLargestScale = 1.3;

// A bare declaration without selector or braces, so that it serves both inside the menu's QMenu
// rule and alone as a button's whole style sheet.
const char kTouchFont[] = "font: 18px \"Arial\";";

// Looks a control up by object name among all descendants, not just direct children. That is why
// the same call finds a control whether it stands in the desktop's top bar or in the phone bar.
// The name has to exist with the type asked for: Q_ASSERT checks it in debug builds, and callers
// use the result without a test.
template<typename T = QWidget>
T *named(const QObject *parent, const char *name)
{
    auto *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// The photograph, scaled to cover the whole control with its aspect ratio
// kept and centred, what reaches past the control cut off. The scaled copy
// is made once per size and screen density.
class PhotoCover : public QWidget
{
public:
    PhotoCover(vz::TImage *source, QWidget *parent)
        : QWidget(parent)
        , m_source(source)
    {
        // The scaled copy covers the whole control, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The layout alone decides the size; the photograph's own size neither asks for room nor
        // sets a minimum.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal density = devicePixelRatio();
        // Sizes are compared in logical pixels after rounding. With a density of 1.5 a width of
        // 333 gives 499.5, stored as 500 pixels; 500 / 1.5 is 333.3 and rounds back to 333, so the
        // copy still counts as current.
        if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size()
            || m_cache.devicePixelRatio() != density) {
            const QPixmap picture = m_source->picture();
            const QSize target = (QSizeF(size()) * density).toSize();
            if (picture.isNull() || target.isEmpty())
                return;
            // The part of the picture with the control's aspect ratio.
            const QSizeF whole = picture.size();
            // The larger of the two ratios makes the picture cover both directions. A control of
            // 300 x 400 at density 2 needs 600 x 800; for a picture of 800 x 600 the ratios are
            // 0.75 and 1.33, so 1.33 is taken. The part used is then 450 x 600, starting 175
            // columns in.
            const qreal fit = std::max(target.width() / whole.width(),
                                       target.height() / whole.height());
            const QSizeF part(target.width() / fit, target.height() / fit);
            const QRectF from(QPointF((whole.width() - part.width()) / 2,
                                      (whole.height() - part.height()) / 2),
                              part);
            QPixmap cover(target);
            QPainter painter(&cover);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRectF(QPointF(), QSizeF(target)), picture, from);
            painter.end();
            // Set only after painting: with the density set earlier, the painter would work in
            // logical units and the target rectangle, given in device pixels, would be too large.
            cover.setDevicePixelRatio(density);
            m_cache = cover;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }

private:
    vz::TImage *m_source;
    QPixmap m_cache;
};

// A tool button that draws a plain symbol of lines, sharp at any density and
// needing no font to have the glyph.
class SymbolButton : public QToolButton
{
public:
    enum class Symbol { Menu, FullScreen };

    SymbolButton(Symbol symbol, const QString &name, QWidget *parent)
        : QToolButton(parent)
        , m_symbol(symbol)
    {
        setObjectName(symbol == Symbol::Menu ? QStringLiteral("MenuButton")
                                             : QStringLiteral("FullScreenButton"));
        setAccessibleName(name);
        setToolTip(name);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints the button's background and state first; the symbol goes on top.
        QToolButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                            QPalette::ButtonText),
                            2.5, Qt::SolidLine, Qt::RoundCap));
        // In a button of 48 x 48 the box is 47 x 47 and the symbol 19.74 on a side: the menu's
        // lines lie 9.87 apart, and each arm of a corner is 6.58 long.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal side = std::min(box.width(), box.height()) * 0.42;
        const QRectF symbol(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        if (m_symbol == Symbol::Menu) {
            for (int line = 0; line < 3; ++line) {
                const qreal y = symbol.top() + line * side / 2;
                painter.drawLine(QPointF(symbol.left(), y), QPointF(symbol.right(), y));
            }
            return;
        }
        // Four corners, as of a frame around the screen.
        const qreal arm = side / 3;
        const QPointF corners[4] = {symbol.topLeft(), symbol.topRight(), symbol.bottomRight(),
                                    symbol.bottomLeft()};
        for (const QPointF &corner : corners) {
            // The sign turns each arm towards the centre, so one loop serves all four corners.
            const qreal dx = corner.x() < symbol.center().x() ? arm : -arm;
            const qreal dy = corner.y() < symbol.center().y() ? arm : -arm;
            painter.drawLine(corner, corner + QPointF(dx, 0));
            painter.drawLine(corner, corner + QPointF(0, dy));
        }
    }

private:
    Symbol m_symbol;
};

// The bar of the phone arrangements: white like the desktop's top bar, its
// controls placed by the layout whenever it is resized.
class PhoneBar : public vz::TGroupBox
{
public:
    PhoneBar(std::function<void()> place, QWidget *parent)
        : vz::TGroupBox(parent)
        , m_place(std::move(place))
    {
        setObjectName(QStringLiteral("PhoneBar"));
        setColor(Qt::white);
        setFlat(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        vz::TGroupBox::resizeEvent(event);
        // Runs on every resize, whether from a turn of the screen or from the window's new size.
        // The callback therefore must not resize the bar itself, only what stands in it.
        m_place();
    }

private:
    std::function<void()> m_place;
};

} // namespace

// Both sides must reach the desktop's measure: 808 x 630 is Desktop, while 800 x 1200 is too
// narrow and becomes Portrait. A square screen below the measure also counts as Portrait, since
// only a greater width makes Landscape.
PhoneLayout::Arrangement PhoneLayout::arrangementFor(QSize screen)
{
    if (screen.width() >= kDesktopScreen.width() && screen.height() >= kDesktopScreen.height())
        return Arrangement::Desktop;
    return screen.width() > screen.height() ? Arrangement::Landscape : Arrangement::Portrait;
}

PhoneLayout::PhoneLayout(TForm1 *form, QWidget *about, QWidget *help)
    : QObject(form)
    , m_form(form)
    , m_about(about)
    , m_help(help)
    , m_fullScreenOffered(vz::pageOffersFullScreen())
{
    setObjectName(QStringLiteral("PhoneLayout"));
    m_clientLayout = named<QBoxLayout>(form, "ClientLayout");
    m_topBar = named(form, "GroupBox1");
    m_creditBar = named(form, "Panel1");
    m_menuBar = named(form, "MainMenu1");
    m_pictureArea = named(form, "PictureArea");
    m_photo = named(form, "Image1");
    m_paintBox = named<vz::TPaintBox>(form, "PaintBox1");
    // The picture area's resize events drive placeScene; the information windows' show and resize
    // events keep them full screen and laid out.
    m_pictureArea->installEventFilter(this);
    for (QWidget *window : {about, help}) {
        if (window)
            window->installEventFilter(this);
    }
}

// Gives the information windows their stored flags, sizes and places back. The pointers are
// QPointers, null once a window is gone, hence the test.
PhoneLayout::~PhoneLayout()
{
    // The information windows outlive the main window's arrangement.
    for (QWidget *window : {m_about.data(), m_help.data()}) {
        if (window)
            fitInfoWindow(window, false);
    }
}

// Only a phone arrangement shows the control, so on the desktop the value is merely kept until
// placeBar next runs.
void PhoneLayout::setFullScreenOffered(bool offered)
{
    m_fullScreenOffered = offered;
    if (m_arrangement != Arrangement::Desktop)
        placeBar();
}

QAbstractButton *PhoneLayout::closeButton(QWidget *infoWindow) const
{
    return m_closeButtons.value(infoWindow);
}

// An empty area leaves everything as it is. Otherwise the order matters: arrange comes first,
// because it stores or restores the minimum size that the geometry set afterwards depends on. A
// call with the same arrangement but another area still resizes the main window, and the resize
// events then place the bar and the scene anew.
void PhoneLayout::fitScreen(const QRect &area)
{
    if (area.isEmpty())
        return;
    const Arrangement next = arrangementFor(area.size());
    const bool wasPhone = m_arrangement != Arrangement::Desktop;
    m_area = area;
    // Nothing is shown until every control stands at its new place.
    m_form->setUpdatesEnabled(false);
    arrange(next);
    if (next != Arrangement::Desktop) {
        setFrameless(m_form, true);
        m_form->setGeometry(area);
    } else if (wasPhone) {
        setFrameless(m_form, false);
        // leavePhone has just put the stored minimum size back, and the desktop window opens at
        // exactly that size. Before that call the minimum would still be 0 x 0.
        m_form->resize(m_form->minimumSize());
        if (m_form->isVisible())
            m_form->applyPlacement();
    }
    for (QWidget *window : {m_about.data(), m_help.data()}) {
        if (window)
            fitInfoWindow(window, next != Arrangement::Desktop);
    }
    m_form->setUpdatesEnabled(true);
    emit arranged();
}

// Turning the phone goes from one phone arrangement to the other without enterPhone, so the
// recorded desktop places are not overwritten with phone ones.
void PhoneLayout::arrange(Arrangement arrangement)
{
    const Arrangement previous = m_arrangement;
    if (arrangement == previous)
        return;
    // Set before any control moves, because placeBar, placeScene and eventFilter read it while the
    // change is under way.
    m_arrangement = arrangement;
    if (arrangement == Arrangement::Desktop) {
        leavePhone();
        return;
    }
    if (previous == Arrangement::Desktop)
        enterPhone();
    m_clientLayout->setDirection(arrangement == Arrangement::Landscape ? QBoxLayout::LeftToRight
                                                                        : QBoxLayout::TopToBottom);
    if (arrangement == Arrangement::Landscape) {
        // The fixed width gives the picture the rest of the window; the height is left free for
        // the layout to fill.
        m_bar->setMinimumSize(kSideBarWidth, 0);
        m_bar->setMaximumSize(kSideBarWidth, QWIDGETSIZE_MAX);
    } else {
        // Has to match the rows placeBar lays out upright: 12 for the margins, 48 for the buttons,
        // 74 for the groups, 44 for the label and 12 for two gaps, 190 in all. A row added there
        // needs its height here.
        const int height = 2 * kMargin + kButtonHeight + kGroupHeight + kLabelHeight + 2 * kGap;
        m_bar->setMinimumSize(0, height);
        m_bar->setMaximumSize(QWIDGETSIZE_MAX, height);
    }
    placeBar();
    // Applies the layout at once, so that placeScene measures the picture area's new size and not
    // the old one.
    m_clientLayout->activate();
    placeScene();
}

// Runs once, on the first phone arrangement; later ones reuse these controls. The bar and the
// cover stay hidden until enterPhone shows them.
void PhoneLayout::buildPhoneControls()
{
    m_bar = new PhoneBar([this] { placeBar(); }, m_form);
    // First in the layout means above the picture when upright and beside it in landscape, so
    // changing the layout's direction is enough to move the bar.
    m_clientLayout->insertWidget(0, m_bar);
    m_bar->hide();

    m_cover = new PhotoCover(static_cast<vz::TImage *>(m_photo), m_pictureArea);
    m_cover->setObjectName(QStringLiteral("PhotoCover"));
    m_cover->setAccessibleName(m_photo->accessibleName());
    m_cover->hide();

    m_menuButton = new SymbolButton(SymbolButton::Symbol::Menu, tr("Menu"), m_bar);
    m_fullScreenButton
        = new SymbolButton(SymbolButton::Symbol::FullScreen, tr("Full screen"), m_bar);
    connect(m_fullScreenButton, &QToolButton::clicked, this, [] { vz::askPageForFullScreen(); });

    // The menu bar's commands, the same actions and so the same handlers, in
    // one menu with a row a finger can hit for each.
    m_menu = new QMenu(m_form);
    m_menu->setObjectName(QStringLiteral("PhoneMenu"));
    m_menu->setStyleSheet(QStringLiteral("QMenu { %1 } QMenu::item { padding: 13px 24px; }")
                              .arg(QLatin1String(kTouchFont)));
    const auto addMenu = [this](const char *menuName, std::initializer_list<const char *> items) {
        m_menu->addSection(named<QMenu>(m_form, menuName)->title());
        for (const char *item : items)
            m_menu->addAction(named<QAction>(m_form, item));
    };
    addMenu("MenuItem1", {"MenuItem3", "MenuItem5", "MenuItem6", "MenuItem7"});
    addMenu("MenuItem2", {"MenuItem4", "MenuItem8"});
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        // In landscape the menu opens beside its button, upright below it.
        const QPoint below = m_arrangement == Arrangement::Landscape
            ? m_menuButton->rect().topRight()
            : m_menuButton->rect().bottomLeft();
        m_menu->popup(m_menuButton->mapToGlobal(below));
    });
}

void PhoneLayout::enterPhone()
{
    if (!m_bar)
        buildPhoneControls();

    // Without lifting the minimum, the desktop's size would keep the window from shrinking to the
    // phone's screen.
    m_minimumSize = m_form->minimumSize();
    m_form->setMinimumSize(0, 0);
    m_form->setPlacement(vz::TForm::Placement::Unchanged);

    // The tab order as the desktop has it, to be put back.
    m_focusChain.clear();
    // The focus chain is a ring, so the walk ends when it comes back to the window. It has to be
    // read before the controls change parents, which alters the chain.
    for (QWidget *widget = m_form->nextInFocusChain(); widget && widget != m_form;
         widget = widget->nextInFocusChain())
        m_focusChain.append(widget);

    // The top bar's controls move to the phone bar in their stacking order,
    // and come back in the same order.
    m_saved.clear();
    // First only a record is made and the controls move in a second loop, because setParent
    // changes the very list of children being walked here.
    for (QObject *child : m_topBar->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        // isHidden tells whether the control itself was hidden; isVisible would also be false for
        // every control while the window is not shown.
        m_saved.append({widget, m_topBar, widget->geometry(), widget->isHidden()});
    }
    // The radio buttons stay in their own parent and only change place there, so they are recorded
    // apart and the loop below passes over them.
    for (const char *name : {"RadioButton1", "RadioButton2"}) {
        QWidget *radio = named(m_form, name);
        m_saved.append({radio, radio->parentWidget(), radio->geometry(), radio->isHidden()});
    }
    for (const Saved &saved : std::as_const(m_saved)) {
        if (saved.parent == m_topBar) {
            // setParent hides the widget, so its visibility has to be set again afterwards.
            saved.widget->setParent(m_bar);
            saved.widget->setVisible(!saved.hidden);
        }
    }
    auto *label = named<QLabel>(m_form, "Label1");
    m_labelAlignment = label->alignment();
    label->setAlignment(Qt::AlignCenter);

    m_topBar->hide();
    m_creditBar->hide();
    m_menuBar->hide();
    m_bar->show();

    auto *pictureLayout = named<QGridLayout>(m_form, "PictureLayout");
    // Taken out of the layout, because placeScene sets the paint box's geometry by hand and the
    // layout would overwrite it on its next pass. The cover takes its cell instead.
    pictureLayout->removeWidget(m_paintBox);
    pictureLayout->addWidget(m_cover, 0, 0);
    m_cover->stackUnder(m_paintBox);
    m_cover->show();
    m_photo->hide();

    // Start, Stop, the menu, the side, grow and shrink, the speed.
    QWidget *order[] = {named(m_form, "BitBtn1"), named(m_form, "BitBtn2"), m_menuButton,
                        named(m_form, "RadioButton1"), named(m_form, "RadioButton2"),
                        named(m_form, "SpeedButton1"), named(m_form, "SpeedButton2"),
                        named(m_form, "SpinEdit1"), m_fullScreenButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Undoes enterPhone from its records. The phone's own controls are hidden, not deleted, and serve
// again next time.
void PhoneLayout::leavePhone()
{
    m_clientLayout->setDirection(QBoxLayout::TopToBottom);
    m_bar->hide();
    for (const Saved &saved : std::as_const(m_saved)) {
        // Only controls that moved get their parent back; geometry comes after that, since it is
        // relative to the parent.
        if (saved.widget->parentWidget() != saved.parent)
            saved.widget->setParent(saved.parent);
        saved.widget->setGeometry(saved.geometry);
        saved.widget->setVisible(!saved.hidden);
    }
    m_saved.clear();
    named<QLabel>(m_form, "Label1")->setAlignment(m_labelAlignment);
    // Linking each recorded widget to the one after it rebuilds the whole desktop order, including
    // the links enterPhone changed.
    for (qsizetype i = 1; i < m_focusChain.size(); ++i)
        QWidget::setTabOrder(m_focusChain[i - 1], m_focusChain[i]);

    auto *pictureLayout = named<QGridLayout>(m_form, "PictureLayout");
    pictureLayout->removeWidget(m_cover);
    m_cover->hide();
    m_photo->show();
    // Back in the layout's cell, the paint box gets its geometry from the layout again and draws
    // at its natural scale.
    pictureLayout->addWidget(m_paintBox, 0, 0);
    m_paintBox->setPictureScale(1);

    m_topBar->show();
    m_creditBar->show();
    m_menuBar->show();
    m_form->setMinimumSize(m_minimumSize);
    m_form->setPlacement(vz::TForm::Placement::ScreenCenter);
    m_clientLayout->activate();
}

// Computes every control's place from the bar's present width alone, so it can run any number of
// times with the same result. It does nothing on the desktop or before the phone controls exist.
void PhoneLayout::placeBar()
{
    if (m_arrangement == Arrangement::Desktop || !m_bar)
        return;
    const int width = m_bar->width();
    auto *start = named(m_form, "BitBtn1");
    auto *stop = named(m_form, "BitBtn2");
    auto *grow = named(m_form, "SpeedButton1");
    auto *shrink = named(m_form, "SpeedButton2");
    auto *side = named<QGroupBox>(m_form, "GroupBox2");
    auto *speedFrame = named(m_form, "GroupBox3");
    auto *speed = named(m_form, "SpinEdit1");
    auto *label = named(m_form, "Label1");
    auto *hidden = named(m_form, "Label2");
    m_fullScreenButton->setVisible(m_fullScreenOffered);

    // Splits the span from left to right into equal columns with gaps between them and returns one
    // column's left edge and width. In the 300 wide side bar the span is 6 to 294: two columns are
    // 141 wide, at 6 and 153; four are 67 wide, the odd pixels left over at the right.
    const auto across = [](int left, int right, int count, int index) {
        const int each = (right - left - (count - 1) * kGap) / count;
        return std::pair{left + index * (each + kGap), each};
    };
    const int left = kMargin, right = width - kMargin;
    QRect sideArea, speedArea;
    if (m_arrangement == Arrangement::Portrait) {
        // Start, Stop and the menu; the side, grow, shrink and the speed; the
        // stage and full screen.
        int y = kMargin;
        const int halves = right - kButtonHeight - kGap;
        start->setGeometry(QRect(left, y, across(left, halves, 2, 0).second, kButtonHeight));
        stop->setGeometry(QRect(across(left, halves, 2, 1).first, y,
                                across(left, halves, 2, 1).second, kButtonHeight));
        m_menuButton->setGeometry(right - kButtonHeight, y, kButtonHeight, kButtonHeight);
        y += kButtonHeight + kGap;
        // What the two square buttons and three gaps leave is shared 11 to 9 between side and
        // speed. In a bar 360 wide that is 354 - 6 - 96 - 18 = 234: the side gets 128, and the
        // speed, which takes what remains, 106.
        const int rest = right - left - 2 * kButtonHeight - 3 * kGap;
        const int sideWidth = rest * 11 / 20;
        sideArea = QRect(left, y, sideWidth, kGroupHeight);
        // QRect::right() is the last column inside, one less than left + width, hence the 1 added
        // before the gap. The button stands 4 above the group's lower edge, 22 below its top.
        grow->setGeometry(sideArea.right() + 1 + kGap, y + kGroupHeight - kButtonHeight - 4,
                          kButtonHeight, kButtonHeight);
        shrink->setGeometry(grow->geometry().right() + 1 + kGap, grow->y(), kButtonHeight,
                            kButtonHeight);
        const int speedLeft = shrink->geometry().right() + 1 + kGap;
        speedArea = QRect(speedLeft, y, right - speedLeft, kGroupHeight);
        y += kGroupHeight + kGap;
        const int labelRight = m_fullScreenOffered ? right - kButtonHeight - kGap : right;
        label->setGeometry(left, y, labelRight - left, kLabelHeight);
        // The button is 48 high and the label row 44, so its top lies 4 above the row, within the
        // gap of 6.
        m_fullScreenButton->setGeometry(right - kButtonHeight, y + kLabelHeight - kButtonHeight,
                                        kButtonHeight, kButtonHeight);
    } else {
        // Start and Stop; grow, shrink, the menu and full screen; the side
        // and the speed; the stage.
        int y = kMargin;
        start->setGeometry(across(left, right, 2, 0).first, y, across(left, right, 2, 0).second,
                           kButtonHeight);
        stop->setGeometry(across(left, right, 2, 1).first, y, across(left, right, 2, 1).second,
                          kButtonHeight);
        y += kButtonHeight + kGap;
        QWidget *row[] = {grow, shrink, m_menuButton, m_fullScreenButton};
        // Without the full-screen control the other three share the whole row, each 92 wide in
        // place of 67.
        const int count = m_fullScreenOffered ? 4 : 3;
        for (int i = 0; i < count; ++i)
            row[i]->setGeometry(across(left, right, count, i).first, y,
                                across(left, right, count, i).second, kButtonHeight);
        y += kButtonHeight + kGap;
        sideArea = QRect(across(left, right, 2, 0).first, y, across(left, right, 2, 0).second,
                         kGroupHeight);
        speedArea = QRect(across(left, right, 2, 1).first, y, across(left, right, 2, 1).second,
                          kGroupHeight);
        y += kGroupHeight + kGap;
        label->setGeometry(left, y, right - left, kLabelHeight);
    }

    side->setGeometry(sideArea);
    const QRect inside = side->contentsRect();
    // The buttons stand on the group's lower edge, which leaves the caption its room above. Where
    // the contents are lower than a button, they start at the top instead.
    const int radioTop = std::max(inside.top(), inside.bottom() + 1 - kButtonHeight);
    const int half = inside.width() / 2;
    named(m_form, "RadioButton1")
        ->setGeometry(inside.left() + 4, radioTop, half - 4, kButtonHeight);
    named(m_form, "RadioButton2")
        ->setGeometry(inside.left() + half + 2, radioTop, inside.width() - half - 2,
                      kButtonHeight);

    speedFrame->setGeometry(speedArea);
    // The radio buttons above are placed in their group's own coordinates, but the speed field is
    // placed in the bar's, so the frame's contents are shifted by the frame's position.
    const QRect framed = speedFrame->contentsRect().translated(speedArea.topLeft());
    const QRect field(framed.left() + 4, std::max(framed.top(), framed.bottom() + 1 - kButtonHeight),
                      framed.width() - 8, kButtonHeight);
    speed->setGeometry(field);
    hidden->setGeometry(field.right() + 1, field.top(), 0, 20);
}

QRect PhoneLayout::sceneArea() const
{
    if (m_arrangement == Arrangement::Desktop)
        return {};
    const qreal scale = m_paintBox->pictureScale();
    // The same point of the paint box from which the frames are drawn, which placeScene puts at
    // the scene's corner, here carried over to the window's coordinates.
    const QPoint origin = m_paintBox->mapTo(m_form, QPoint(m_paintBox->width() / 2,
                                                           m_paintBox->height() / 2 - 80));
    return QRect(origin, (QSizeF(m_largestFrame) * scale).toSize());
}

// Sizes and places the paint box so that the largest frame lies centred in the picture area. It
// changes only the paint box, not the area whose resize events call it, so it does not set itself
// off again.
void PhoneLayout::placeScene()
{
    if (m_arrangement == Arrangement::Desktop)
        return;
    // Loaded once; the size is kept for all later calls.
    if (m_largestFrame.isEmpty()) {
        // The last stage's frames are the largest of either side, and every
        // frame is drawn from the same corner.
        for (const char *name : {"aura7-l1", "aura7-r1"}) {
            vz::PngImage frame;
            frame.LoadFromStore(name);
            m_largestFrame = m_largestFrame.expandedTo(frame.size());
        }
    }
    const QSize area = m_pictureArea->size();
    const QSize room = area - QSize(2 * kScenePadding, 2 * kScenePadding);
    // Never larger than on the desktop where it fits, smaller where it does
    // not; upright on a screen wider than a phone's, larger, so that it
    // spans a share of the width as on a phone.
    const qreal fit = std::min(qreal(room.width()) / m_largestFrame.width(),
                               qreal(room.height()) / m_largestFrame.height());
    // For a frame 200 wide, an upright area of 390 gives 0.45 * 390 / 200 = 0.88, raised to 1; an
    // area of 600 gives 1.35, held at 1.3. The lower of this and fit is used, so a small area
    // still shrinks the frame below 1.
    const qreal wanted = m_arrangement == Arrangement::Portrait
        ? std::clamp(kUprightShare * area.width() / m_largestFrame.width(), 1.0, kLargestScale)
        : 1.0;
    const qreal scale = std::clamp(std::min(fit, wanted), 0.05, 4.0);
    // Rounded up, so that a last column or row covered only in part still belongs to the scene.
    const QSize scene(int(std::ceil(m_largestFrame.width() * scale)),
                      int(std::ceil(m_largestFrame.height() * scale)));
    const QPoint corner((area.width() - scene.width()) / 2, (area.height() - scene.height()) / 2);
    // The window draws each frame from (width / 2, height / 2 - 80) of the
    // paint box: the box is sized and placed so that this point is the
    // scene's corner, with room for the whole scene right of and below it.
    const QSize box(2 * scene.width() + 2, 2 * scene.height() + 160);
    const QPoint origin(box.width() / 2, box.height() / 2 - 80);
    m_paintBox->setGeometry(QRect(corner - origin, box));
    m_paintBox->setPictureScale(scale, QRect(origin, scene));
    emit arranged();
}

// Acts on events and passes them on, so the watched widgets still handle them as usual.
bool PhoneLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_arrangement != Arrangement::Desktop) {
        if (watched == m_pictureArea)
            placeScene();
        else if (watched == m_about && m_closeButtons.contains(m_about))
            placeAbout();
    }
    // Shown again on a phone: over the whole screen, wherever it was.
    if (event->type() == QEvent::Show && m_arrangement != Arrangement::Desktop
        && (watched == m_about || watched == m_help))
        static_cast<QWidget *>(watched)->setGeometry(m_area);
    return QObject::eventFilter(watched, event);
}

void PhoneLayout::setFrameless(QWidget *window, bool frameless)
{
    // A plain frameless window on a phone; the stored flags on the desktop.
    Qt::WindowFlags flags;
    if (frameless) {
        // Stored only on the first call: a second one, as after turning the phone, would otherwise
        // store the frameless flags as the desktop's. take() below removes the entry, so the next
        // phone arrangement stores them anew.
        if (!m_storedFlags.contains(window))
            m_storedFlags.insert(window, window->windowFlags());
        flags = Qt::Window | Qt::FramelessWindowHint;
    } else {
        if (!m_storedFlags.contains(window))
            return;
        flags = m_storedFlags.take(window);
    }
    // Equal flags mean nothing to do, which spares the window being hidden and shown.
    if (window->windowFlags() == flags)
        return;
    // Changing the flags hides the window; it is shown again at once.
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    if (visible)
        window->showNormal();
}

// An entry in m_infoSizes marks a window as arranged for the phone: it is made on the first phone
// call and taken on the way back. Repeated phone calls keep the stored sizes, and a desktop call
// without an entry changes nothing.
void PhoneLayout::fitInfoWindow(QWidget *window, bool phone)
{
    auto *form = static_cast<vz::TForm *>(window);
    if (phone) {
        if (!m_infoSizes.contains(window)) {
            m_infoSizes.insert(window, {window->minimumSize(), window->maximumSize()});
            m_infoPlacement.insert(window, int(form->placement()));
            m_infoSize.insert(window, window->size());
        }
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form->setPlacement(vz::TForm::Placement::Unchanged);
        setFrameless(window, true);
        QAbstractButton *close = m_closeButtons.value(window);
        // A close control from an earlier phone arrangement is used first, then one the window
        // already has under that name; only failing both is one made.
        if (!close)
            close = window->findChild<QAbstractButton *>(QStringLiteral("CloseButton"));
        if (!close) {
            close = new QPushButton(tr("Close"), window);
            close->setObjectName(QStringLiteral("CloseButton"));
            close->setStyleSheet(QLatin1String(kTouchFont));
            close->setMinimumSize(kButtonHeight, kButtonHeight);
            connect(close, &QAbstractButton::clicked, window, &QWidget::close);
            if (auto *layout = window->findChild<QBoxLayout *>(QStringLiteral("ClientLayout")))
                layout->addWidget(close);
            else
                close->setParent(named(window, "ClientArea"));
        }
        m_closeButtons.insert(window, close);
        close->show();
        window->setGeometry(m_area);
        if (window == m_about)
            placeAbout();
        return;
    }
    if (!m_infoSizes.contains(window))
        return;
    const auto [minimum, maximum] = m_infoSizes.take(window);
    form->setPlacement(vz::TForm::Placement(m_infoPlacement.take(window)));
    if (QAbstractButton *close = m_closeButtons.value(window))
        close->hide();
    // The list is empty for a window whose controls placeAbout did not move, so the loop does
    // nothing there.
    for (const Saved &saved : m_infoSaved.take(window))
        saved.widget->setGeometry(saved.geometry);
    setFrameless(window, false);
    window->setMinimumSize(minimum);
    window->setMaximumSize(maximum);
    window->resize(m_infoSize.take(window));
    if (window->isVisible())
        form->applyPlacement();
}

// Works from the desktop places recorded on the first call, never from the present ones, so
// repeated resizes do not add up. The records stand in the order of names, and the indexes below
// rely on it.
void PhoneLayout::placeAbout()
{
    // The picture at the top left, the credits beside it where they fit and
    // below it where not, then the disclaimer down to the close control.
    QWidget *about = m_about;
    QList<Saved> &saved = m_infoSaved[about];
    const char *names[] = {"Image1", "Label1", "Label2", "Label3", "Label4", "Label5", "Memo1"};
    if (saved.isEmpty()) {
        for (const char *name : names) {
            QWidget *widget = named(about, name);
            saved.append({widget, widget->parentWidget(), widget->geometry(), false});
        }
    }
    const auto stored = [&](int index) { return saved[index].geometry; };
    const QSize client = about->size();
    const int width = client.width(), height = client.height();
    const QRect picture = stored(0);
    // The credits stand beside the picture if they fit with the picture's left margin repeated at
    // the right. With the picture at 16 and the first label at 150, 200 wide, that takes 150 + 200
    // + 16 = 366.
    const bool beside = width >= stored(1).x() + stored(1).width() + picture.x();
    int y = beside ? stored(1).y() : picture.bottom() + 1 + kGap;
    const int x = beside ? stored(1).x() : picture.x();
    // Each label keeps its desktop distance from the first one, so the block moves as a whole; a
    // label too wide is cut to end 8 before the window's edge.
    for (int i = 1; i <= 4; ++i) {
        const QRect place = stored(i);
        named(about, names[i])
            ->setGeometry(x, y + place.y() - stored(1).y(), std::min(place.width(), width - x - 8),
                          place.height());
    }
    // Starts below whichever reaches lower, the picture or the last of the four labels, as either
    // can be the taller when they stand side by side.
    y = std::max(picture.bottom() + 1, named(about, "Label4")->geometry().bottom() + 1) + kGap;
    named(about, "Label5")->setGeometry(picture.x(), y, width - 2 * picture.x(), stored(5).height());
    y += stored(5).height() + 4;
    QAbstractButton *close = m_closeButtons.value(about);
    const QRect closePlace(kMargin, height - kMargin - kButtonHeight, width - 2 * kMargin,
                           kButtonHeight);
    close->setGeometry(closePlace);
    // Takes the height left down to the gap above the close control, but at least 48 however low
    // the window is.
    named(about, "Memo1")
        ->setGeometry(picture.x(), y, width - 2 * picture.x(),
                      std::max(kButtonHeight, closePlace.top() - kGap - y));
}
