#pragma once

#include "toolkit/form.h"
#include "toolkit/pngimage.h"

#include <QRect>

#include <cstdint>
#include <memory>

class QShortcut;

namespace Ui {
class TForm1;
}
namespace vz {
class TTimer;
}

// The simulation's stage: 0 idle, 1 the blind spot, 2 to 8 aura stages 1 to 7.
extern std::int32_t AuraLevel;

// The side the zigzag arc opens to; read from the radio buttons when needed.
enum class TAuraSide { Left, Right };

// Where every frame's top-left pixel goes in a paint box of this size: on its
// vertical centre line, 80 pixels above its horizontal one, both halves
// rounded down.
QPoint frameOrigin(const QSize &paintBox);

// The main window: the control bar, the photograph with the animated
// disturbance over it, the credit bar and the menus.
class TForm1 : public vz::TForm
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The frames of the current stage: red, green and blue. Absent (null)
    // until the first Start, emptied (0 x 0) after Stop.
    std::unique_ptr<vz::PngImage> FrameImage1;
    std::unique_ptr<vz::PngImage> FrameImage2;
    std::unique_ptr<vz::PngImage> FrameImage3;

    // Advanced by one at every tick and never reset; picks the frame drawn.
    std::int32_t FrameCounter = 0;

    vz::TTimer *Timer1 = nullptr;
    // F10, the menu-bar key of Linux desktops, which Qt's menu bar does not
    // take by itself.
    QShortcut *MenuKey = nullptr;

    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);
    void BitBtn1Click(QObject *sender);
    void BitBtn2Click(QObject *sender);
    void SpeedButton1Click(QObject *sender);
    void SpeedButton2Click(QObject *sender);
    void SpinEdit1Change(QObject *sender);
    void PaintBox1Paint(QObject *sender);
    void Timer1Timer(QObject *sender);
    void MenuItem3Click(QObject *sender);
    void MenuItem4Click(QObject *sender);
    void MenuItem5Click(QObject *sender);
    void MenuItem6Click(QObject *sender);
    void MenuItem7Click(QObject *sender);
    void MenuItem8Click(QObject *sender);
    void MenuKeyActivated(QObject *sender);

    // The frame that the current value of FrameCounter selects; may be null.
    const vz::PngImage *currentFrame() const;

private:
    TAuraSide AuraSide() const;
    // Replaces the frame set by the stage's frames and shows its caption.
    void LoadStage(int level, TAuraSide side);
    // The first part of LoadStage: only the frames.
    void ReplaceFrameSet(int level, TAuraSide side);
    QRect frameArea(const vz::PngImage *frame) const;
    void openAddress(const char *address);

    std::unique_ptr<Ui::TForm1> ui;
};

extern TForm1 *Form1;
