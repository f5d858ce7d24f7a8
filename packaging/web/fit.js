// The page around the program on every screen: the warning that must be read
// first, keyboard focus, the phone's keyboard, full screen and a screen kept
// awake while the simulation runs, and the restart after the program has
// ended.
//
// The program's screen is #screen, which the page's style makes exactly the
// visible page inside the safe areas; Qt lays its windows out for that
// screen in CSS pixels and draws them at the device's pixel ratio, and the
// program chooses its arrangement by the screen's size. Nothing here moves,
// scales or measures the windows for Qt.

const screen = document.getElementById('screen');
const understood = document.getElementById('understood');
const restart = document.getElementById('restart');
const root = document.documentElement;

function shadowRoot() {
    const host = screen.querySelector('#qt-shadow-container');
    return host && host.shadowRoot;
}

// --- Qt's text input ---------------------------------------------------------

// Qt takes typed text through one hidden text input in the page's body, and
// gives it the keyboard that the focused control asks for. Like the screen,
// it is out of reach while the warning is unread: Qt focuses it as the speed
// field takes the focus.
function textInputs() {
    return document.body.querySelectorAll(':scope > input');
}
function prepareTextInput() {
    for (const input of textInputs())
        input.inert = root.dataset.warning === 'unread';
    if (root.dataset.warning === 'unread')
        understood.focus({ preventScroll: true });
}

// --- Warning, focus and restart ----------------------------------------------

function shownWindows() {
    const tree = shadowRoot();
    if (!tree)
        return [];
    return [...tree.querySelectorAll('.qt-window')].filter(w => w.style.display !== 'none'
                                                               && w.offsetWidth > 0);
}

// The keyboard goes to the program as soon as its window shows, so that Tab
// works without a first click.
let focusWanted = false;
function focusProgram() {
    const main = shownWindows()[0];
    const canvas = main && main.querySelector('canvas');
    focusWanted = !canvas;
    if (canvas)
        canvas.focus({ preventScroll: true });
}
const windowWatch = new MutationObserver(() => {
    if (focusWanted)
        focusProgram();
});

// While <html data-warning="unread"> the page's style keeps the loading
// panel with the warning over the program, whatever the loader does with the
// panel; the program loads behind it. Until then the program is also out of
// reach: Qt focuses its windows as they show, which would take the keyboard
// from the button.
if (root.dataset.warning !== 'read')
    root.dataset.warning = 'unread';
screen.inert = true;
document.addEventListener('focusin', event => {
    if (root.dataset.warning === 'unread' && event.target !== understood)
        understood.focus({ preventScroll: true });
});

function programShown() {
    if (root.dataset.warning === 'unread' || root.dataset.state !== 'running')
        return;
    screen.inert = false;
    for (const input of textInputs())
        input.inert = false;
    focusProgram();
}

understood.addEventListener('click', () => {
    root.dataset.warning = 'read';
    understood.hidden = true;
    programShown();
});

restart.addEventListener('click', () => {
    restart.hidden = true;
    window.vizmora.start();
});

// --- Full screen and a screen kept awake ---------------------------------------

// The program asks for full screen from a press of its own control; the
// event comes within that press, so the browser takes it as the person's.
document.addEventListener('vizmora-fullscreen', () => {
    const request = document.fullscreenElement
        ? document.exitFullscreen()
        : root.requestFullscreen({ navigationUI: 'hide' });
    // Refused (no gesture, a policy) or left with the back gesture: the
    // screen keeps or takes the page's size again, and the program follows.
    request.catch(() => {});
});

// While the simulation runs and the page is seen the screen stays awake.
// The browser lets a wake lock go when the page is hidden; it is asked for
// again when the page shows and the simulation still runs. <html
// data-awake="held"> says that the page holds one.
let simulationRuns = false;
let wakeLock = null;
async function holdScreenAwake() {
    const wanted = simulationRuns && document.visibilityState === 'visible';
    if (!wanted) {
        const held = wakeLock;
        wakeLock = null;
        delete root.dataset.awake;
        if (held)
            await held.release().catch(() => {});
        return;
    }
    if (wakeLock || !navigator.wakeLock)
        return;
    try {
        const lock = await navigator.wakeLock.request('screen');
        if (!simulationRuns || document.visibilityState !== 'visible') {
            lock.release().catch(() => {});
            return;
        }
        wakeLock = lock;
        root.dataset.awake = 'held';
        lock.addEventListener('release', () => {
            if (wakeLock === lock) {
                wakeLock = null;
                delete root.dataset.awake;
            }
        });
    } catch {
        // Refused (battery saver, a policy): the screen dims as usual.
    }
}
document.addEventListener('vizmora-simulation', event => {
    simulationRuns = Boolean(event.detail && event.detail.running);
    holdScreenAwake();
});
document.addEventListener('visibilitychange', holdScreenAwake);

new MutationObserver(() => {
    const state = root.dataset.state;
    restart.hidden = state !== 'ended';
    if (state === 'running') {
        programShown();
    } else if (state === 'ended' || state === 'failed') {
        screen.inert = true;
        simulationRuns = false;
        holdScreenAwake();
        if (state === 'ended')
            restart.focus({ preventScroll: true });
    }
}).observe(root, { attributes: true, attributeFilter: ['data-state'] });

// --- Starting Qt ---------------------------------------------------------------

// The loader passes its qtLoad configuration through prepare() for every
// start of the program: a new start begins in an empty container, and each
// instance is given what the page needs.
function prepare(config) {
    screen.replaceChildren();
    for (const input of textInputs())
        input.remove();
    config.qt = config.qt || {};
    // One finger scrolls the help and about texts, as on a phone's own text
    // views; a mouse is not affected.
    config.qt.environment = Object.assign({ QT_PAN_TOUCHPOINTS: '1' }, config.qt.environment);
    windowWatch.disconnect();
    new MutationObserver((changes, self) => {
        const tree = shadowRoot();
        if (!tree)
            return;
        self.disconnect();
        windowWatch.observe(tree, { subtree: true, childList: true, attributes: true,
                                    attributeFilter: ['style', 'class'] });
    }).observe(screen, { childList: true });
    return config;
}
window.vizmoraFit = { prepare };

new MutationObserver(prepareTextInput).observe(document.body, { childList: true });
if (root.dataset.warning === 'unread')
    understood.focus({ preventScroll: true });
