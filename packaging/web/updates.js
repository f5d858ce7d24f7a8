// New versions of the site: the service worker (sw.js) keeps one whole
// version and installs a new one in the background; this script decides
// when the new one takes over, and says when one is ready.
//
// - The page opened or reloaded: a new version that waits takes over at
//   once and the page reloads into it before the program's window shows
//   (loader.js waits for vizmoraUpdates.decided before it starts the
//   program); so does a page shown again from the browser's back-forward
//   cache with no simulation running, and one whose new version arrives
//   before its window shows.
// - Otherwise the page says in one line that a new version is ready, with
//   an "Update" button; nothing is replaced until it is pressed.
// - The worker's script is checked again when the page is shown and every
//   hour while it stays open, so that an installed app that is never closed
//   hears of new versions too, and an install that failed (a host in the
//   middle of a deploy) is tried again.
// <html data-update> says what happened: ready (the line shows) or
// taking-over (the page is about to reload).
(() => {
    'use strict';

    const CHECK_MINUTES = 60;
    const TAKE_OVER_SECONDS = 5;
    const root = document.documentElement;
    const worker = navigator.serviceWorker;
    let simulating = false;
    let takingOver = false;
    let registration = null;

    document.addEventListener('vizmora-simulation', event => {
        simulating = Boolean(event.detail && event.detail.running);
    });

    function showNotice(onUpdate) {
        const notice = document.getElementById('update');
        const button = document.getElementById('take-update');
        if (!notice || !button || takingOver)
            return;
        root.dataset.update = 'ready';
        notice.hidden = false;
        button.onclick = onUpdate;
    }

    function takeOver(waiting) {
        takingOver = true;
        root.dataset.update = 'taking-over';
        waiting.postMessage({ type: 'SKIP_WAITING' });
    }

    // A running simulation is never replaced unless a person asks.
    function offer(waiting) {
        if (simulating)
            showNotice(() => takeOver(waiting));
        else
            takeOver(waiting);
    }

    function watch(registration) {
        registration.addEventListener('updatefound', () => {
            const installing = registration.installing;
            if (!installing)
                return;
            installing.addEventListener('statechange', () => {
                // The first version of all has nothing to replace. A page
                // whose program has not shown its window yet reloads unseen.
                if (installing.state !== 'installed' || !worker.controller)
                    return;
                if (root.dataset.state === 'running' || simulating)
                    showNotice(() => takeOver(installing));
                else
                    takeOver(installing);
            });
        });
        const check = () => registration.update().catch(() => {});
        setInterval(() => {
            if (document.visibilityState === 'visible')
                check();
        }, CHECK_MINUTES * 60 * 1000);
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible')
                check();
        });
    }

    // Resolves once it is known whether the page reloads into a new version
    // (true) or goes on with this one (false); never waits on the network.
    const decided = !worker ? Promise.resolve(false) : worker.getRegistration().then(found => {
        registration = found || null;
        if (!registration)
            return false;
        watch(registration);
        if (!registration.waiting || !worker.controller)
            return false;
        takeOver(registration.waiting);
        // The reload follows at once; should the worker not take over, the
        // page goes on with the version it has.
        return new Promise(resolve => setTimeout(() => {
            takingOver = false;
            delete root.dataset.update;
            resolve(false);
        }, TAKE_OVER_SECONDS * 1000));
    }).catch(() => false);

    if (worker) {
        worker.addEventListener('controllerchange', () => {
            if (takingOver)
                location.reload();
            else
                // Another of the site's pages let the new version in; this
                // page's program goes on from memory until it is reloaded.
                showNotice(() => location.reload());
        });
    }

    // Back from the back-forward cache, the page is the one it was: a
    // version that came meanwhile is offered as on an open page.
    window.addEventListener('pageshow', event => {
        if (event.persisted && registration && registration.waiting && worker.controller)
            offer(registration.waiting);
    });

    // Registered once the program runs, so that the worker's downloads never
    // compete with the program's own. Only from a secure origin (https, or
    // this machine); elsewhere the page still works, but not offline.
    function register() {
        if (!worker)
            return;
        worker.register('sw.js').then(found => {
            if (!registration) {
                registration = found;
                watch(found);
            }
        }).catch(error => console.warn('Vizmora Simulator will not be kept for offline use:', error));
    }

    window.vizmoraUpdates = { decided, register };
})();
