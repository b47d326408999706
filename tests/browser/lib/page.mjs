// What the tests do with a tab, the same in every browser: open an address, hear what each
// page reports of itself, read the page by running a function in it, click an element as a
// person would, follow the pages that load one after another, and record what shows that a
// page misbehaved (a dialog or an uncaught error). Each browser's protocol supplies the few
// primitives at the end.

import { awaiting, eventualMinimumMs } from './limits.mjs';

const waitTimeoutMs = eventualMinimumMs;

// What every page of this tab runs before its own script: it tells the test, through the
// protocol's own message channel (`send`, a function of one string), what the page reports
// of itself on its html element (data-show, data-clip, data-picture, data-wake, its class), its
// address and title, whether it is in full screen, how many of its pictures show and whether a
// person's gesture has reached it, whenever one of them changes and on the page's own
// events: parsed, shown, a picture loaded. A page shown again from the back-forward cache
// tells Chromium's tab, not Firefox's: BiDi drops the messages of a page it has seen leave.
// The observer runs in a world of its own beside the page's script and starts nothing in
// the page, so the page is watched as it runs by itself: unlike a command the test runs in
// the page, nothing here can count as a person's gesture. The sound tests in todayClips
// and the chain in videoChain show it: left alone, a page reports no gesture, and its clip
// stays muted in every browser.
export const observerSource = `(send) => {
    const reported = ['data-show', 'data-clip', 'data-picture', 'data-wake', 'class'];
    let last = null;
    const tell = (event, image) => {
        const root = document.documentElement;
        const state = {
            url: location.href,
            title: document.title,
            fullscreen: !!document.fullscreenElement,
            images: [...document.images].filter((i) => i.complete && i.naturalWidth > 0).length,
            // Whether a person's gesture has ever reached this page (null where the browser
            // cannot tell).
            activated: navigator.userActivation ? navigator.userActivation.hasBeenActive : null,
        };
        for (const name of reported) {
            state[name.replace('data-', '')] = root ? root.getAttribute(name) : null;
        }
        const key = JSON.stringify(state);
        if (event === 'change' && key === last) {
            return;
        }
        last = key;
        send(JSON.stringify({ ...state, event, ...(image ? { image } : {}) }));
    };
    new MutationObserver(() => tell('change')).observe(document, {
        subtree: true, attributes: true, attributeFilter: reported,
    });
    addEventListener('DOMContentLoaded', () => tell('ready'));
    addEventListener('pageshow', () => tell('shown'));
    document.addEventListener('fullscreenchange', () => tell('fullscreen'));
    // A picture's load event does not bubble, but is seen on its way down.
    document.addEventListener('load', (event) => {
        if (event.target.localName === 'img') {
            tell('image', event.target.currentSrc);
        }
    }, true);
}`;

// A wait's limit guards against a stall, it is not a measure of speed: whatever a test says
// must come soon gets at least the eventual minimum (limits.mjs).
function waitLimit(timeoutMs) {
    return Math.max(timeoutMs, eventualMinimumMs);
}

// Resolves with the first value that `subscribe`'s listener hears and `accept` takes, within
// `timeoutMs` (at least the eventual minimum); else fails with the text `failure(limit)` gives
// then. `subscribe(listener)` returns the function that removes the listener. `what` names
// the wait while it lasts.
function firstHeard(subscribe, accept, timeoutMs, what, failure) {
    const limit = waitLimit(timeoutMs);
    return new Promise((resolve, reject) => {
        const done = awaiting(what);
        const timer = setTimeout(() => {
            remove();
            done();
            reject(new Error(failure(limit)));
        }, limit);
        // What the wait hears comes through a browser's connection, which keeps node running
        // while it is open; a wait left behind by a stalled subtest must not keep it running
        // once the browsers are closed.
        timer.unref();
        const remove = subscribe((value) => {
            if (accept(value)) {
                clearTimeout(timer);
                remove();
                done();
                resolve(value);
            }
        });
    });
}

export class BrowserPage {
    // Dialogs (dismissed) and uncaught errors of the pages shown in this tab.
    incidents = [];
    #loadListeners = new Set();
    #lastLoaded = null;
    // The last few pages loaded, oldest first, for a failure to tell how it came there.
    #recentLoads = [];
    #stateListeners = new Set();
    #lastState = null;

    // `listener(url)` is told of every page that finishes loading in this tab; returns a
    // function that removes it.
    onLoad(listener) {
        this.#loadListeners.add(listener);
        return () => this.#loadListeners.delete(listener);
    }

    // The address of the page that loaded last.
    get url() {
        return this.#lastLoaded;
    }

    // Resolves with the address of the next page to finish loading that `accept(url)` takes,
    // within `timeoutMs`.
    waitForLoad(accept, timeoutMs = waitTimeoutMs, what = 'the next page') {
        return firstHeard((listener) => this.onLoad(listener), accept, timeoutMs, `the load of ${what}`,
            (limit) => `${what} did not load within ${limit} ms (at ${this.url}; ` +
                `loaded last: ${this.#recentLoads.join(', ') || 'nothing'})`);
    }

    // `listener(state)` is told of every change of what the page shown reports of itself,
    // { url, title, show, clip, picture, wake, class, fullscreen, images, activated, event,
    // image, at } (see observerSource; `at` is when the test heard of it, by Date.now());
    // returns a function that removes it.
    onState(listener) {
        this.#stateListeners.add(listener);
        return () => this.#stateListeners.delete(listener);
    }

    // What the page shown reported last, or null before the first report.
    get state() {
        return this.#lastState;
    }

    // Resolves with the first state that `accept(state)` takes, the one reported last
    // included, within `timeoutMs`. Only the page's own reports are read: nothing runs in it.
    waitForState(accept, timeoutMs = waitTimeoutMs, what = 'the state') {
        if (this.#lastState && accept(this.#lastState)) {
            return Promise.resolve(this.#lastState);
        }
        return firstHeard((listener) => this.onState(listener), accept, timeoutMs, `the report of ${what}`,
            (limit) => `${what} not reported within ${limit} ms ` +
                `(last: ${JSON.stringify(this.#lastState)})`);
    }

    // Every state reported and every page loaded in the next `ms`, for the checks that the
    // show stays where it is.
    async during(ms) {
        const seen = { states: [], loads: [] };
        const stopStates = this.onState((state) => seen.states.push(state));
        const stopLoads = this.onLoad((url) => seen.loads.push(url));
        await new Promise((resolve) => setTimeout(resolve, ms));
        stopStates();
        stopLoads();
        return seen;
    }

    // Runs `fn(arg)` in the page (it may be async) and resolves with its result, which must
    // survive JSON.
    async evaluate(fn, arg) {
        const expression = `(async () => {
            const value = await (${fn.toString()})(${JSON.stringify(arg)});
            return value === undefined ? 'null' : JSON.stringify(value);
        })()`;
        return JSON.parse(await this.evaluateToString(expression));
    }

    // Polls `fn(arg)` in the page until it returns something truthy; resolves with that.
    async waitFor(fn, arg, timeoutMs = waitTimeoutMs, what = 'the condition') {
        const limit = waitLimit(timeoutMs);
        const end = Date.now() + limit;
        const done = awaiting(what);
        try {
            for (;;) {
                const value = await this.evaluate(fn, arg);
                if (value) {
                    return value;
                }
                if (Date.now() > end) {
                    throw new Error(`${what} not met within ${limit} ms (at ${this.url})`);
                }
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        } finally {
            done();
        }
    }

    // Clicks the middle of the first element that `selector` finds with the mouse, as a person
    // would (so the page sees a real user activation). The element is looked for once, not
    // waited for: the test clicks what the page has shown by its load or has said it shows.
    async click(selector) {
        const point = await this.evaluate((css) => {
            const element = document.querySelector(css);
            if (!element) {
                return null;
            }
            element.scrollIntoView({ block: 'center', inline: 'center' });
            const box = element.getBoundingClientRect();
            if (box.width === 0 || box.height === 0) {
                return null;
            }
            return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        }, selector);
        if (!point) {
            throw new Error(`no visible ${selector} to click (at ${this.url})`);
        }
        await this.mouseClick(Math.round(point.x), Math.round(point.y));
    }

    // Clicks `selector` and resolves with the address of the other page that it opens.
    async clickToNext(selector) {
        const before = this.url;
        const next = this.waitForLoad((url) => url !== before, waitTimeoutMs, `the page after ${before}`);
        await this.click(selector);
        return next;
    }

    // For the protocol classes: a page finished loading.
    loaded(url) {
        this.#lastLoaded = url;
        this.#recentLoads = [...this.#recentLoads.slice(-4), url];
        for (const listener of [...this.#loadListeners]) {
            listener(url);
        }
    }

    // For the protocol classes: the observer's message, as observerSource sent it.
    reported(text) {
        const state = { ...JSON.parse(text), at: Date.now() };
        this.#lastState = state;
        for (const listener of [...this.#stateListeners]) {
            listener(state);
        }
    }

    // Primitives of each protocol:
    //   goto(url)                 opens url, resolves once it has loaded
    //   evaluateToString(expr)    the string that the expression's promise resolves to
    //   mouseClick(x, y)          press and release the left button there (viewport pixels)
    //   mouseMove(x, y)           move the mouse there
    //   pressKey(key)             press and release a key of the keyboard, named as
    //                             KeyboardEvent.key names it ('Tab', 'Enter')
    //   screenshot(file)          a PNG of the viewport
    //   close()
}
