// Not a test of its own: driver.test.mjs runs this file in a node of its own with short
// limits (VISTRELLE_SUBTEST_LIMIT_MS, and VISTRELLE_STALL_COMMAND_LIMIT_MS for the command
// that stalls), and reads how each of its stalls was told. The first subtest stalls in a
// command the browser never answers, the second in a wait that has a limit longer than its
// subtest's, the third passes: a stall fails its own subtest, with what it waited for, and
// the file goes on.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { launch } from '../lib/browsers.mjs';
import { commandLimit } from '../lib/limits.mjs';
import { BrowserPage } from '../lib/page.mjs';
import { test } from '../lib/subtest.mjs';

let browser;
before(async () => {
    browser = await launch(process.env.VISTRELLE_BROWSERS);
}, { timeout: 300_000 });
after(async () => {
    await browser?.close();
}, { timeout: 300_000 });

// Opening the tab may take its time on a loaded machine; only the command that stalls has
// the short limit, and the subtest a long one.
test('a command the browser never answers', { limitMs: 300_000 }, async () => {
    const page = await browser.newPage({ width: 200, height: 100 });
    commandLimit.ms = Number(process.env.VISTRELLE_STALL_COMMAND_LIMIT_MS);
    await page.evaluate(() => new Promise(() => {}));
});

test('a wait longer than its subtest', async () => {
    await new BrowserPage().waitForLoad(() => false, 3_600_000, 'a page that never comes');
});

test('a subtest after them', () => {
    assert.ok(true);
});
