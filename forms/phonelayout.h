#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QAbstractButton;
class QBoxLayout;
class QMenu;
class QToolButton;
class QWidget;
class TForm1;

namespace vz {
class TPaintBox;
}

// The main window's arrangements: the stored desktop window, or, on a screen
// too small to show it, the same controls arranged for a phone, full screen:
// the photograph cropped to fill what the control bar leaves, the whole aura
// over it, the bar's controls and a menu control large enough for a finger.
// The controls, their handlers and their state are the window's own in every
// arrangement; only places and sizes change.
//
// The desktop arrangement is the window as its layout stores it, untouched.
// A phone arrangement is made afresh each time the screen changes and undone
// when the desktop one comes back.
class PhoneLayout : public QObject
{
    Q_OBJECT
public:
    enum class Arrangement { Desktop, Portrait, Landscape };
    Q_ENUM(Arrangement)

    // The smallest screen that shows the desktop window with a frame around
    // it, in logical pixels.
    static constexpr QSize kDesktopScreen{808, 630};
    // The smallest side of a control a finger is to hit.
    static constexpr int kTouchSize = 48;

    static Arrangement arrangementFor(QSize screen);

    // For `form` and the information windows `about` and `help`, which the
    // phone arrangements show full screen with a close control; either may
    // be null.
    PhoneLayout(TForm1 *form, QWidget *about, QWidget *help);
    ~PhoneLayout() override;

    // Arranges the windows for a screen whose usable area is `area`: the
    // main window full screen and frameless on a phone, and the open
    // information windows with it; the desktop window at its stored size,
    // centred, when it comes back from a phone arrangement. Keeps everything
    // else: the simulation's state, the speed, which windows are open.
    void fitScreen(const QRect &area);

    Arrangement arrangement() const { return m_arrangement; }

    // Whether the phone arrangements show the full-screen control; asked of
    // the page unless set.
    void setFullScreenOffered(bool offered);

    // The controls the phone arrangements add; null before the first one.
    QToolButton *menuButton() const { return m_menuButton; }
    QToolButton *fullScreenButton() const { return m_fullScreenButton; }
    QMenu *menu() const { return m_menu; }
    QAbstractButton *closeButton(QWidget *infoWindow) const;

    // Where, in the main window, the largest frame of any stage lies in a
    // phone arrangement; empty on the desktop.
    QRect sceneArea() const;

signals:
    // The windows stand in a new arrangement, or the scene has moved within
    // the picture: whatever lies over the picture follows from here.
    void arranged();

private:
    struct Saved
    {
        QWidget *widget;
        QWidget *parent;
        QRect geometry;
        bool hidden;
    };

    bool eventFilter(QObject *watched, QEvent *event) override;

    void arrange(Arrangement arrangement);
    void enterPhone();
    void leavePhone();
    void placeBar();
    void placeScene();
    void fitInfoWindow(QWidget *window, bool phone);
    void placeAbout();
    void buildPhoneControls();
    void setFrameless(QWidget *window, bool frameless);

    TForm1 *m_form;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_help;
    Arrangement m_arrangement = Arrangement::Desktop;
    QRect m_area;
    bool m_fullScreenOffered;

    // Named controls of the main window.
    QBoxLayout *m_clientLayout = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_creditBar = nullptr;
    QWidget *m_menuBar = nullptr;
    QWidget *m_pictureArea = nullptr;
    QWidget *m_photo = nullptr;
    vz::TPaintBox *m_paintBox = nullptr;

    // Made for the phone arrangements, kept once made.
    QWidget *m_bar = nullptr;
    QWidget *m_cover = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QWidget *, QAbstractButton *> m_closeButtons;

    // What the phone arrangement changed, to be put back as it was.
    QList<Saved> m_saved;
    QList<QWidget *> m_focusChain;
    QSize m_minimumSize;
    Qt::Alignment m_labelAlignment;
    QSize m_largestFrame;
    QHash<QWidget *, QPair<QSize, QSize>> m_infoSizes;
    QHash<QWidget *, int> m_infoPlacement;
    QHash<QWidget *, QSize> m_infoSize;
    QHash<QWidget *, Qt::WindowFlags> m_storedFlags;
    QHash<QWidget *, QList<Saved>> m_infoSaved;
};
