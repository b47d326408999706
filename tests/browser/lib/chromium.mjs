// Chromium driven through its DevTools protocol. Each tab gets a browser context of its own, as
// a fresh private window would, and one flat DevTools session.
import { writeFileSync } from 'node:fs';
import { runningAsRoot, startBrowser } from './browserProcess.mjs';
import { Connection } from './connection.mjs';
import { commandLimit } from './limits.mjs';
import { BrowserPage, observerSource } from './page.mjs';

// The keys a test presses: the virtual key code the protocol needs, and the text a key types.
const chromiumKeys = {
    Tab: { code: 9 },
    Enter: { code: 13, text: '\r' },
    Escape: { code: 27, name: 'Escape' },
    ' ': { code: 32, text: ' ', name: 'Space' },
    PageUp: { code: 33 },
    PageDown: { code: 34 },
    End: { code: 35 },
    Home: { code: 36 },
    ArrowLeft: { code: 37 },
    ArrowRight: { code: 39 },
    f: { code: 70, text: 'f', name: 'KeyF' },
    p: { code: 80, text: 'p', name: 'KeyP' },
    l: { code: 76, text: 'l', name: 'KeyL' },
    s: { code: 83, text: 's', name: 'KeyS' },
    '?': { code: 191, text: '?', name: 'Slash', modifiers: 8 },
    '+': { code: 187, text: '+', name: 'Equal', modifiers: 8 },
    '-': { code: 189, text: '-', name: 'Minus' },
};

// The observer runs in a world of its own beside the page's, where the binding it calls lives.
const observerWorld = 'vistrelle-observer';
const observerBinding = 'vistrelleReport';

// Whether an exception is the rejection of a view transition's own promise, from no script at
// all: Chromium rejects one now and then when a move comes during a transition, in a page
// whose script has not run yet or that has none (the overview), and no page can catch it. A
// page's own faults have their script on the stack.
function transitionMachinery(details, description) {
    return !details.stackTrace?.callFrames?.length &&
        /^(InvalidStateError|AbortError): Transition was /.test(description);
}

class ChromiumPage extends BrowserPage {
    #connection;
    #sessionId;
    #contextId;
    #stopListening;
    #eventListeners = new Set();
    // The loader of every document of the main frame that has finished loading.
    #loadedLoaders = new Set();

    constructor(connection, sessionId, contextId) {
        super();
        this.#connection = connection;
        this.#sessionId = sessionId;
        this.#contextId = contextId;
        let mainFrameUrl = null;
        let mainFrameLoader = null;
        this.#stopListening = connection.listen((method, params, sessionId) => {
            if (sessionId !== this.#sessionId) {
                return;
            }
            if (method === 'Page.frameNavigated' && !params.frame.parentId) {
                mainFrameUrl = params.frame.url;
                mainFrameLoader = params.frame.loaderId;
            } else if (method === 'Page.loadEventFired') {
                this.#loadedLoaders.add(mainFrameLoader);
                this.loaded(mainFrameUrl);
            } else if (method === 'Page.javascriptDialogOpening') {
                this.incidents.push(`dialog: ${params.message}`);
                this.send('Page.handleJavaScriptDialog', { accept: false }).catch(() => {});
            } else if (method === 'Runtime.exceptionThrown') {
                // The description's first line is the error itself; its stack follows.
                const details = params.exceptionDetails;
                const description = details.exception?.description ?? details.text;
                if (!transitionMachinery(details, description)) {
                    this.incidents.push(`page error: ${description.split('\n')[0]}`);
                }
            } else if (method === 'Runtime.bindingCalled' && params.name === observerBinding) {
                this.reported(params.payload);
            }
            for (const listener of [...this.#eventListeners]) {
                listener(method, params);
            }
        });
    }

    // Every page of the tab from now on reports its state (BrowserPage.onState).
    async observe() {
        await this.send('Runtime.addBinding', { name: observerBinding, executionContextName: observerWorld });
        await this.send('Page.addScriptToEvaluateOnNewDocument', {
            source: `(${observerSource})((text) => ${observerBinding}(text));`,
            worldName: observerWorld,
        });
    }

    // A DevTools command for this tab, for what only Chromium offers (virtual time).
    send(method, params) {
        return this.#connection.send(method, params, this.#sessionId);
    }

    // `listener(method, params)` sees every DevTools event of this tab.
    onEvent(listener) {
        this.#eventListeners.add(listener);
        return () => this.#eventListeners.delete(listener);
    }

    // Waits for the load of the document that this navigation makes, by its loader: the tab's
    // first about:blank may still report its own load after the navigation has begun.
    async goto(url) {
        const result = await this.send('Page.navigate', { url });
        if (result.errorText) {
            throw new Error(`${url}: ${result.errorText}`);
        }
        if (!result.loaderId) {
            return; // a move within the document shown: nothing loads
        }
        const done = () => this.#loadedLoaders.has(result.loaderId);
        if (!done()) {
            await this.waitForLoad(done, commandLimit.ms, url);
        }
    }

    async evaluateToString(expression) {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
            expression,
            awaitPromise: true,
            returnByValue: true,
        });
        if (exceptionDetails) {
            throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        }
        return result.value;
    }

    async mouseClick(x, y) {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        const press = { x, y, button: 'left', clickCount: 1 };
        await this.send('Input.dispatchMouseEvent', { ...press, type: 'mousePressed', buttons: 1 });
        await this.send('Input.dispatchMouseEvent', { ...press, type: 'mouseReleased', buttons: 0 });
    }

    async mouseMove(x, y) {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    }

    async pressKey(key) {
        const known = chromiumKeys[key];
        if (!known) {
            throw new Error(`no key code known for ${key}`);
        }
        const event = {
            key,
            code: known.name ?? key,
            windowsVirtualKeyCode: known.code,
            nativeVirtualKeyCode: known.code,
            ...(known.modifiers ? { modifiers: known.modifiers } : {}),
        };
        const down = known.text ? { type: 'keyDown', text: known.text } : { type: 'rawKeyDown' };
        await this.send('Input.dispatchKeyEvent', { ...event, ...down });
        await this.send('Input.dispatchKeyEvent', { ...event, type: 'keyUp' });
    }

    // A finger drawn from one point to another, as a swipe; with `cancel`, the touch is taken
    // away at its end (as a browser does when it takes the gesture over) instead of lifted.
    async swipe(from, to, { cancel = false } = {}) {
        const point = ({ x, y }) => [{ x, y, id: 0 }];
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
        for (let k = 1; k <= 5; k++) {
            const at = { x: from.x + ((to.x - from.x) * k) / 5, y: from.y + ((to.y - from.y) * k) / 5 };
            await this.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at) });
        }
        await this.send('Input.dispatchTouchEvent',
            { type: cancel ? 'touchCancel' : 'touchEnd', touchPoints: [] });
    }

    // The browser's own Back, to the entry before the current one.
    async back() {
        const { currentIndex, entries } = await this.send('Page.getNavigationHistory');
        if (currentIndex < 1) {
            throw new Error('no page before this one to go back to');
        }
        await this.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
    }

    async screenshot(file) {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        writeFileSync(file, Buffer.from(data, 'base64'));
    }

    async close() {
        this.#stopListening();
        await this.#connection.send('Target.disposeBrowserContext', { browserContextId: this.#contextId });
    }
}

export class Chromium {
    static label = 'chromium';
    #connection;
    #stop;

    constructor(connection, stop) {
        this.#connection = connection;
        this.#stop = stop;
    }

    // The sandbox cannot start for root, and only then is it switched off. The browser is kept
    // from reaching out (no updates, sync or background requests) and from playing sound.
    static async launch(executable, { display } = {}) {
        const { address, stop } = await startBrowser('chromium', executable, (profile) => [
            ...(display ? ['--kiosk', '--window-position=0,0'] : ['--headless']),
            '--remote-debugging-port=0',
            `--user-data-dir=${profile}`,
            ...(runningAsRoot ? ['--no-sandbox'] : []),
            '--no-first-run',
            '--no-default-browser-check',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--disable-gpu',
            '--hide-scrollbars',
            '--mute-audio',
            '--password-store=basic',
            'about:blank',
        ], /DevTools listening on (ws:\/\/\S+)/, display);
        try {
            return new Chromium(await Connection.open(address), stop);
        } catch (error) {
            await stop();
            throw error;
        }
    }

    get label() {
        return Chromium.label;
    }

    // `mobile` lays the page out as a phone does, with a touch screen and `scale` device
    // pixels to the CSS pixel.
    async newPage({ width, height, mobile = false, scale = 1 }) {
        const { browserContextId } = await this.#connection.send('Target.createBrowserContext');
        const { targetId } = await this.#connection.send('Target.createTarget', {
            url: 'about:blank',
            browserContextId,
        });
        const { sessionId } = await this.#connection.send('Target.attachToTarget', {
            targetId,
            flatten: true,
        });
        const page = new ChromiumPage(this.#connection, sessionId, browserContextId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.observe();
        await page.send('Emulation.setDeviceMetricsOverride', {
            width,
            height,
            deviceScaleFactor: scale,
            mobile,
        });
        if (mobile) {
            await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
        }
        return page;
    }

    async close() {
        await this.#stop(async () => {
            await this.#connection.send('Browser.close');
        });
        this.#connection.close();
    }
}
