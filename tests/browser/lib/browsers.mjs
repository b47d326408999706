// The browsers every test runs in: the system's Chromium and Firefox, found on PATH or named
// by an environment variable. No browser is downloaded. VISTRELLE_BROWSERS (a comma-separated
// list, "chromium,firefox" when unset) chooses which of them run.
import { after, before, describe } from 'node:test';
import { findExecutable } from './browserProcess.mjs';
import { Chromium } from './chromium.mjs';
import { Firefox } from './firefox.mjs';
import { subtestLimitMs } from './limits.mjs';

const kinds = [
    { driver: Chromium, variable: 'VISTRELLE_CHROMIUM', names: ['chromium', 'chromium-browser'] },
    { driver: Firefox, variable: 'VISTRELLE_FIREFOX', names: ['firefox-esr', 'firefox'] },
];

function chosen() {
    const list = process.env.VISTRELLE_BROWSERS;
    const labels = list ? list.split(',').map((s) => s.trim()).filter(Boolean) : null;
    for (const label of labels ?? []) {
        if (!kinds.some((k) => k.driver.label === label)) {
            throw new Error(`VISTRELLE_BROWSERS names ${label}; known: chromium, firefox`);
        }
    }
    return kinds.filter((k) => !labels || labels.includes(k.driver.label));
}

// The label of the first browser the tests run in.
export function firstBrowser() {
    return chosen()[0]?.driver.label;
}

// Starts the browser called `label`: headless, or with `{ display }` in windows on that X
// display, as a person would see it.
export function launch(label, { display } = {}) {
    const kind = kinds.find((k) => k.driver.label === label);
    const executable = findExecutable(kind.variable, kind.names);
    if (!executable) {
        throw new Error(`No ${kind.names.join(' or ')} on PATH; install it ` +
            `(scripts/install-deps.sh) or set ${kind.variable}`);
    }
    return kind.driver.launch(executable, { display });
}

// Defines the tests of `define(session)` once per chosen browser (or per browser in `only`),
// each group under the browser's name; `session.browser` is that browser, started once for
// the group.
export function inEachBrowser(define, { only } = {}) {
    for (const kind of chosen()) {
        const label = kind.driver.label;
        if (only && !only.includes(label)) {
            continue;
        }
        describe(label, () => {
            const session = { label, browser: null };
            before(async () => {
                session.browser = await launch(label);
            }, { timeout: subtestLimitMs });
            after(async () => {
                await session.browser?.close();
            }, { timeout: subtestLimitMs });
            define(session);
        });
    }
}

// A fresh tab that records what would show that a page ran script: dialogs and uncaught
// errors.
export async function watchedPage(browser, viewport = { width: 800, height: 600 }) {
    const page = await browser.newPage(viewport);
    return { page, incidents: page.incidents };
}
