#include "userview.h"

#include "Unit1.h"
#include "phonelayout.h"

#include "toolkit/paintbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Room between the switch control and the picture's edges.
constexpr int kCornerMargin = 8;

// The part of a picture of `whole` that, scaled to `target`, fills it with
// its aspect ratio kept: centred, what reaches past the target cut off.
QRectF cropToFill(QSizeF whole, QSizeF target)
{
    const qreal fit = std::max(target.width() / whole.width(), target.height() / whole.height());
    const QSizeF part(target.width() / fit, target.height() / fit);
    return QRectF(QPointF((whole.width() - part.width()) / 2, (whole.height() - part.height()) / 2),
                  part);
}

// Rounded up: at a fractional density, a picture of this size covers every
// device pixel the widget has.
QSize deviceSize(const QWidget *widget)
{
    const QSizeF size = QSizeF(widget->size()) * widget->devicePixelRatio();
    return QSize(int(std::ceil(size.width() - 1e-9)), int(std::ceil(size.height() - 1e-9)));
}

// A round control over the picture with a symbol of two arrows turning into
// each other, light on a dark ground so that it shows over any picture.
class SwitchCameraButton : public QToolButton
{
public:
    explicit SwitchCameraButton(QWidget *parent)
        : QToolButton(parent)
    {
        setObjectName(QStringLiteral("SwitchCameraButton"));
        const QString name = UserView::tr("Switch camera");
        setAccessibleName(name);
        setToolTip(name);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(PhoneLayout::kTouchSize, PhoneLayout::kTouchSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(hasFocus() ? QPen(Qt::white, 2) : Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, isDown() ? 200 : 140));
        painter.drawEllipse(box);

        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        const qreal radius = box.width() * 0.24;
        const QRectF circle(box.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        // Two arcs of a circle, each ending in an arrow head.
        for (const int start : {20, 200}) {
            const int span = 140;
            painter.drawArc(circle, start * 16, span * 16);
            const qreal end = qDegreesToRadians(qreal(start + span));
            const QPointF tip = box.center() + QPointF(std::cos(end), -std::sin(end)) * radius;
            // Along the arc at its end, and across it.
            const QPointF along(-std::sin(end), -std::cos(end));
            const QPointF across(std::cos(end), -std::sin(end));
            const qreal head = radius * 0.55;
            QPainterPath arrow;
            arrow.moveTo(tip - along * head + across * head * 0.6);
            arrow.lineTo(tip);
            arrow.lineTo(tip - along * head - across * head * 0.6);
            painter.drawPath(arrow);
        }
    }
};

// A screen reader reads the view as a picture, as it reads the photograph.
QAccessibleInterface *accessibleView(const QString &className, QObject *object)
{
    if (className == QLatin1String("UserView") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

UserView::UserView(TForm1 *form, PhoneLayout *layout)
    : QWidget(form->findChild<QWidget *>(QStringLiteral("PictureArea")))
    , m_form(form)
    , m_layout(layout)
    , m_pictureArea(parentWidget())
    , m_paintBox(form->findChild<vz::TPaintBox *>(QStringLiteral("PaintBox1")))
{
    Q_ASSERT(m_pictureArea && m_paintBox);
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleView);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("UserView"));
    m_photographHint = m_paintBox->toolTip();
    // Every pixel is painted: nothing beneath needs to be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    setGeometry(m_pictureArea->rect());
    m_pictureArea->installEventFilter(this);
    connect(m_layout, &PhoneLayout::arranged, this, &UserView::follow);
    addMenuEntries();
    placeSwitchCamera();
}

UserView::~UserView() = default;

QAction *UserView::action(Request request) const
{
    switch (request) {
    case Request::Photo:
        return m_photoAction;
    case Request::Camera:
        return m_cameraAction;
    case Request::Photograph:
        return m_photographAction;
    case Request::SwitchCamera:
        break;
    }
    return nullptr;
}

void UserView::follow()
{
    addMenuEntries();
    // A phone arrangement puts its own copy of the photograph right beneath
    // the aura; the view goes back between the two.
    stackUnder(m_paintBox);
    placeSwitchCamera();
    const int arrangement = int(m_layout->arrangement());
    if (arrangement != m_arrangement) {
        m_arrangement = arrangement;
        emit arrangementChanged(m_layout->arrangement() != PhoneLayout::Arrangement::Desktop);
    }
}

void UserView::addMenuEntries()
{
    QMenu *menu = m_layout->menu();
    if (!menu || m_photoAction)
        return;
    const auto make = [this](const QString &text, const char *name, Request request) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(request != Request::Photograph);
        connect(action, &QAction::triggered, this, [this, request] {
            // The page says what shows once it does; until then the marks
            // stay as they were.
            markMenu();
            emit requested(request);
        });
        return action;
    };
    m_photoAction = make(tr("Your photo"), "YourPhotoAction", Request::Photo);
    m_cameraAction = make(tr("Camera"), "CameraAction", Request::Camera);
    m_photographAction = make(tr("Photograph"), "PhotographAction", Request::Photograph);
    QAction *first = menu->actions().value(0);
    menu->insertSection(first, tr("Picture"));
    menu->insertActions(first, {m_photoAction, m_cameraAction, m_photographAction});
    markMenu();
}

void UserView::markMenu()
{
    if (!m_photoAction)
        return;
    m_photoAction->setChecked(m_state == State::Photo);
    m_cameraAction->setChecked(m_state == State::Camera || m_state == State::CameraStarting);
    m_photographAction->setVisible(m_state != State::Photograph);
}

void UserView::placeSwitchCamera()
{
    const bool wanted = m_layout->arrangement() != PhoneLayout::Arrangement::Desktop
        && m_state == State::Camera && m_cameras >= 2;
    if (!wanted) {
        if (m_switchCamera)
            m_switchCamera->hide();
        return;
    }
    if (!m_switchCamera) {
        m_switchCamera = new SwitchCameraButton(m_pictureArea);
        connect(m_switchCamera, &QToolButton::clicked, this,
                [this] { emit requested(Request::SwitchCamera); });
    }
    // The first corner of the picture that leaves the aura's scene free.
    const QRect area(m_pictureArea->mapTo(m_form, QPoint()), m_pictureArea->size());
    const QRect scene = m_layout->sceneArea();
    const QSize side(PhoneLayout::kTouchSize, PhoneLayout::kTouchSize);
    const int left = area.left() + kCornerMargin;
    const int right = area.right() - kCornerMargin - side.width() + 1;
    const int top = area.top() + kCornerMargin;
    const int bottom = area.bottom() - kCornerMargin - side.height() + 1;
    for (const QPoint corner : {QPoint(right, top), QPoint(left, top), QPoint(right, bottom),
                                QPoint(left, bottom)}) {
        const QRect place(corner, side);
        if (area.contains(place) && !place.intersects(scene)) {
            m_switchCamera->setGeometry(place.translated(-area.topLeft()));
            m_switchCamera->raise();
            m_switchCamera->show();
            return;
        }
    }
    // No corner is free of the scene (a picture area hardly larger than it).
    m_switchCamera->hide();
}

void UserView::setViewState(State state, int cameras)
{
    m_state = state;
    m_cameras = std::max(0, cameras);
    markMenu();
    placeSwitchCamera();
}

QSize UserView::pictureCover() const
{
    // The phone arrangements fill the screen, turned either way: a picture
    // covering the screen's longer side both ways fills every one.
    const qreal density = devicePixelRatio();
    QSize largest = deviceSize(m_pictureArea);
    if (const QScreen *shown = screen()) {
        largest = largest.expandedTo((QSizeF(shown->availableGeometry().size()) * density).toSize());
    }
    const int side = std::min(kLargestPictureSide, std::max(largest.width(), largest.height()));
    return side > 0 ? QSize(side, side) : QSize();
}

QSize UserView::cameraSize() const
{
    const QSize area = deviceSize(m_pictureArea);
    if (area.isEmpty())
        return {};
    const qreal width = area.width(), height = area.height();
    const qreal scale
        = std::min({1.0, kLargestCameraSide / width, kLargestCameraSide / height,
                    std::sqrt(qreal(kLargestCameraPixels) / (width * height))});
    return QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

void UserView::showPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    // The formats the painter copies from without converting at every draw.
    const QImage::Format format
        = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    m_picture = picture.format() == format ? picture : picture.convertToFormat(format);
    m_pictureCopy = QImage();
    m_frame = QImage();
    m_nextFrame = QImage();
    m_nextFrameWritten = false;
    showAs(Source::Picture);
}

uchar *UserView::cameraFrameBuffer(QSize size)
{
    m_nextFrameWritten = false;
    if (size.isEmpty() || size.width() > 4 * kLargestCameraSide
        || size.height() > 4 * kLargestCameraSide
        || qint64(size.width()) * size.height()
            > qint64(kLargestCameraSide) * kLargestCameraSide)
        return nullptr;
    if (m_nextFrame.size() != size) {
        m_nextFrame = QImage();
        // The page's frames are opaque: as RGBX they are copied, not blended.
        m_nextFrame = QImage(size, QImage::Format_RGBX8888);
        if (m_nextFrame.isNull())
            return nullptr;
    }
    m_nextFrameWritten = true;
    return m_nextFrame.bits();
}

bool UserView::showCameraFrame()
{
    if (!m_nextFrameWritten)
        return false;
    m_nextFrameWritten = false;
    std::swap(m_frame, m_nextFrame);
    m_picture = QImage();
    m_pictureCopy = QImage();
    if (m_source == Source::Camera)
        update();
    else
        showAs(Source::Camera);
    return true;
}

void UserView::showPhotograph()
{
    m_source = Source::Photograph;
    hide();
    m_paintBox->setToolTip(m_photographHint);
    m_picture = QImage();
    m_pictureCopy = QImage();
    m_frame = QImage();
    m_nextFrame = QImage();
    m_nextFrameWritten = false;
}

void UserView::showAs(Source source)
{
    m_source = source;
    setAccessibleName(source == Source::Camera ? tr("Your camera's picture")
                                               : tr("Your own photo"));
    // The aura's hint names the place of the photograph, which no longer
    // shows.
    m_paintBox->setToolTip(tr("Start simulation."));
    setGeometry(m_pictureArea->rect());
    stackUnder(m_paintBox);
    show();
    update();
}

const QImage &UserView::pictureCopy(QSize target, qreal density)
{
    if (m_pictureCopy.size() == target && m_pictureCopy.devicePixelRatio() == density)
        return m_pictureCopy;
    m_pictureCopy = QImage();
    // Cropped first, then scaled down smoothly from every pixel (a painter's
    // scaling samples only a few and shimmers on a large reduction).
    const QRect part = cropToFill(m_picture.size(), target).toAlignedRect() & m_picture.rect();
    QImage copy = m_picture.copy(part).scaled(target, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
    if (copy.hasAlphaChannel()) {
        // A picture with transparent parts lies on black, as a camera's does.
        QImage opaque(target, QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter(&opaque).drawImage(0, 0, copy);
        copy = opaque;
    }
    copy.setDevicePixelRatio(density);
    m_pictureCopy = copy;
    return m_pictureCopy;
}

void UserView::paintEvent(QPaintEvent *)
{
    const QSize target = deviceSize(this);
    if (target.isEmpty())
        return;
    const qreal density = devicePixelRatio();
    QPainter painter(this);
    // Drawn whole: the painter is clipped to what is repainted, and copies
    // only that.
    if (m_source == Source::Picture && !m_picture.isNull()) {
        painter.drawImage(QPointF(), pictureCopy(target, density));
        return;
    }
    if (m_source == Source::Camera && !m_frame.isNull()) {
        if (m_frame.size() == target) {
            if (m_frame.devicePixelRatio() != density)
                m_frame.setDevicePixelRatio(density);
            painter.drawImage(QPointF(), m_frame);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_frame, cropToFill(m_frame.size(), target));
        return;
    }
    painter.fillRect(rect(), Qt::black);
}

bool UserView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pictureArea && event->type() == QEvent::Resize)
        setGeometry(m_pictureArea->rect());
    return QWidget::eventFilter(watched, event);
}
