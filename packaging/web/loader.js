// Loads the program into the page and says how it goes: how much of the
// program has arrived, and for each way loading can fail a short message in
// the page's own words with what to do, the technical details under it for
// whoever runs the web site.
//
// The page gives the file names, the .wasm file's size and SHA-256 and the
// entry function in this script's data attributes. window.vizmora.start() loads
// the program, or starts it again once it has ended or failed to load;
// <html data-state> follows: loading, running, ended or failed.
(() => {
    'use strict';

    // No byte for this long and the download counts as stopped. Long enough
    // for a phone between two cells, short enough that a person still waits.
    const STALL_SECONDS = 20;

    const settings = document.currentScript.dataset;
    const root = document.documentElement;
    const element = id => document.getElementById(id);
    const megabytes = bytes => (bytes / 1e6).toFixed(1) + ' MB';
    const hostAdvice = 'If you run this web site: upload the whole site folder as the build left it, '
        + 'every file beside index.html, unchanged (as binary files).';

    class LoadFailure extends Error {
        constructor(message, details) {
            super(message);
            this.details = details;
        }
    }

    const failures = {
        missing: (file, response) => new LoadFailure(
            `Vizmora Simulator could not load: its file ${file} is missing from this web site. `
                + 'Try again later.',
            `${response.url}: HTTP ${response.status} ${response.statusText}. ${hostAdvice}`),
        offline: (file, error) => new LoadFailure(
            'Vizmora Simulator could not load: the web site cannot be reached. '
                + 'Check the connection and try again.',
            `${file}: ${error}`),
        interrupted: (file, received, total, error) => new LoadFailure(
            'The download of Vizmora Simulator broke off'
                + (received > 0 ? ` after ${megabytes(received)} of ${megabytes(total)}. ` : '. ')
                + 'Check the connection and try again.',
            `${file}: ${error}`),
        stalled: file => new LoadFailure(
            `The download of Vizmora Simulator has stopped: nothing has arrived for ${STALL_SECONDS} seconds. `
                + 'Check the connection and try again.',
            `${file}: no data for ${STALL_SECONDS} s; the download was given up.`),
        incomplete: (file, received, total) => new LoadFailure(
            `The download of Vizmora Simulator ended early, after ${megabytes(received)} of ${megabytes(total)}. `
                + 'Try again.',
            `${file}: the web site sent ${received} bytes, the page expects ${total}. ${hostAdvice}`),
        damaged: (file, error) => new LoadFailure(
            'Vizmora Simulator arrived damaged and cannot run. Reload the page; '
                + 'if it happens again, the web site\'s copy is damaged.',
            `${file}: ${error}. ${hostAdvice}`),
        refused: (file, response) => new LoadFailure(
            `Vizmora Simulator could not load: the browser would not run its file ${file}. `
                + 'Try again later.',
            `${response.url} is there (HTTP ${response.status}, Content-Type `
                + `${response.headers.get('Content-Type') || 'not given'}) but was not run as a script. `
                + 'If you run this web site: serve .js files as text/javascript.'),
        // Two versions' files together: a host in the middle of a deploy, or
        // a cache that kept one file of an older version.
        mixed: (file, details) => new LoadFailure(
            'Vizmora Simulator could not start: this web site holds parts of two different versions of it, '
                + 'as it does while a new version is being put on it. Try again in a few minutes.',
            `${file}: ${details}. ${hostAdvice}`),
        // The page is older than the host's: only the new page names the
        // new files. "Try again" reloads.
        replaced: (file, version) => Object.assign(new LoadFailure(
            'A new version of Vizmora Simulator has been put on this web site since this page was opened. '
                + 'Try again to load it.',
            `${file} is gone from the web site, which now holds version ${version}; `
                + `this page is version ${settings.version}.`), { reloads: true }),
        // The host's Content-Security-Policy: no reload helps.
        blocked: violations => new LoadFailure(
            'Vizmora Simulator could not start: this web site\'s security settings '
                + '(its Content-Security-Policy) do not let the browser run it.',
            `Blocked: ${violations.join('; ')}. If you run this web site: see the hosting notes for the `
                + 'policy the page needs.'),
        unsupported: () => new LoadFailure(
            'This browser cannot run Vizmora Simulator: it needs WebAssembly, which this browser '
                + 'lacks or has turned off. Try another browser.',
            'typeof WebAssembly: ' + typeof WebAssembly),
    };

    function setState(state) {
        root.dataset.state = state;
    }

    function say(message, details = '') {
        element('status').textContent = message;
        element('details').textContent = details;
        element('details').hidden = !details;
    }

    function showProgress(received, total) {
        const progress = element('progress');
        progress.hidden = false;
        if (total > 0 && received <= total) {
            progress.max = total;
            progress.value = received;
            say(`Loading\u2026 ${megabytes(received)} of ${megabytes(total)}`);
        } else {
            // A file other than the one the page was built with: its size
            // is unknown, so the bar shows activity, not a share.
            progress.removeAttribute('value');
            say(`Loading\u2026 ${megabytes(received)}`);
        }
    }

    // Fires when nothing has arrived for STALL_SECONDS; every arrival feeds it.
    function watchdog(onStall) {
        let timer = 0;
        const feed = () => {
            clearTimeout(timer);
            timer = setTimeout(onStall, STALL_SECONDS * 1000);
        };
        feed();
        return { feed, stop: () => clearTimeout(timer) };
    }

    // The script's own error event does not say why; asking for the file
    // again tells a missing file from a broken connection and a refusal.
    async function whyScriptFailed(file) {
        let response;
        try {
            // GET, not HEAD: the service worker answers GET only.
            response = await fetch(file, { cache: 'no-cache' });
            response.body?.cancel();
        } catch (error) {
            return failures.offline(file, error);
        }
        if (response.status === 409)
            return failures.mixed(file, `HTTP 409 ${response.statusText}`);
        return response.ok ? failures.refused(file, response) : missing(file, response);
    }

    // A file of this version that the host no longer has: gone for good if
    // the host's page is of another version now.
    async function missing(file, response) {
        let version = null;
        try {
            // 'no-store' goes past the service worker and every cache.
            const page = await fetch(new URL('./', document.baseURI), { cache: 'no-store' });
            if (page.ok)
                version = /\bdata-version="([^"]+)"/.exec(await page.text())?.[1] || null;
        } catch (error) {
            // Unreachable: said as missing.
        }
        return version && settings.version && version !== settings.version
            ? failures.replaced(file, version) : failures.missing(file, response);
    }

    function loadScript(file, defines) {
        if (defines())
            return Promise.resolve();
        return new Promise((resolve, reject) => {
            document.querySelector(`script[data-vizmora-file="${file}"]`)?.remove();
            const script = document.createElement('script');
            script.src = file;
            script.async = false;
            script.dataset.vizmoraFile = file;
            // The element stays in the page, its handlers do not: they hold
            // the start that added them, and with it that start's program.
            const settle = outcome => {
                script.onload = script.onerror = null;
                outcome();
            };
            script.onload = () => settle(() => defines() ? resolve()
                : reject(failures.damaged(file, 'the script ran but did not define what the page needs')));
            script.onerror = () => settle(() => whyScriptFailed(file).then(reject));
            document.head.append(script);
        });
    }

    // The page's head asks for the .wasm before this script has come; the
    // first load takes that download over, and its abort reaches it. A new
    // attempt fetches anew, and asks the host again: a file named by its
    // hash is kept by the browser for good, and a wrong one must not be.
    function fetchWasm(file, signal) {
        const early = window.vizmoraEarlyWasm;
        if (!early || early.file !== file)
            return fetch(file, { signal, cache: 'no-cache' });
        window.vizmoraEarlyWasm = null;
        if (signal.aborted)
            early.controller.abort(signal.reason);
        else
            signal.addEventListener('abort', () => early.controller.abort(signal.reason), { once: true });
        return early.response;
    }

    // The .wasm file is fetched here, once, and its bytes counted on the way
    // to the compiler. Handing them over as a Response of type
    // application/wasm keeps streaming compilation (compiling while the bytes
    // arrive) whatever Content-Type the host sent; browsers without it
    // compile from the whole file instead.
    async function compileModule(file, total, expectedHash, signal, dog, isStalled, onArrived) {
        let response;
        try {
            response = await fetchWasm(file, signal);
        } catch (error) {
            throw isStalled() ? failures.stalled(file) : failures.offline(file, error);
        }
        if (response.status === 409)
            throw failures.mixed(file, `HTTP 409 ${response.statusText}`);
        if (!response.ok)
            throw await missing(file, response);
        dog.feed();

        const reader = response.body.getReader();
        let received = 0;
        let complete = false;
        let readError = null;
        const chunks = [];
        let hashed = null;
        showProgress(0, total);
        const counted = new ReadableStream({
            async pull(controller) {
                let chunk;
                try {
                    chunk = await reader.read();
                } catch (error) {
                    readError = error;
                    throw error;
                }
                if (chunk.done) {
                    complete = true;
                    // Hashed while the compiler finishes.
                    hashed = sha256(chunks);
                    onArrived();
                    controller.close();
                    return;
                }
                received += chunk.value.byteLength;
                chunks.push(chunk.value);
                dog.feed();
                showProgress(received, total);
                controller.enqueue(chunk.value);
            },
            cancel(reason) {
                return reader.cancel(reason);
            },
        });

        let module;
        try {
            if (typeof WebAssembly.compileStreaming === 'function') {
                module = await WebAssembly.compileStreaming(
                    new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
            } else {
                module = await WebAssembly.compile(await new Response(counted).arrayBuffer());
            }
        } catch (error) {
            if (isStalled())
                throw failures.stalled(file);
            if (readError)
                throw failures.interrupted(file, received, total, readError);
            if (complete && total > 0 && received !== total)
                throw failures.incomplete(file, received, total);
            if (blockedByPolicy(error))
                throw failures.blocked([...violations, String(error)]);
            throw failures.damaged(file, error);
        }
        // A module that compiles may still be another version's, which the
        // program's script could not call: its hash tells.
        const digest = await (hashed || sha256(chunks));
        if (expectedHash && digest && digest !== expectedHash)
            throw failures.mixed(file, `SHA-256 ${digest}, the page expects ${expectedHash}`);
        return module;
    }

    // Nothing (null) where the browser has no Web Crypto: on a page served
    // over plain HTTP from another machine.
    async function sha256(chunks) {
        if (!window.crypto || !crypto.subtle)
            return null;
        const bytes = await new Blob(chunks).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        return [...digest].map(byte => byte.toString(16).padStart(2, '0')).join('');
    }

    // The program embeds its fonts cut down to Latin-1, which is every text
    // of its own; Qt draws other characters a person types from DejaVu Sans,
    // whose whole file (0.3 MB as a host sends it) comes once the program
    // runs, so that the window does not wait for it. Without it, such
    // characters show as boxes and nothing else changes.
    // <html data-fonts> says how it went: loading, whole or latin1.
    const FULL_FONTS = ['fonts/DejaVuSans.ttf'];

    async function loadFullFonts(instance) {
        root.dataset.fonts = 'loading';
        let whole = true;
        for (const file of FULL_FONTS) {
            try {
                const response = await fetch(file);
                if (!response.ok)
                    throw new Error(`HTTP ${response.status} ${response.statusText}`);
                const bytes = new Uint8Array(await response.arrayBuffer());
                // A program that has ended in the meantime takes no font.
                if (root.dataset.state !== 'running' || runningInstance !== instance)
                    return;
                if (!instance.vizmoraReplaceFont(file.split('/').pop(), bytes))
                    throw new Error('not a font file Qt can read');
            } catch (error) {
                whole = false;
                console.warn(`Vizmora Simulator will draw only Latin-1 characters: ${file} did not load:`, error);
            }
        }
        root.dataset.fonts = whole ? 'whole' : 'latin1';
    }

    // What the host's Content-Security-Policy has blocked, if anything:
    // the reason given when the program then fails to start
    // (boot.js notes them from the page's start).
    const violations = window.vizmoraViolations || [];
    // The event may come after the refusal it is about; the refusal's own
    // words name the policy.
    const blockedByPolicy = error => violations.some(violation => violation.startsWith('script-src'))
        || /Content.Security.Policy|unsafe-eval/i.test(String(error));

    // The warning is read before anything of the program shows, whatever
    // else in the page has come or not: without the page's style the screen
    // stays transparent, and without fit.js this script takes the button.
    if (!root.dataset.warning) {
        root.dataset.warning = 'unread';
        element('understood').addEventListener('click', () => {
            root.dataset.warning = 'read';
            element('understood').hidden = true;
        });
    }
    function whenWarningRead(then) {
        if (root.dataset.warning !== 'unread') {
            then();
            return;
        }
        new MutationObserver((changes, self) => {
            if (root.dataset.warning === 'unread')
                return;
            self.disconnect();
            then();
        }).observe(root, { attributes: true, attributeFilter: ['data-warning'] });
    }
    // Transparent, not hidden: the program may take the keyboard focus
    // the moment the warning is read.
    element('screen').style.opacity = '0';
    whenWarningRead(() => element('screen').style.removeProperty('opacity'));

    // The running program's instance for the page's other scripts
    // (userview.js): window.vizmoraProgram, and a vizmora-program event on
    // the document, detail {instance}, when it runs and (null) when it ends.
    function announceProgram(instance) {
        window.vizmoraProgram = instance;
        document.dispatchEvent(new CustomEvent('vizmora-program', { detail: { instance } }));
    }
    window.vizmoraProgram = null;

    let compiled = null;
    let running = null;
    let runningInstance = null;

    async function load() {
        const loading = element('loading');
        const retry = element('retry');
        setState('loading');
        retry.hidden = true;
        loading.style.display = 'flex';
        say('Loading\u2026');
        try {
            if (typeof WebAssembly !== 'object')
                throw failures.unsupported();
            const wasm = settings.wasm;
            const entry = settings.entry;
            if (!compiled) {
                let stalled = false;
                let giveUp;
                const gaveUp = new Promise((_, reject) => { giveUp = reject; });
                const controller = new AbortController();
                const waiting = new Set([wasm, settings.program, 'qtloader.js']);
                // Compiling the last bytes is no download: once everything
                // has arrived, the watch ends.
                const arrived = file => {
                    waiting.delete(file);
                    if (waiting.size)
                        dog.feed();
                    else
                        dog.stop();
                };
                const dog = watchdog(() => {
                    stalled = true;
                    controller.abort();
                    giveUp(failures.stalled([...waiting].join(', ')));
                });
                try {
                    const scripts = Promise.all([
                        loadScript(settings.program, () => typeof window[entry] === 'function')
                            .then(() => arrived(settings.program)),
                        loadScript('qtloader.js', () => typeof window.qtLoad === 'function')
                            .then(() => arrived('qtloader.js')),
                    ]);
                    const module = compileModule(wasm, Number(settings.wasmSize) || 0, settings.wasmSha256,
                                                 controller.signal,
                                                 dog, () => stalled, () => arrived(wasm));
                    [compiled] = await Promise.race([Promise.all([module, scripts]), gaveUp]);
                } finally {
                    dog.stop();
                    // One failure ends the whole load: the rest is not
                    // downloaded for nothing.
                    if (!compiled)
                        controller.abort();
                }
            }
            // A new version that waits takes over before the window shows:
            // the page reloads into it.
            await window.vizmoraUpdates?.settled();
            say('Starting\u2026');
            // The page around the program (fit.js) adds what it needs to
            // every start: the screen's density, touch, an empty container.
            const prepare = window.vizmoraFit ? window.vizmoraFit.prepare : config => config;
            // The program's instance, which holds the functions it exports.
            let instance = null;
            await qtLoad(prepare({
                preRun: [module => { instance = module; }],
                qt: {
                    module: Promise.resolve(compiled),
                    containerElements: [element('screen')],
                    entryFunction: window[entry],
                    onLoaded: () => {
                        setState('running');
                        element('progress').hidden = true;
                        whenWarningRead(() => {
                            if (root.dataset.state === 'running')
                                loading.style.display = 'none';
                        });
                        window.vizmoraUpdates?.register();
                    },
                    onExit: exit => {
                        // Before the program runs, the failure is said below.
                        if (root.dataset.state !== 'running')
                            return;
                        setState('ended');
                        announceProgram(null);
                        say(exit.code === 0 || (exit.code === undefined && !exit.crashed)
                            ? 'Vizmora Simulator has ended.'
                            : `Vizmora Simulator stopped (${exit.text || 'exit code ' + exit.code}).`);
                        loading.style.display = 'flex';
                    },
                },
            }));
            // qtLoad returns once the program's main() has made its windows
            // and handed the event loop to the browser.
            if (root.dataset.state === 'running') {
                runningInstance = instance;
                announceProgram(instance);
                loadFullFonts(instance);
            }
        } catch (error) {
            console.error(error);
            if (root.dataset.state === 'ended')
                return;
            // A new version taking over deletes this one's files, the
            // download among them: the page reloads into it in a moment.
            await window.vizmoraUpdates?.settled();
            const failure = error instanceof LoadFailure ? error
                : blockedByPolicy(error) ? failures.blocked([...violations, String(error)])
                : error instanceof WebAssembly.LinkError ? failures.mixed(settings.program, String(error))
                : new LoadFailure('Vizmora Simulator could not start in this browser. Try again; '
                    + 'if it happens again, try another browser.', String(error));
            setState('failed');
            retryReloads = failure.reloads === true;
            element('progress').hidden = true;
            say(failure.message, failure.details);
            retry.hidden = false;
        }
    }

    window.vizmora = {
        start() {
            const state = root.dataset.state;
            if (running && (state === 'loading' || state === 'running'))
                return running;
            running = load();
            return running;
        },
    };

    let retryReloads = false;
    element('retry').addEventListener('click', () => {
        if (retryReloads)
            location.reload();
        else
            window.vizmora.start();
    });
    window.vizmora.start();
})();
