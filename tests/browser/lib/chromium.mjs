// Starts the installed Chromium through playwright-core. No browser is downloaded: the tests
// use the system's chromium (found on PATH, or named by VISTRELLE_CHROMIUM).
import { accessSync, constants } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// CTest installs the node modules into the build folder and names it here; run by hand, the
// modules are next to package.json.
const testsFolder = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const depsFolder = process.env.VISTRELLE_BROWSER_DEPS ?? testsFolder;
const require = createRequire(path.resolve(depsFolder, 'package.json'));
const { chromium } = require('playwright-core');

function isExecutable(file) {
    try {
        accessSync(file, constants.X_OK);
        return true;
    } catch {
        return false;
    }
}

export function chromiumPath() {
    const named = process.env.VISTRELLE_CHROMIUM;
    if (named) {
        if (!isExecutable(named)) {
            throw new Error(`VISTRELLE_CHROMIUM=${named} is not an executable file`);
        }
        return named;
    }
    const folders = (process.env.PATH ?? '').split(path.delimiter).filter(Boolean);
    for (const name of ['chromium', 'chromium-browser']) {
        for (const folder of folders) {
            const candidate = path.join(folder, name);
            if (isExecutable(candidate)) {
                return candidate;
            }
        }
    }
    throw new Error(
        'No chromium on PATH; install it (scripts/install-deps.sh) or set VISTRELLE_CHROMIUM');
}

// The sandbox cannot start for root, and only then is it switched off.
export function launch() {
    const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
    return chromium.launch({
        executablePath: chromiumPath(),
        chromiumSandbox: !asRoot,
        args: ['--disable-gpu', '--hide-scrollbars'],
    });
}

// A fresh page that records what would show that a page ran script: dialogs and uncaught
// errors.
export async function watchedPage(browser, viewport = { width: 800, height: 600 }) {
    const page = await browser.newPage({ viewport });
    const incidents = [];
    page.on('dialog', (dialog) => {
        incidents.push(`dialog: ${dialog.message()}`);
        dialog.dismiss().catch(() => {});
    });
    page.on('pageerror', (error) => incidents.push(`page error: ${error.message}`));
    return { page, incidents };
}
