// The page around the program on every screen: the windows scaled to the
// visible page, touch, the warning that must be read first, keyboard focus
// and the restart after the program has ended.
//
// How the windows are scaled. Qt lays its windows out in CSS pixels of the
// container element (#screen) and draws them at window.devicePixelRatio.
// Here #screen is given a CSS transform, translate and scale, so that the
// windows fit the page while Qt keeps its 800 x 600 layout. Qt reads
// positions back from the page in two ways that a transform would split
// apart: pointer events' offsetX/offsetY are in the target's own,
// untransformed pixels, while getBoundingClientRect() gives transformed
// ones, and Qt adds the two. So inside #screen getBoundingClientRect()
// answers in untransformed pixels, and Qt sees one consistent, unscaled
// page. And Qt is told the density it actually draws at, the device's
// ratio times the scale, so that its canvases hold exactly the device
// pixels they cover: text and pictures stay sharp at any scale.
//
// Qt 6.8 does not notice a change of density after it has started (browser
// zoom, a move to another screen): the canvases keep their old size in
// device pixels while the next repaint is drawn at the new ratio. Its own
// qtUpdateDpi() makes every window take the new ratio and repaint in full;
// the canvases' pixel sizes are set here first, as Qt would set them when
// a window changes geometry.
(() => {
    'use strict';

    const screen = document.getElementById('screen');
    const understood = document.getElementById('understood');
    const restart = document.getElementById('restart');
    const root = document.documentElement;

    // A window's frame around its client area: Qt's 4-pixel border and its
    // 22-pixel title bar. Used before the first window shows.
    const EXPECTED_FRAME = { width: 800 + 2 * 4, height: 600 + 22 + 2 * 4 };

    const fit = { scale: 1, x: 0, y: 0 };
    let instance = null;

    // --- The geometry Qt sees -------------------------------------------

    const nativeRect = Element.prototype.getBoundingClientRect;
    const nativeRatio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    const deviceRatio = () => nativeRatio.get.call(window);
    const pageMatchMedia = window.matchMedia.bind(window);

    function insideScreen(node) {
        for (let n = node; n; n = n.parentNode || n.host) {
            if (n === screen)
                return true;
        }
        return false;
    }

    Element.prototype.getBoundingClientRect = function () {
        const rect = nativeRect.call(this);
        if ((fit.scale === 1 && fit.x === 0 && fit.y === 0) || !insideScreen(this))
            return rect;
        // The transform's origin is #screen's top left corner, which the
        // translation moves; its untransformed place is that minus the
        // translation. Qt keeps its windows' places relative to that place,
        // so it must not move when the page shifts the windows.
        const origin = nativeRect.call(screen);
        const s = fit.scale;
        return new DOMRect(origin.x - fit.x + (rect.x - origin.x) / s,
                           origin.y - fit.y + (rect.y - origin.y) / s,
                           rect.width / s, rect.height / s);
    };

    Object.defineProperty(window, 'devicePixelRatio', {
        configurable: true,
        enumerable: nativeRatio.enumerable,
        get: () => deviceRatio() * fit.scale,
        set: nativeRatio.set,
    });

    // --- Fitting --------------------------------------------------------

    function shadowRoot() {
        const host = screen.querySelector('#qt-shadow-container');
        return host && host.shadowRoot;
    }

    function shownWindows() {
        const tree = shadowRoot();
        if (!tree)
            return [];
        return [...tree.querySelectorAll('.qt-window')].filter(w => w.style.display !== 'none'
                                                                   && w.offsetWidth > 0);
    }

    // The part of Qt's screen that must be seen: all shown windows, in
    // untransformed pixels of #screen.
    function windowsBox(windows) {
        const box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
        for (const w of windows) {
            box.left = Math.min(box.left, w.offsetLeft);
            box.top = Math.min(box.top, w.offsetTop);
            box.right = Math.max(box.right, w.offsetLeft + w.offsetWidth);
            box.bottom = Math.max(box.bottom, w.offsetTop + w.offsetHeight);
        }
        return box;
    }

    let fittedWindows = '', fittedBox = '';

    // Until a person drags a window by its title bar the page keeps the
    // windows centred, also when Qt itself moves or resizes them (it shows
    // the main window first at a provisional size and place). After a drag
    // they stay where the person put them, as long as they lie whole on the
    // page.
    let draggedByPerson = false;
    screen.addEventListener('pointerdown', event => {
        const path = event.composedPath();
        if (path.some(n => n.classList && n.classList.contains('title-bar'))
                && !path.some(n => n.classList && n.classList.contains('image-button')))
            draggedByPerson = true;
    }, { capture: true });

    const boxKey = box => [box.left, box.top, box.right, box.bottom].join(' ');

    function refit(force) {
        const windows = shownWindows();
        const key = windows.map(w => w.id).join(' ');
        const viewWidth = root.clientWidth, viewHeight = root.clientHeight;
        let scale, x = 0, y = 0, width, height;
        if (windows.length === 0) {
            // Qt centres the main window on its screen when it shows: the
            // screen is the page at the scale that window will need.
            scale = Math.min(1, viewWidth / EXPECTED_FRAME.width, viewHeight / EXPECTED_FRAME.height);
            width = Math.floor(viewWidth / scale);
            height = Math.floor(viewHeight / scale);
        } else {
            const box = windowsBox(windows);
            fittedBox = boxKey(box);
            const boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
            scale = Math.min(1, viewWidth / boxWidth, viewHeight / boxHeight);
            // Where the box already lies whole on the page at this scale
            // and a person has placed it, it stays where it is; otherwise
            // it is centred.
            x = fit.x;
            y = fit.y;
            const seenLeft = x + box.left * scale, seenTop = y + box.top * scale;
            const whole = scale === fit.scale && seenLeft >= -0.5 && seenTop >= -0.5
                && seenLeft + boxWidth * scale <= viewWidth + 0.5
                && seenTop + boxHeight * scale <= viewHeight + 0.5;
            if (!whole || force || !draggedByPerson) {
                x = Math.round((viewWidth - boxWidth * scale) / 2 - box.left * scale);
                y = Math.round((viewHeight - boxHeight * scale) / 2 - box.top * scale);
            }
            // Qt's screen reaches to the page's right and bottom edges and
            // holds every window, so that none is clipped.
            width = Math.ceil(Math.max((viewWidth - x) / scale, box.right));
            height = Math.ceil(Math.max((viewHeight - y) / scale, box.bottom));
        }

        const densityChanged = scale !== fit.scale;
        fit.scale = scale;
        fit.x = x;
        fit.y = y;
        fittedWindows = key;
        screen.style.width = width + 'px';
        screen.style.height = height + 'px';
        screen.style.transform = scale === 1 && x === 0 && y === 0
            ? '' : `translate(${x}px, ${y}px) scale(${scale})`;
        root.dataset.scale = String(scale);
        if (densityChanged)
            densityHasChanged();
    }

    function densityHasChanged() {
        const tree = shadowRoot();
        if (!instance || !tree || typeof instance.qtUpdateDpi !== 'function')
            return;
        const ratio = window.devicePixelRatio;
        for (const canvas of tree.querySelectorAll('.qt-window canvas')) {
            const box = canvas.parentElement;
            canvas.width = parseFloat(box.style.width) * ratio;
            canvas.height = parseFloat(box.style.height) * ratio;
        }
        instance.qtUpdateDpi();
    }

    // A change of the device's ratio shows as a change of the resolution
    // media query; the query is made anew for each new ratio.
    function watchDensity() {
        const ratio = deviceRatio();
        const query = pageMatchMedia(`(resolution: ${ratio}dppx)`);
        query.addEventListener('change', () => {
            densityHasChanged();
            refit(false);
            watchDensity();
        }, { once: true });
    }

    // Windows that show or close change what must be seen, and so do Qt's
    // own moves and resizes until a person has dragged a window.
    const windowWatch = new MutationObserver(() => {
        const windows = shownWindows();
        const key = windows.map(w => w.id).join(' ');
        const moved = !draggedByPerson && windows.length > 0 && boxKey(windowsBox(windows)) !== fittedBox;
        if (key !== fittedWindows || moved) {
            refit(false);
            if (focusWanted)
                focusProgram();
        }
    });

    // --- Qt's own elements ------------------------------------------------

    // The title bars in the program's font and with its icon instead of
    // Qt's logo; Qt's style sheet for them lives in its shadow tree.
    let dressed = false;
    function dressTitleBars() {
        const tree = shadowRoot();
        if (!tree || dressed)
            return;
        dressed = true;
        // A constructed style sheet: the page's Content-Security-Policy lets
        // no script add <style> elements.
        const sheet = new CSSStyleSheet();
        sheet.replaceSync(`
            .title-bar .window-name { font-family: "Liberation Sans", Arial, sans-serif; font-size: 14px; }
            .title-bar > .image-button:first-child {
                background: url("${new URL('icon.png', document.baseURI)}") center / 14px 14px no-repeat;
            }
            .title-bar > .image-button:first-child img { visibility: hidden; }
        `);
        tree.adoptedStyleSheets = [...tree.adoptedStyleSheets, sheet];
    }

    // Qt takes typed text through one hidden text input in the page's body.
    // The program's only text entry is the speed field, which takes digits:
    // so phones offer their digit keyboard. Fixed at the top left and at
    // 16 px, focusing it neither scrolls nor zooms the page. Like the
    // screen, it is out of reach while the warning is unread: Qt focuses it
    // as the speed field takes the focus.
    function textInputs() {
        return document.body.querySelectorAll(':scope > input');
    }
    function prepareTextInput() {
        for (const input of textInputs()) {
            input.inert = root.dataset.warning === 'unread';
            input.setAttribute('inputmode', 'numeric');
            input.setAttribute('autocomplete', 'off');
            input.setAttribute('aria-hidden', 'true');
            input.classList.add('qt-text-input');
        }
        if (root.dataset.warning === 'unread')
            understood.focus({ preventScroll: true });
    }

    // --- Warning, focus and restart ------------------------------------------

    // The keyboard goes to the program as soon as its window shows, so that
    // Tab works without a first click.
    let focusWanted = false;
    function focusProgram() {
        const main = shownWindows()[0];
        const canvas = main && main.querySelector('canvas');
        focusWanted = !canvas;
        if (canvas)
            canvas.focus({ preventScroll: true });
    }

    // While <html data-warning="unread"> the page's style keeps the loading
    // panel with the warning over the program, whatever the loader does with
    // the panel; the program loads behind it. Until then the program is
    // also out of reach: Qt focuses its windows as they show, which would
    // take the keyboard from the button.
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
        refit(true);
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

    new MutationObserver(() => {
        const state = root.dataset.state;
        restart.hidden = state !== 'ended';
        if (state === 'running') {
            programShown();
        } else if (state === 'ended' || state === 'failed') {
            screen.inert = true;
            if (state === 'ended') {
                // An ended program takes no more calls.
                instance = null;
                removeProgramListeners();
                restart.focus({ preventScroll: true });
            }
        }
    }).observe(root, { attributes: true, attributeFilter: ['data-state'] });

    // --- What an ended program leaves behind ---------------------------------

    // Qt does not take its listeners off the window, the document, the
    // visual viewport and the media queries it asks for when the program
    // ends, and each of them keeps the ended instance, its memory included,
    // for as long as the page lives: some 14 MB at every "Start again". The
    // page notes the listeners added there from the start of a program
    // (prepare()) and takes them off once it has ended. The page's own are
    // added before, or to media queries of its own.
    let programListeners = null;
    function noteListeners(target) {
        target.addEventListener = function (type, listener, options) {
            if (programListeners)
                programListeners.push([target, type, listener, options]);
            return EventTarget.prototype.addEventListener.call(target, type, listener, options);
        };
        return target;
    }
    for (const target of [window, document, window.visualViewport]) {
        if (target)
            noteListeners(target);
    }
    window.matchMedia = query => noteListeners(pageMatchMedia(query));
    function removeProgramListeners() {
        for (const [target, type, listener, options] of programListeners || [])
            EventTarget.prototype.removeEventListener.call(target, type, listener, options);
        programListeners = null;
    }

    // --- Starting Qt ---------------------------------------------------------

    // The loader passes its qtLoad configuration through prepare() for every
    // start of the program: a new start begins in an empty container, and
    // each instance is given what the page needs.
    function prepare(config) {
        removeProgramListeners();
        programListeners = [];
        screen.replaceChildren();
        for (const input of textInputs())
            input.remove();
        dressed = false;
        draggedByPerson = false;
        instance = null;
        config.qt = config.qt || {};
        // Qt passes on a change of its screen's density only when this is
        // set; 96 is its default, so nothing else changes.
        config.qt.fontDpi = config.qt.fontDpi || 96;
        // One finger scrolls the help and about texts, as on a phone's own
        // text views; a mouse is not affected.
        config.qt.environment = Object.assign({ QT_PAN_TOUCHPOINTS: '1' }, config.qt.environment);
        // The instance, for qtUpdateDpi(): qtLoad itself answers nothing
        // when the program's main() hands the event loop to the browser.
        config.preRun = [...(config.preRun || []), module => { instance = module; }];
        windowWatch.disconnect();
        new MutationObserver((changes, self) => {
            const tree = shadowRoot();
            if (!tree)
                return;
            self.disconnect();
            windowWatch.observe(tree, { subtree: true, childList: true, attributes: true,
                                        attributeFilter: ['style', 'class'] });
            dressTitleBars();
        }).observe(screen, { childList: true });
        return config;
    }
    window.vizmoraFit = { prepare };

    new MutationObserver(prepareTextInput).observe(document.body, { childList: true });
    window.addEventListener('resize', () => refit(false));
    watchDensity();
    refit(true);
    understood.focus({ preventScroll: true });
})();
