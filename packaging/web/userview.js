// The person's own view under the aura: a photo they choose or the live
// camera, in place of the built-in photograph, and back.
//
// On a desktop-size page the controls ("Your photo", "Camera", "Switch
// camera", "Photograph") and the privacy sentence lie on the page beside the
// program's window, never over it; in the phone arrangements the program's
// own menu asks for the same through vizmora-view-request events, within
// the person's tap. What goes wrong is said in one line (role="alert").
//
// Privacy: a chosen file is read into memory, handed to the program and
// dropped; camera frames go from the video element through one canvas into
// the program's buffer. Nothing of either is fetched, stored or logged, and
// no blob: URL is ever fetched (the service worker sees none of it). The
// camera is released (every track stopped) as soon as it is not shown.
//
// One state machine: what the program shows (photograph, photo or camera)
// and the camera (off, starting, on). Every change of mind — a photo chosen,
// the camera asked for, switched or left, the page hidden, frozen or left,
// the program ended — takes a new generation; a step that finishes after
// its generation has passed undoes itself (a stream that arrives late is
// stopped at once), so any storm of presses ends in one consistent state.

const root = document.documentElement;
const element = id => document.getElementById(id);

// A file larger than this is refused unread: no photo is near it.
const MAX_FILE_BYTES = 50 * 1024 * 1024;
// The pixels the browser may decode for the program, as the program's own
// limit for one decoding step (128 MB of RGBA).
const MAX_BROWSER_PIXELS = 128 * 1024 * 1024 / 4;
// A picture the browser decodes is handed over at most this long.
const LONGEST_SIDE = 2560;
// A message stays this long unless it is tapped away first.
const MESSAGE_SECONDS = 8;
// The room kept between the window and the controls.
const GAP = 12;

const CAMERA = {
    video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 720 } },
    audio: false,
};

const MESSAGES = {
    'empty': 'That file is empty.',
    'not-a-picture': 'That file is not a picture.',
    'unsupported': 'This browser cannot show pictures of that kind. Try a JPEG or PNG photo.',
    'damaged': 'That picture is damaged or incomplete.',
    'camera-denied': 'The camera is not allowed for this page. Allow it in the browser\'s site settings to use it.',
    'camera-missing': 'No camera was found.',
    'camera-busy': 'The camera is in use by another program.',
    'camera-insecure': 'The camera works only on a page served over https.',
    'camera-failed': 'The camera could not be started.',
};

function tooLarge(size) {
    return size && size[0] > 0 && size[1] > 0
        ? `That picture is too large to show (${size[0]} x ${size[1]} pixels).`
        : 'That picture is too large to show.';
}

const dock = element('view-dock');
const panel = element('view');
const message = element('view-message');
const picker = element('view-file');
const buttons = {
    photo: element('view-photo'),
    camera: element('view-camera'),
    switchCamera: element('view-switch'),
    photograph: element('view-photograph'),
};

// The video element the camera plays in: never shown, but in the page, as
// some browsers hand frames only to a video that is laid out.
const video = document.createElement('video');
video.muted = true;
video.playsInline = true;
video.setAttribute('playsinline', '');
video.setAttribute('aria-hidden', 'true');
video.className = 'view-video';
dock.append(video);

// The canvas each camera frame is drawn into, cropped to fill the size the
// program asks for; made once and reused.
let frameCanvas = null;
let frameContext = null;

const view = {
    program: null,
    phone: null,        // the program's arrangement: true, false, or not told yet
    shown: 'photograph', // what the program shows: photograph, photo, camera
    camera: 'off',       // off, starting, on
    generation: 0,
    stream: null,
    cameras: 0,
    devices: [],         // the videoinput device ids, once the camera has been allowed
};

// --- Talking to the program --------------------------------------------------

function bridged(instance) {
    return Boolean(instance) && typeof instance.vizmoraShowPhoto === 'function'
        && typeof instance.vizmoraCameraFrame === 'function';
}

// What the program is told is shown: the camera while it starts or runs,
// else the picture.
function source() {
    if (view.camera === 'starting')
        return 'camera-starting';
    return view.camera === 'on' ? 'camera' : view.shown;
}

// <html data-view-source> says the same to whoever reads the page.
function changed() {
    root.dataset.viewSource = source();
    if (view.program) {
        try {
            view.program.vizmoraSetViewState(source(), view.cameras);
        } catch (error) {
            // An ended program takes no more calls; vizmora-program says so next.
        }
    }
    showControls();
}

function showBuiltIn() {
    if (view.program && view.shown !== 'photograph') {
        try {
            view.program.vizmoraShowBuiltIn();
        } catch (error) {
            // As above.
        }
    }
    view.shown = 'photograph';
}

// --- Messages ------------------------------------------------------------------

let messageTimer = 0;
function say(text) {
    clearTimeout(messageTimer);
    message.textContent = text;
    root.dataset.viewMessage = text ? 'shown' : '';
    if (text)
        messageTimer = setTimeout(() => say(''), MESSAGE_SECONDS * 1000);
    place();
}
message.addEventListener('click', () => say(''));

// --- The camera ----------------------------------------------------------------

function stopStream() {
    const stream = view.stream;
    view.stream = null;
    if (stream) {
        for (const track of stream.getTracks())
            track.stop();
    }
    video.srcObject = null;
    // The frame canvas's pixels are let go with the camera.
    if (frameCanvas)
        frameCanvas.width = frameCanvas.height = 0;
}

// Every way out of the camera: the stream stopped, and the photograph back
// where camera frames were shown. Returns the new generation.
function leaveCamera() {
    const generation = ++view.generation;
    stopStream();
    view.camera = 'off';
    if (view.shown === 'camera')
        showBuiltIn();
    return generation;
}

function cameraProblem(error) {
    switch (error && error.name) {
    case 'NotAllowedError':
    case 'SecurityError':
        return 'camera-denied';
    case 'NotFoundError':
    case 'OverconstrainedError':
        return 'camera-missing';
    case 'NotReadableError':
    case 'AbortError':
        return 'camera-busy';
    default:
        return 'camera-failed';
    }
}

// The camera asked for, one device or the first that fits CAMERA. A camera
// that does not start leaves the picture that was shown.
async function startCamera(deviceId) {
    const generation = ++view.generation;
    stopStream();
    say('');
    if (!window.isSecureContext || !navigator.mediaDevices
            || typeof navigator.mediaDevices.getUserMedia !== 'function') {
        failCamera(generation, 'camera-insecure');
        return;
    }
    view.camera = 'starting';
    changed();
    const constraints = deviceId
        ? { video: { ...CAMERA.video, facingMode: undefined, deviceId: { exact: deviceId } }, audio: false }
        : CAMERA;
    let stream;
    try {
        stream = await navigator.mediaDevices.getUserMedia(constraints);
    } catch (error) {
        failCamera(generation, cameraProblem(error));
        return;
    }
    if (generation !== view.generation) {
        // Given after the person moved on: nobody shows it.
        for (const track of stream.getTracks())
            track.stop();
        return;
    }
    view.stream = stream;
    for (const track of stream.getTracks()) {
        // Unplugged, or taken back by the browser: nothing left to show.
        track.addEventListener('ended', () => {
            if (view.stream === stream) {
                leaveCamera();
                changed();
            }
        });
    }
    try {
        if (!view.devices.length || !deviceId) {
            const devices = await navigator.mediaDevices.enumerateDevices();
            if (generation !== view.generation)
                return;
            view.devices = devices.filter(device => device.kind === 'videoinput' && device.deviceId)
                .map(device => device.deviceId);
            view.cameras = Math.max(1, devices.filter(device => device.kind === 'videoinput').length);
        }
        video.srcObject = stream;
        await video.play();
    } catch (error) {
        failCamera(generation, 'camera-failed');
        return;
    }
    if (generation !== view.generation)
        return;
    view.camera = 'on';
    changed();
    pumpFrames(generation);
}

function failCamera(generation, problem) {
    if (generation !== view.generation)
        return;
    leaveCamera();
    changed();
    say(MESSAGES[problem]);
}

function switchCamera() {
    if (view.camera !== 'on' || view.devices.length < 2)
        return;
    const settings = view.stream && view.stream.getVideoTracks()[0]?.getSettings();
    const at = view.devices.indexOf(settings && settings.deviceId);
    // The old stream stops before the next one starts: many phones open
    // one camera at a time.
    startCamera(view.devices[(at + 1) % view.devices.length]);
}

function askForCamera() {
    if (!view.program || view.camera !== 'off')
        return;
    startCamera(null);
}

// One frame of the video into the program: drawn cropped to fill the size
// the program asks for now (it follows the arrangement), read back and
// copied into the program's own buffer.
function showFrame() {
    const program = view.program;
    const width = video.videoWidth;
    const height = video.videoHeight;
    if (!program || width === 0 || height === 0)
        return;
    const [w, h] = program.vizmoraCameraSize();
    if (!(w > 0 && h > 0))
        return;
    if (!frameCanvas) {
        frameCanvas = document.createElement('canvas');
        frameContext = frameCanvas.getContext('2d', { willReadFrequently: true, alpha: false });
    }
    if (frameCanvas.width !== w || frameCanvas.height !== h) {
        frameCanvas.width = w;
        frameCanvas.height = h;
    }
    const scale = Math.max(w / width, h / height);
    const cropW = w / scale;
    const cropH = h / scale;
    frameContext.drawImage(video, (width - cropW) / 2, (height - cropH) / 2, cropW, cropH, 0, 0, w, h);
    const pixels = frameContext.getImageData(0, 0, w, h).data;
    const buffer = program.vizmoraCameraFrame(w, h);
    if (buffer.length !== pixels.length)
        return;
    buffer.set(pixels);
    program.vizmoraCameraFrameReady();
    view.shown = 'camera';
}

function pumpFrames(generation) {
    const useFrameCallback = typeof video.requestVideoFrameCallback === 'function';
    let lastTime = -1;
    const next = () => {
        if (generation !== view.generation)
            return;
        if (useFrameCallback)
            video.requestVideoFrameCallback(frame);
        else
            requestAnimationFrame(frame);
    };
    const frame = () => {
        if (generation !== view.generation)
            return;
        // Without frame callbacks, a frame is drawn only when the video has
        // moved on.
        if (useFrameCallback || video.currentTime !== lastTime) {
            lastTime = video.currentTime;
            try {
                showFrame();
            } catch (error) {
                failCamera(generation, 'camera-failed');
                return;
            }
        }
        next();
    };
    next();
}

// --- Your photo ----------------------------------------------------------------

function openPicker() {
    if (!view.program)
        return;
    // Within the press or tap: the browser opens its picker only then.
    picker.click();
}

picker.addEventListener('change', () => {
    const file = picker.files && picker.files[0];
    // The input lets go of the file; this handler keeps it only while it reads.
    picker.value = '';
    if (!file || !view.program)
        return;
    // A photo chosen while the camera starts or runs: the camera stops.
    leaveCamera();
    changed();
    say('');
    showFile(file, view.generation);
});

async function showFile(file, generation) {
    if (file.size > MAX_FILE_BYTES) {
        say(tooLarge(null));
        return;
    }
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        if (generation === view.generation)
            say(MESSAGES['damaged']);
        return;
    }
    if (generation !== view.generation || !view.program)
        return;
    const program = view.program;
    let problem;
    let size = null;
    try {
        problem = program.vizmoraShowPhoto(bytes);
        if (problem === 'unsupported') {
            size = program.vizmoraPictureDimensions(bytes);
            if (size[0] * size[1] > MAX_BROWSER_PIXELS)
                problem = 'too-large';
            else
                problem = await showDecodedByBrowser(bytes, file.type, size, generation);
        } else if (problem === 'too-large') {
            size = program.vizmoraPictureDimensions(bytes);
        }
    } catch (error) {
        // The program ended meanwhile, or ran out of memory.
        problem = generation === view.generation && view.program ? 'damaged' : null;
    }
    bytes = null;
    letBytesGo(program);
    if (generation !== view.generation || problem === null)
        return;
    if (problem === '') {
        view.shown = 'photo';
        changed();
    } else {
        say(problem === 'too-large' ? tooLarge(size) : (MESSAGES[problem] || MESSAGES['damaged']));
    }
}

// The program copies what it is handed through an embind method call
// (Uint8Array.set), whose caller keeps the last argument it was given until
// its next call: one more call, with nothing, lets the person's bytes go.
function letBytesGo(program) {
    try {
        program.vizmoraPictureDimensions(new Uint8Array(0));
    } catch (error) {
        // An ended program holds nothing any more.
    }
}

// A picture the program does not read, decoded by the browser (upright, as
// its orientation says) and handed over as pixels no longer than
// LONGEST_SIDE. Answers the program's answer, 'unsupported' when the
// browser cannot decode it either, or null when the person moved on.
async function showDecodedByBrowser(bytes, type, size, generation) {
    const blob = new Blob([bytes], { type: type || '' });
    let picture = null;
    let release = () => {};
    try {
        // Dimensions unknown: an <img> learns them before it decodes.
        if (size[0] > 0 && size[1] > 0 && typeof createImageBitmap === 'function') {
            picture = await createImageBitmap(blob, { imageOrientation: 'from-image' });
            release = () => picture.close();
        } else {
            picture = await loadedImage(blob);
        }
    } catch (error) {
        return generation === view.generation ? 'unsupported' : null;
    }
    try {
        if (generation !== view.generation || !view.program)
            return null;
        const width = picture.naturalWidth || picture.width;
        const height = picture.naturalHeight || picture.height;
        if (!(width > 0 && height > 0))
            return 'unsupported';
        if (width * height > MAX_BROWSER_PIXELS)
            return 'too-large';
        const scale = Math.min(1, LONGEST_SIDE / Math.max(width, height));
        const w = Math.max(1, Math.round(width * scale));
        const h = Math.max(1, Math.round(height * scale));
        const canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        const context = canvas.getContext('2d');
        context.imageSmoothingQuality = 'high';
        context.drawImage(picture, 0, 0, w, h);
        const pixels = context.getImageData(0, 0, w, h);
        canvas.width = canvas.height = 0;
        return view.program.vizmoraShowPixels(new Uint8Array(pixels.data.buffer), w, h);
    } finally {
        release();
    }
}

// An <img> loaded from the bytes, not yet decoded; the blob: URL is revoked
// as soon as the image has it.
function loadedImage(blob) {
    return new Promise((resolve, reject) => {
        const image = new Image();
        const url = URL.createObjectURL(blob);
        image.onload = () => {
            URL.revokeObjectURL(url);
            resolve(image);
        };
        image.onerror = () => {
            URL.revokeObjectURL(url);
            reject(new Error('not decoded'));
        };
        image.src = url;
    });
}

// --- The photograph ------------------------------------------------------------

function backToPhotograph() {
    if (!view.program)
        return;
    leaveCamera();
    showBuiltIn();
    changed();
}

// --- The controls and where they lie ----------------------------------------------

function showControls() {
    const shown = Boolean(view.program) && view.phone === false
        && root.dataset.warning === 'read' && root.dataset.state === 'running';
    panel.hidden = !shown;
    const cameraShown = view.camera !== 'off';
    buttons.camera.setAttribute('aria-pressed', String(cameraShown));
    buttons.photo.setAttribute('aria-pressed', String(!cameraShown && view.shown === 'photo'));
    buttons.switchCamera.hidden = !(view.camera === 'on' && view.cameras >= 2);
    buttons.photograph.hidden = source() === 'photograph';
    root.dataset.view = view.phone === false ? 'desktop' : 'phone';
    place();
}

function mainWindowFrame() {
    const host = element('screen').querySelector('#qt-shadow-container');
    const tree = host && host.shadowRoot;
    if (!tree)
        return null;
    const main = [...tree.querySelectorAll('.qt-window')].find(w => w.style.display !== 'none'
        && w.offsetWidth > 0 && w.querySelector('.window-name')?.textContent === 'Vizmora Simulator');
    return main ? main.getClientRects()[0] : null;
}

// The controls go into the largest room beside the window that holds them
// whole: below it first, then above, right and left; where none does,
// into the largest, which scrolls. Never over the window.
function place() {
    if (view.phone !== false) {
        delete dock.dataset.side;
        dock.style.removeProperty('left');
        dock.style.removeProperty('top');
        dock.style.removeProperty('max-width');
        dock.style.removeProperty('max-height');
        return;
    }
    const frame = mainWindowFrame();
    if (!frame)
        return;
    const pageW = root.clientWidth;
    const pageH = root.clientHeight;
    const rooms = [
        { side: 'below', x: 0, y: frame.bottom, w: pageW, h: pageH - frame.bottom },
        { side: 'above', x: 0, y: 0, w: pageW, h: frame.top },
        { side: 'right', x: frame.right, y: 0, w: pageW - frame.right, h: pageH },
        { side: 'left', x: 0, y: 0, w: frame.left, h: pageH },
    ];
    const measure = room => {
        dock.dataset.side = room.side;
        dock.style.maxWidth = `${Math.max(0, room.w - 2 * GAP)}px`;
        dock.style.maxHeight = `${Math.max(0, room.h - 2 * GAP)}px`;
        return { w: dock.offsetWidth, h: dock.offsetHeight, scrolls: dock.scrollHeight > dock.clientHeight + 1 };
    };
    let chosen = null;
    for (const room of rooms) {
        const size = measure(room);
        if (!size.scrolls && size.w <= room.w - 2 * GAP && size.h <= room.h - 2 * GAP) {
            chosen = { room, size };
            break;
        }
    }
    if (!chosen) {
        const room = rooms.reduce((a, b) => (b.w * b.h > a.w * a.h ? b : a));
        chosen = { room, size: measure(room) };
    }
    const { room, size } = chosen;
    const clamp = (value, low, high) => Math.max(low, Math.min(value, high));
    let x;
    let y;
    if (room.side === 'below' || room.side === 'above') {
        x = clamp(frame.left + frame.width / 2 - size.w / 2, GAP, pageW - GAP - size.w);
        y = room.side === 'below' ? frame.bottom + GAP : frame.top - GAP - size.h;
    } else {
        x = room.side === 'right' ? frame.right + GAP : frame.left - GAP - size.w;
        y = clamp(frame.top, GAP, pageH - GAP - size.h);
    }
    dock.style.left = `${Math.round(x)}px`;
    dock.style.top = `${Math.round(y)}px`;
}

// The window moves as Qt lays it out (a new page size, a drag by its title
// bar): the controls follow.
let placing = 0;
function placeSoon() {
    if (!placing)
        placing = requestAnimationFrame(() => {
            placing = 0;
            place();
        });
}
let watchedTree = null;
const windowWatch = new MutationObserver(placeSoon);
function watchWindows() {
    const host = element('screen').querySelector('#qt-shadow-container');
    const tree = host && host.shadowRoot;
    if (!tree || tree === watchedTree)
        return;
    watchedTree = tree;
    windowWatch.disconnect();
    windowWatch.observe(tree, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
}
window.addEventListener('resize', placeSoon);

// --- The program, the page and the person ---------------------------------------

function programChanged(instance) {
    // An ended program takes no more calls: the camera stops without it.
    view.program = null;
    view.shown = 'photograph';
    leaveCamera();
    view.program = bridged(instance) ? instance : null;
    view.cameras = 0;
    view.devices = [];
    say('');
    if (view.program) {
        watchWindows();
        changed();
    } else {
        showControls();
    }
}
document.addEventListener('vizmora-program', event => programChanged(event.detail && event.detail.instance));

document.addEventListener('vizmora-arrangement', event => {
    view.phone = Boolean(event.detail && event.detail.phone);
    showControls();
});

document.addEventListener('vizmora-view-request', event => {
    switch (event.detail && event.detail.action) {
    case 'photo':
        openPicker();
        break;
    case 'camera':
        askForCamera();
        break;
    case 'switch-camera':
        switchCamera();
        break;
    case 'photograph':
        backToPhotograph();
        break;
    }
});

buttons.photo.addEventListener('click', openPicker);
buttons.camera.addEventListener('click', askForCamera);
buttons.switchCamera.addEventListener('click', switchCamera);
buttons.photograph.addEventListener('click', backToPhotograph);

// The camera stops when the page is hidden, frozen or left; it does not
// come back by itself.
function pageLeft() {
    if (view.camera === 'off')
        return;
    leaveCamera();
    changed();
}
document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
        pageLeft();
});
document.addEventListener('freeze', pageLeft);
window.addEventListener('pagehide', pageLeft);

// The controls show once the warning is read and while the program runs.
new MutationObserver(showControls).observe(root, { attributes: true, attributeFilter: ['data-warning', 'data-state'] });

if (window.vizmoraProgram)
    programChanged(window.vizmoraProgram);
