#pragma once

#include <QMainWindow>

#include <memory>

namespace vz {

// The base of every window of the program. A window is laid out by its
// generated .ui class and reacts to events; this base adds what the .ui
// format cannot say: where a window is placed each time it goes from hidden
// to shown, and the window's create event. For the keyboard: Enter and
// Return press the focused button, as Space does, and Tab enters a group of
// radio buttons at the checked one.
class TForm : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement)
public:
    // Where the window is placed as it goes from hidden to shown.
    enum class Placement {
        Unchanged,     // wherever it last was
        ScreenCenter,  // centred on the active window's screen (else the primary one)
        DesktopCenter, // centred on the rectangle that spans all screens
    };
    Q_ENUM(Placement)

    explicit TForm(QWidget *parent = nullptr);
    // Cuts every handler bound to this window before QWidget tears it down.
    ~TForm() override;

    Placement placement() const { return m_placement; }
    void setPlacement(Placement placement) { m_placement = placement; }

    // Places the window by its rule now; used by showEvent.
    void applyPlacement();

    // Shows the window without a modal loop and brings it to the front. A
    // hidden window comes up in the state it was closed in, placed by its
    // rule unless it is maximised; a minimised one comes back to the place,
    // size and state it had before; a visible one keeps its place, size and
    // state and is only raised and activated.
    void showInFront();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Placement m_placement = Placement::ScreenCenter;
    // Set from a show until the window is first exposed, when the placement
    // is made again with the frame the window manager has now added.
    bool m_placementPending = false;
};

// A window whose whole content comes from the .ui class `Layout`. The layout
// is applied in the constructor; a window that has handlers binds them in its
// own constructor, after this one has run.
template<typename Layout>
class TFormOf : public TForm
{
public:
    explicit TFormOf(QWidget *parent = nullptr)
        : TForm(parent)
        , ui(std::make_unique<Layout>())
    {
        ui->setupUi(this);
    }

protected:
    std::unique_ptr<Layout> ui;
};

} // namespace vz
