// Firefox driven through WebDriver BiDi, the remote protocol that Debian's own build speaks.
// Each tab gets a user context of its own, as a fresh private window would.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startBrowser } from './browserProcess.mjs';
import { Connection } from './connection.mjs';
import { commandLimit } from './limits.mjs';
import { BrowserPage, observerSource } from './page.mjs';

// Beside what the remote agent sets by itself for automation: no first-run pages, no requests
// to outside services, no crash-recovery tabs.
const preferences = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.startup.page': 0,
    'browser.sessionstore.resume_from_crash': false,
    'browser.aboutwelcome.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'app.normandy.enabled': false,
    'messaging-system.rsexperimentloader.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'extensions.update.enabled': false,
    'media.gmp-manager.updateEnabled': false,
};

const events = [
    'browsingContext.load',
    'browsingContext.userPromptOpened',
    'log.entryAdded',
    'script.message',
];

// The observer's channel, and the sandbox it runs in beside the page's own script.
const observerChannel = 'vistrelle-state';
const observerSandbox = 'vistrelle-observer';

// The keys a test presses, as WebDriver's code points for them.
const webDriverKeys = {
    Tab: '\uE004',
    Enter: '\uE007',
    Escape: '\uE00C',
    ' ': ' ',
    PageUp: '\uE00E',
    PageDown: '\uE00F',
    End: '\uE010',
    Home: '\uE011',
    ArrowLeft: '\uE012',
    ArrowRight: '\uE014',
    f: 'f',
    p: 'p',
    l: 'l',
    s: 's',
    '?': '?',
    '+': '+',
    '-': '-',
};

class FirefoxPage extends BrowserPage {
    #connection;
    #context;
    #userContext;
    #stopListening;

    constructor(connection, context, userContext) {
        super();
        this.#connection = connection;
        this.#context = context;
        this.#userContext = userContext;
        this.#stopListening = connection.listen((method, params) => {
            if (method === 'browsingContext.load' && params.context === this.#context) {
                this.loaded(params.url);
            } else if (method === 'browsingContext.userPromptOpened' &&
                params.context === this.#context) {
                this.incidents.push(`dialog: ${params.message}`);
                this.#send('browsingContext.handleUserPrompt', {
                    context: this.#context,
                    accept: false,
                }).catch(() => {});
            } else if (method === 'log.entryAdded' && params.type === 'javascript' &&
                params.source?.context === this.#context) {
                this.incidents.push(`page error: ${params.text}`);
            } else if (method === 'script.message' && params.channel === observerChannel &&
                params.source?.context === this.#context) {
                this.reported(params.data.value);
            }
        });
    }

    #send(method, params) {
        return this.#connection.send(method, params);
    }

    // Every page of the tab from now on reports its state (BrowserPage.onState).
    async observe() {
        await this.#send('script.addPreloadScript', {
            functionDeclaration: observerSource,
            arguments: [{ type: 'channel', value: { channel: observerChannel } }],
            contexts: [this.#context],
            sandbox: observerSandbox,
        });
    }

    async goto(url) {
        const loaded = this.waitForLoad(() => true, commandLimit.ms, url);
        try {
            await this.#send('browsingContext.navigate', { context: this.#context, url, wait: 'complete' });
        } catch (error) {
            loaded.catch(() => {});
            throw error;
        }
        await loaded;
    }

    async evaluateToString(expression) {
        const answer = await this.#send('script.evaluate', {
            expression,
            target: { context: this.#context },
            awaitPromise: true,
            resultOwnership: 'none',
        });
        if (answer.type === 'exception') {
            throw new Error(`in the page: ${answer.exceptionDetails.text}`);
        }
        return answer.result.value;
    }

    // One input source's actions, performed in the tab: a pointer of `pointerType` or, with
    // no type, the keyboard.
    #perform(id, actions, pointerType) {
        const source = pointerType
            ? { type: 'pointer', id, parameters: { pointerType }, actions }
            : { type: 'key', id, actions };
        return this.#send('input.performActions', { context: this.#context, actions: [source] });
    }

    async mouseClick(x, y) {
        await this.#perform('mouse', [
            { type: 'pointerMove', x, y, origin: 'viewport' },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
        ], 'mouse');
    }

    async mouseMove(x, y) {
        await this.#perform('mouse', [{ type: 'pointerMove', x, y, origin: 'viewport' }], 'mouse');
    }

    async pressKey(key) {
        const value = webDriverKeys[key];
        if (!value) {
            throw new Error(`no WebDriver key known for ${key}`);
        }
        await this.#perform('keyboard', [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
    }

    // A finger drawn from one point to another, as a swipe.
    async swipe(from, to) {
        const at = (k) => ({
            x: Math.round(from.x + ((to.x - from.x) * k) / 5),
            y: Math.round(from.y + ((to.y - from.y) * k) / 5),
        });
        await this.#perform('finger', [
            { type: 'pointerMove', ...at(0), origin: 'viewport' },
            { type: 'pointerDown', button: 0 },
            ...[1, 2, 3, 4, 5].map((k) => ({ type: 'pointerMove', ...at(k), origin: 'viewport', duration: 16 })),
            { type: 'pointerUp', button: 0 },
        ], 'touch');
    }

    // The browser's own Back, to the entry before the current one.
    async back() {
        await this.#send('browsingContext.traverseHistory', { context: this.#context, delta: -1 });
    }

    async screenshot(file) {
        const { data } = await this.#send('browsingContext.captureScreenshot', { context: this.#context });
        writeFileSync(file, Buffer.from(data, 'base64'));
    }

    async close() {
        this.#stopListening();
        await this.#send('browsingContext.close', { context: this.#context });
        await this.#send('browser.removeUserContext', { userContext: this.#userContext });
    }
}

export class Firefox {
    static label = 'firefox';
    #connection;
    #stop;

    constructor(connection, stop) {
        this.#connection = connection;
        this.#stop = stop;
    }

    static async launch(executable, { display } = {}) {
        const { address, stop } = await startBrowser('firefox', executable, (profile) => {
            const lines = Object.entries(preferences).map(
                ([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});`);
            writeFileSync(path.join(profile, 'user.js'), lines.join('\n') + '\n');
            return [display ? '--kiosk' : '--headless', '--remote-debugging-port=0', '--profile',
                profile, '--no-remote'];
        }, /WebDriver BiDi listening on (ws:\/\/\S+)/, display);
        let connection;
        try {
            connection = await Connection.open(`${address}/session`);
            // Prompts are left to the tab, which records and dismisses them.
            await connection.send('session.new', {
                capabilities: { alwaysMatch: { unhandledPromptBehavior: { default: 'ignore' } } },
            });
            await connection.send('session.subscribe', { events });
            return new Firefox(connection, stop);
        } catch (error) {
            connection?.close();
            await stop();
            throw error;
        }
    }

    get label() {
        return Firefox.label;
    }

    async newPage({ width, height, scale = 1 }) {
        const { userContext } = await this.#connection.send('browser.createUserContext');
        const { context } = await this.#connection.send('browsingContext.create', {
            type: 'tab',
            userContext,
        });
        await this.#connection.send('browsingContext.setViewport', {
            context,
            viewport: { width, height },
            devicePixelRatio: scale,
        });
        const page = new FirefoxPage(this.#connection, context, userContext);
        await page.observe();
        return page;
    }

    async close() {
        await this.#stop(async () => {
            await this.#connection.send('browser.close');
        });
        this.#connection.close();
    }
}
