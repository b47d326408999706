// What the tests do with a tab, the same in every browser: open an address, read the page by
// running a function in it, click an element as a person would, follow the pages that load
// one after another, and record what shows that a page misbehaved (a dialog or an uncaught
// error). Each browser's protocol supplies the few primitives at the end.

const waitTimeoutMs = 10_000;

export class BrowserPage {
    // Dialogs (dismissed) and uncaught errors of the pages shown in this tab.
    incidents = [];
    #loadListeners = new Set();
    #lastLoaded = null;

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
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                remove();
                reject(new Error(`${what} did not load within ${timeoutMs} ms (at ${this.url})`));
            }, timeoutMs);
            const remove = this.onLoad((url) => {
                if (accept(url)) {
                    clearTimeout(timer);
                    remove();
                    resolve(url);
                }
            });
        });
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
        const end = Date.now() + timeoutMs;
        for (;;) {
            const value = await this.evaluate(fn, arg);
            if (value) {
                return value;
            }
            if (Date.now() > end) {
                throw new Error(`${what} not met within ${timeoutMs} ms (at ${this.url})`);
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }

    // Clicks the middle of the first element that `selector` finds, once it has a size on the
    // screen, with the mouse as a person would (so the page sees a real user activation).
    async click(selector) {
        const point = await this.waitFor(
            (css) => {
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
            },
            selector, waitTimeoutMs, `a visible ${selector}`);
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
        for (const listener of [...this.#loadListeners]) {
            listener(url);
        }
    }

    // Primitives of each protocol:
    //   goto(url)                 opens url, resolves once it has loaded
    //   evaluateToString(expr)    the string that the expression's promise resolves to
    //   mouseClick(x, y)          press and release the left button there (viewport pixels)
    //   pressKey(key)             press and release a key of the keyboard, named as
    //                             KeyboardEvent.key names it ('Tab', 'Enter')
    //   screenshot(file)          a PNG of the viewport
    //   close()
}
