// The page's first script, run from its head before the rest has come.
//
// It asks for the .wasm at once, not when loader.js has come and runs: the
// first load in loader.js takes that download over. And it says what went
// wrong when loader.js itself cannot be had, which loader.js cannot say;
// and it notes what the host's Content-Security-Policy blocks, which
// loader.js gives as the reason should the program not start.
(() => {
    'use strict';

    const violations = [];
    window.vizmoraViolations = violations;
    document.addEventListener('securitypolicyviolation', event => {
        violations.push(`${event.effectiveDirective} ${event.blockedURI || 'inline'}`);
    });

    const file = document.currentScript.dataset.wasm;
    const controller = new AbortController();
    const response = fetch(file, { signal: controller.signal });
    response.catch(() => {});  // loader.js says what went wrong
    window.vizmoraEarlyWasm = { file, controller, response };

    // A script's error event does not bubble; it reaches the window while
    // capturing.
    const loader = new URL('loader.js', document.baseURI).href;
    window.addEventListener('error', event => {
        if (!(event.target instanceof HTMLScriptElement) || event.target.src !== loader)
            return;
        document.getElementById('status').textContent = 'Vizmora Simulator could not load: its file '
            + 'loader.js is missing from this web site. Try again later.';
        document.documentElement.dataset.state = 'failed';
    }, true);
})();
