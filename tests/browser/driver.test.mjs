// The browser driver itself: what the other tests rely on to see a fault must see it. A page
// that opens a dialog and throws is recorded as such, a click opens the linked page, and a
// page's own automatic switch is followed, in every browser.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { tempFolder } from './lib/slideshow.mjs';

inEachBrowser((session) => {
    test('records dialogs and uncaught errors, follows clicks and refreshes', async () => {
        const temp = tempFolder('driver');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const file = (name) => path.join(temp.folder, name);
            const url = (name) => pathToFileURL(file(name)).href;
            writeFileSync(file('bad.html'),
                '<script>alert("hello"); setTimeout(() => { throw new Error("boom"); });</script>' +
                '<a href="next.html"><img src="x.png" width=40 height=30></a>');
            writeFileSync(file('next.html'),
                '<meta http-equiv="REFRESH" content="0; URL=last.html"><p>next</p>');
            writeFileSync(file('last.html'), '<title>last</title>');

            await page.goto(url('bad.html'));
            assert.equal(page.url, url('bad.html'));
            // The error comes from a timer, and its report may trail the load.
            for (let waited = 0; incidents.length < 2 && waited < 5_000; waited += 50) {
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            const reached = page.waitForLoad((u) => u === url('last.html'));
            assert.equal(await page.clickToNext('img'), url('next.html'));
            assert.equal(await reached, url('last.html'));
            assert.equal(await page.evaluate(() => document.title), 'last');
            assert.deepEqual(incidents, ['dialog: hello', 'page error: Error: boom']);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
