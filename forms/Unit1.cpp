#include "Unit1.h"

#include "ui_Unit1.h"
#include "unitabout.h"
#include "unithelp.h"

#include "assets/framecatalogue.h"
#include "assets/framenames.h"
#include "toolkit/application.h"
#include "toolkit/resourcestore.h"
#include "toolkit/timer.h"
#include "toolkit/urlopener.h"

#include <QShortcut>

#include <array>

std::int32_t AuraLevel = 0;

namespace {

// Registers every frame before any window exists, so that the first event
// can already load any of them. Runs with the other static initialisers of
// this file; the store itself is built on first use.
const bool framesRegistered = [] {
    assets::registerAuraFrames(vz::ResourceStore::instance());
    return true;
}();

struct Stage
{
    const char *stem;
    const char *caption;
};

// Indexed by AuraLevel.
constexpr std::array<Stage, 9> StageTable = {{
    {nullptr, "Vizmora Time=0 minutes."},
    {assets::kFrameStems[0], "Vizmora Time=5 minutes."},
    {assets::kFrameStems[1], "Vizmora Time=10 minutes."},
    {assets::kFrameStems[2], "Vizmora Time=15 minutes."},
    {assets::kFrameStems[3], "Vizmora Time=20 minutes."},
    {assets::kFrameStems[4], "Vizmora Time=25 minutes."},
    {assets::kFrameStems[5], "Vizmora Time=30 minutes."},
    {assets::kFrameStems[6], "Vizmora Time=35 minutes."},
    {assets::kFrameStems[7], "Vizmora Time=40 minutes."},
}};

constexpr int kFirstStage = 1;
constexpr int kLastStage = 8;

const QColor kIdleColor(0, 255, 0);     // lime
const QColor kRunningColor(255, 0, 0);  // red
const QColor kStoppedColor(0, 128, 0);  // green

constexpr char kStoreAddress[] =
    "https://apps.droidmarket.example/store/apps/details?id=org.vizmora.simulator";
// The home page of The Migraine Trust, a UK charity; the menu names the site.
constexpr char kInformationAddress[] = "https://migrainetrust.org/";
constexpr char kToolkitAddress[] = "http://www.qt.io/";

constexpr char kDefaultSpeed[] = "50";

QByteArray frameName(int level, TAuraSide side, int number)
{
    return QByteArray(StageTable[level].stem)
        + assets::kFrameSides[side == TAuraSide::Left ? 0 : 1] + QByteArray::number(number);
}

} // namespace

QPoint frameOrigin(const QSize &paintBox)
{
    return QPoint(paintBox.width() / 2, paintBox.height() / 2 - 80);
}

TForm1::TForm1(QWidget *parent)
    : vz::TForm(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    Q_UNUSED(framesRegistered);
    ui->setupUi(this);
    // The timer counts from the moment the layout stands, before FormCreate.
    Timer1 = new vz::TTimer(this);
    MenuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);

    using vz::bindHandler;
    bindHandler(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    bindHandler(ui->BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    bindHandler(ui->SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    bindHandler(ui->SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    bindHandler(ui->SpinEdit1, &vz::TSpinEdit::change, this, &TForm1::SpinEdit1Change);
    bindHandler(ui->PaintBox1, &vz::TPaintBox::paint, this, &TForm1::PaintBox1Paint);
    bindHandler(Timer1, &vz::TTimer::timer, this, &TForm1::Timer1Timer);
    bindHandler(ui->MenuItem3, &QAction::triggered, this, &TForm1::MenuItem3Click);
    bindHandler(ui->MenuItem4, &QAction::triggered, this, &TForm1::MenuItem4Click);
    bindHandler(ui->MenuItem5, &QAction::triggered, this, &TForm1::MenuItem5Click);
    bindHandler(ui->MenuItem6, &QAction::triggered, this, &TForm1::MenuItem6Click);
    bindHandler(ui->MenuItem7, &QAction::triggered, this, &TForm1::MenuItem7Click);
    bindHandler(ui->MenuItem8, &QAction::triggered, this, &TForm1::MenuItem8Click);
    bindHandler(MenuKey, &QShortcut::activated, this, &TForm1::MenuKeyActivated);

    FormCreate(this);
}

TForm1::~TForm1()
{
    vz::guarded([this] { FormDestroy(this); })();
}

void TForm1::FormCreate(QObject *)
{
    ui->SpeedButton1->setEnabled(false);
    ui->SpeedButton2->setEnabled(false);
    ui->BitBtn2->setEnabled(false);
    ui->Label1->setColor(kIdleColor);
}

void TForm1::FormDestroy(QObject *)
{
    FrameImage1.reset();
    FrameImage2.reset();
    FrameImage3.reset();
}

TAuraSide TForm1::AuraSide() const
{
    return ui->RadioButton2->isChecked() ? TAuraSide::Right : TAuraSide::Left;
}

void TForm1::LoadStage(int level, TAuraSide side)
{
    ReplaceFrameSet(level, side);
    ui->Label1->setText(QString::fromLatin1(StageTable[level].caption));
}

void TForm1::ReplaceFrameSet(int level, TAuraSide side)
{
    FrameImage1.reset();
    FrameImage2.reset();
    FrameImage3.reset();
    FrameImage1 = std::make_unique<vz::PngImage>();
    FrameImage2 = std::make_unique<vz::PngImage>();
    FrameImage3 = std::make_unique<vz::PngImage>();
    FrameImage1->LoadFromStore(frameName(level, side, 1));
    FrameImage2->LoadFromStore(frameName(level, side, 2));
    FrameImage3->LoadFromStore(frameName(level, side, 3));
}

void TForm1::BitBtn1Click(QObject *)
{
    AuraLevel = kFirstStage;
    const TAuraSide side = AuraSide();
    ui->SpeedButton1->setEnabled(true);
    ui->SpeedButton2->setEnabled(true);
    ui->BitBtn2->setEnabled(true);
    ui->Label1->setColor(kRunningColor);
    ReplaceFrameSet(kFirstStage, side);
    Timer1->setEnabled(true);
    ui->Label1->setText(QString::fromLatin1(StageTable[kFirstStage].caption));
    ui->BitBtn1->setEnabled(false);
    ui->GroupBox2->setEnabled(false);
    ui->RadioButton1->setEnabled(false);
    ui->RadioButton2->setEnabled(false);
}

void TForm1::BitBtn2Click(QObject *)
{
    for (auto *frame : {FrameImage1.get(), FrameImage2.get(), FrameImage3.get()}) {
        if (frame)
            frame->Empty();
    }
    ui->SpeedButton1->setEnabled(false);
    ui->SpeedButton2->setEnabled(false);
    AuraLevel = 0;
    ui->BitBtn1->setEnabled(true);
    ui->BitBtn2->setEnabled(false);
    ui->GroupBox2->setEnabled(true);
    ui->RadioButton1->setEnabled(true);
    ui->RadioButton2->setEnabled(true);
    ui->Label1->setColor(kStoppedColor);
    ui->Label1->setText(QString::fromLatin1(StageTable[0].caption));
}

void TForm1::SpeedButton1Click(QObject *)
{
    AuraLevel = AuraLevel + 1;
    const TAuraSide side = AuraSide();
    if (AuraLevel >= 2 && AuraLevel <= kLastStage)
        LoadStage(AuraLevel, side);
    if (AuraLevel > kLastStage)
        AuraLevel = kLastStage;
}

void TForm1::SpeedButton2Click(QObject *)
{
    AuraLevel = AuraLevel - 1;
    const TAuraSide side = AuraSide();
    if (AuraLevel >= kFirstStage && AuraLevel <= kLastStage - 1)
        LoadStage(AuraLevel, side);
    if (AuraLevel < kFirstStage)
        AuraLevel = kFirstStage;
}

void TForm1::SpinEdit1Change(QObject *)
{
    if (ui->SpinEdit1->Text().toUtf8().size() > 3)
        ui->SpinEdit1->setText(QString::fromLatin1(kDefaultSpeed));
    if (ui->SpinEdit1->Text().isEmpty())
        ui->SpinEdit1->setText(QString::fromLatin1(kDefaultSpeed));
}

void TForm1::MenuItem8Click(QObject *)
{
    ui->SpinEdit1->setText(QString::fromLatin1(kDefaultSpeed));
}

void TForm1::MenuKeyActivated(QObject *)
{
    // Opens the first menu; the arrow keys go on from there.
    ui->MainMenu1->setActiveAction(ui->MenuItem1->menuAction());
}

const vz::PngImage *TForm1::currentFrame() const
{
    // The non-negative remainder, also for counters that have wrapped.
    const int remainder = ((FrameCounter % 3) + 3) % 3;
    const std::array<const vz::PngImage *, 3> frames = {FrameImage1.get(), FrameImage2.get(),
                                                        FrameImage3.get()};
    return frames[remainder];
}

QRect TForm1::frameArea(const vz::PngImage *frame) const
{
    if (!frame || frame->isEmpty())
        return {};
    return QRect(frameOrigin(ui->PaintBox1->size()), frame->size()) & ui->PaintBox1->rect();
}

void TForm1::Timer1Timer(QObject *)
{
    Timer1->setInterval(quint32(ui->SpinEdit1->value()));
    // Wraps from the largest value to the smallest; done in unsigned
    // arithmetic, where the wrap is defined.
    FrameCounter = std::int32_t(std::uint32_t(FrameCounter) + 1u);
    // Outside the frame to show now and the frames still on screen nothing
    // can have changed, so only that area is repainted. What is on screen is
    // taken from the paint box, not from the last tick: a resize in between
    // has drawn the frame elsewhere.
    ui->PaintBox1->update(frameArea(currentFrame())
                          | ui->PaintBox1->drawnArea().boundingRect());
}

void TForm1::PaintBox1Paint(QObject *)
{
    const QPoint origin = frameOrigin(ui->PaintBox1->size());
    ui->PaintBox1->Draw(origin.x(), origin.y(), currentFrame());
}

void TForm1::MenuItem3Click(QObject *)
{
    Formabout->showInFront();
}

void TForm1::MenuItem4Click(QObject *)
{
    Formhelp->showInFront();
}

void TForm1::openAddress(const char *address)
{
    // The desktop reports a missing browser by the result, not by an
    // exception; either way the user hears of it once.
    bool opened = false;
    try {
        opened = vz::OpenURL(QString::fromLatin1(address));
    } catch (const std::exception &) {
    }
    if (!opened)
        vz::showMessage(QStringLiteral("Something went wrong! Internet connection!"));
}

void TForm1::MenuItem5Click(QObject *)
{
    openAddress(kStoreAddress);
}

void TForm1::MenuItem6Click(QObject *)
{
    openAddress(kInformationAddress);
}

void TForm1::MenuItem7Click(QObject *)
{
    openAddress(kToolkitAddress);
}
