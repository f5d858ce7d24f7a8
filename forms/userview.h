#pragma once

#include <QImage>
#include <QWidget>

class PhoneLayout;
class QAction;
class QToolButton;
class TForm1;

namespace vz {
class TPaintBox;
}

// What a person brings in the browser page to lie under the aura instead of
// the photograph: a still picture of their own or the latest frame of their
// camera. It covers the picture area of the main window in every
// arrangement, beneath the aura, which goes on being drawn over it at its own
// period; with the built-in photograph it is hidden and the window is as it
// always was.
//
// A still picture is cropped to fill the area, its scaled copy made once per
// size and screen density. A camera frame of cameraSize() is drawn pixel for
// pixel; one of another size is cropped to fill.
//
// In the phone arrangements it also adds the menu's entries for what to show
// and, while the camera shows and there are two or more, a control to switch
// cameras. What a person asks for there is only passed on (requested()): the
// page owns the picker and the camera, and says what shows (setViewState()).
class UserView : public QWidget
{
    Q_OBJECT
public:
    enum class Request { Photo, Camera, SwitchCamera, Photograph };
    Q_ENUM(Request)
    // What the page says it shows.
    enum class State { Photograph, Photo, Camera, CameraStarting };
    Q_ENUM(State)

    // The largest camera frame, each side and in all.
    static constexpr int kLargestCameraSide = 1920;
    static constexpr qint64 kLargestCameraPixels = qint64(1920) * 1080;
    // The longest side a still picture needs to be kept at.
    static constexpr int kLargestPictureSide = 2560;

    // Over the picture area of `form`, whose arrangements `layout` makes.
    UserView(TForm1 *form, PhoneLayout *layout);
    ~UserView() override;

    // Shows `picture` (upright) in place of the photograph. A null picture
    // changes nothing.
    void showPicture(const QImage &picture);

    // The device-pixel size a still picture needs to fill the picture area
    // of any arrangement this screen can have (the phone turned either way),
    // no side longer than kLargestPictureSide.
    QSize pictureCover() const;

    // The device-pixel size of a camera frame that fills the picture area as
    // it is now, at most kLargestCameraSide on a side and
    // kLargestCameraPixels in all.
    QSize cameraSize() const;

    // Room for the next camera frame of `size`, RGBA with 8 bits a channel,
    // row after row without padding: what is written there shows at the next
    // showCameraFrame(), never before. Null for an empty size or one beyond
    // the largest frame.
    uchar *cameraFrameBuffer(QSize size);
    // Shows the frame written since cameraFrameBuffer(); false if there is
    // none.
    bool showCameraFrame();

    // Back to the built-in photograph; the picture and the camera's frames
    // are let go.
    void showPhotograph();

    // What shows, as the page reports it, and how many cameras it found.
    void setViewState(State state, int cameras);
    State viewState() const { return m_state; }

    // Whether a picture or a camera frame shows instead of the photograph.
    bool showsUserView() const { return m_source != Source::Photograph; }

    // The controls added to the phone arrangements; null before the first.
    QToolButton *switchCameraButton() const { return m_switchCamera; }
    QAction *action(Request request) const;

signals:
    // Emitted from the handler of the press, before it returns.
    void requested(UserView::Request request);
    // At the first arrangement and at every change of it.
    void arrangementChanged(bool phone);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Source { Photograph, Picture, Camera };

    void follow();
    void addMenuEntries();
    void markMenu();
    void placeSwitchCamera();
    void showAs(Source source);
    const QImage &pictureCopy(QSize target, qreal density);

    TForm1 *m_form;
    PhoneLayout *m_layout;
    QWidget *m_pictureArea;
    vz::TPaintBox *m_paintBox;
    QString m_photographHint;
    Source m_source = Source::Photograph;
    State m_state = State::Photograph;
    int m_cameras = 0;
    int m_arrangement = -1;

    QImage m_picture;
    QImage m_pictureCopy;
    // The frame on screen and the one the page writes into.
    QImage m_frame;
    QImage m_nextFrame;
    bool m_nextFrameWritten = false;

    QToolButton *m_switchCamera = nullptr;
    QAction *m_photoAction = nullptr;
    QAction *m_cameraAction = nullptr;
    QAction *m_photographAction = nullptr;
};

// In the browser build: the view over `form` and the functions and events
// through which the page drives it (userview_wasm.cpp).
void offerUserViewToPage(TForm1 *form, PhoneLayout *layout);
