/*
 * Connects the page's script to the single UserView over the main window. Calls come in through
 * the functions bound at the end and reach the view through one shared guarded pointer, which
 * offerUserViewToPage() sets. The view's signals go out as events on the document. Still pictures
 * are copied into the program's memory before they are shown. A camera frame is written straight
 * into the view's buffer: the page asks for the size, then the buffer, fills it, and reports it
 * ready.
 */
#include "userview.h"

#include "phonelayout.h"

#include "toolkit/userpicture.h"

#include <QByteArray>
#include <QPointer>

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <malloc.h>

#include <cmath>
#include <new>
#include <string>

using emscripten::val;

namespace {

// The view over the main window while it exists.
QPointer<UserView> shownView;

// dispatchEvent runs the page's listeners before it returns: a listener that
// opens the browser's picker still does so within the user's gesture.
EM_JS(void, dispatchViewRequest, (int request), {
    const actions = ['photo', 'camera', 'switch-camera', 'photograph'];
    document.dispatchEvent(
        new CustomEvent('vizmora-view-request', {detail : {action : actions[request]}}));
});

EM_JS(void, dispatchArrangement, (int phone), {
    document.dispatchEvent(new CustomEvent('vizmora-arrangement', {detail : {phone : phone !== 0}}));
});

// The code is an index into the actions list of dispatchViewRequest(), so the two must change
// together: SwitchCamera gives 2, which picks 'switch-camera'.
int requestCode(UserView::Request request)
{
    switch (request) {
    case UserView::Request::Photo:
        return 0;
    case UserView::Request::Camera:
        return 1;
    case UserView::Request::SwitchCamera:
        return 2;
    case UserView::Request::Photograph:
        break;
    }
    return 3;
}

val pair(int first, int second)
{
    val both = val::array();
    both.call<void>("push", first);
    both.call<void>("push", second);
    return both;
}

val pair(QSize size)
{
    // A default QSize is -1 by -1; the page gets 0, 0 instead.
    return size.isValid() ? pair(size.width(), size.height()) : pair(0, 0);
}

// The bytes of a Uint8Array, copied once into the program's memory.
QByteArray bytesOf(const val &array)
{
    const auto length = array["length"].as<std::size_t>();
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    // The typed view lies directly on the program's memory and is cut off if that memory grows, so
    // it is made after the array has its storage and used at once.
    val(emscripten::typed_memory_view(length, reinterpret_cast<unsigned char *>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

const char *problemName(vz::UserPicture::Problem problem)
{
    return vz::userPictureProblemName(problem);
}

std::string showPhoto(val bytes)
{
    // Before the windows exist or after they are gone there is nothing to
    // show in; the page only calls while the program runs.
    if (!shownView)
        return problemName(vz::UserPicture::Problem::Damaged);
    try {
        const QByteArray file = bytesOf(bytes);
        vz::UserPicture picture = vz::decodeUserPicture(file, shownView->pictureCover());
        if (picture.problem != vz::UserPicture::Problem::None)
            return problemName(picture.problem);
        shownView->showPicture(picture.image);
        return "";
    } catch (const std::bad_alloc &) {
        return problemName(vz::UserPicture::Problem::TooLarge);
    }
}

// Needs no view, so it also answers before the windows exist.
val pictureDimensions(val bytes)
{
    try {
        return pair(vz::userPictureDimensions(bytesOf(bytes)));
    } catch (const std::bad_alloc &) {
        return pair(0, 0);
    }
}

std::string showPixels(val rgba, int width, int height)
{
    using Problem = vz::UserPicture::Problem;
    if (!shownView)
        return problemName(Problem::Damaged);
    if (width <= 0 || height <= 0)
        return problemName(Problem::Damaged);
    // Widened before multiplying: 40000 by 40000 pixels take 6,400,000,000 bytes, more than an int
    // holds.
    const qint64 bytes = qint64(width) * qint64(height) * 4;
    if (bytes > vz::kMaxDecodedBytes)
        return problemName(Problem::TooLarge);
    // A longer array would make set() throw, and a shorter one would leave part of the picture
    // unwritten.
    if (rgba["length"].as<double>() != double(bytes))
        return problemName(Problem::Damaged);
    // ImageData's pixels: RGBA, not premultiplied, rows without padding.
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull())
        return problemName(Problem::TooLarge);
    val(emscripten::typed_memory_view(std::size_t(bytes), picture.bits())).call<void>("set", rgba);
    // Kept no larger than what still fills every arrangement, as a decoded
    // file is.
    const QSize cover = shownView->pictureCover();
    // The larger ratio keeps both sides covering, and 1.0 prevents enlarging. With a cover of 2560
    // by 2560, a 4000 by 3000 picture has ratios 0.64 and 0.853 and becomes 3413 by 2560.
    const qreal scale = std::min(1.0, std::max(qreal(cover.width()) / width,
                                               qreal(cover.height()) / height));
    if (scale < 1) {
        picture = picture.scaled(std::max(1, int(std::lround(width * scale))),
                                 std::max(1, int(std::lround(height * scale))),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull())
            return problemName(Problem::TooLarge);
    }
    shownView->showPicture(picture);
    return "";
}

val cameraSize()
{
    return pair(shownView ? shownView->cameraSize() : QSize());
}

val cameraFrame(int width, int height)
{
    uchar *buffer = shownView ? shownView->cameraFrameBuffer(QSize(width, height)) : nullptr;
    // A missing view or a refused size gives an array of length 0, which the page can test for.
    if (!buffer)
        return val::global("Uint8Array").new_(0);
    // Not a copy: the page writes into the view's next frame. The array must be asked for again
    // for each frame, since showCameraFrame() swaps the buffers and growing memory detaches it.
    return val(emscripten::typed_memory_view(std::size_t(width) * std::size_t(height) * 4, buffer));
}

void cameraFrameReady()
{
    // Without a cameraFrame() call since the last frame, this changes nothing.
    if (shownView)
        shownView->showCameraFrame();
}

void showBuiltIn()
{
    if (shownView)
        shownView->showPhotograph();
}

void setViewState(const std::string &source, int cameras)
{
    if (!shownView)
        return;
    using State = UserView::State;
    // An unknown name counts as the photograph. The state only sets the menu's marks and the
    // switch control; the picture itself is changed by the other calls.
    const State state = source == "photo"             ? State::Photo
        : source == "camera"                          ? State::Camera
        : source == "camera-starting"                 ? State::CameraStarting
                                                      : State::Photograph;
    shownView->setViewState(state, cameras);
}

double heapInUse()
{
    return double(mallinfo().uordblks);
}

} // namespace

void offerUserViewToPage(TForm1 *form, PhoneLayout *layout)
{
    // The picture area is the view's parent and deletes it, which clears shownView. The signals
    // are connected here, before followScreen() makes the first arrangement.
    auto *view = new UserView(form, layout);
    shownView = view;
    QObject::connect(view, &UserView::requested, view,
                     [](UserView::Request request) { dispatchViewRequest(requestCode(request)); });
    QObject::connect(view, &UserView::arrangementChanged, view,
                     [](bool phone) { dispatchArrangement(phone ? 1 : 0); });
}

EMSCRIPTEN_BINDINGS(vizmora_user_view)
{
    emscripten::function("vizmoraShowPhoto", &showPhoto);
    emscripten::function("vizmoraPictureDimensions", &pictureDimensions);
    emscripten::function("vizmoraShowPixels", &showPixels);
    emscripten::function("vizmoraCameraSize", &cameraSize);
    emscripten::function("vizmoraCameraFrame", &cameraFrame);
    emscripten::function("vizmoraCameraFrameReady", &cameraFrameReady);
    emscripten::function("vizmoraShowBuiltIn", &showBuiltIn);
    emscripten::function("vizmoraSetViewState", &setViewState);
    emscripten::function("vizmoraHeapInUse", &heapInUse);
}
