// Today's pages in what only Chromium's protocol offers the tests: scripts switched off (the
// pictures still move on to the closing page, and each is still the next page's link).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { watchToTheEnd } from './lib/walk.mjs';

inEachBrowser((session) => {
    // Without JavaScript the pictures move on by themselves (the refresh), and each is still
    // a link to the next page. The tab's observer runs in a world of its own, which the switch
    // leaves running: it tells that the page's script never ran and that each picture showed.
    const withoutScripts = [
        { what: 'the pictures still move on to the closing page', args: ['--auto-move', '1'] },
        { what: 'a click on each picture still leads to the next page', args: ['--no-auto-move'],
            click: true },
    ];
    for (const c of withoutScripts) {
        test(`without JavaScript ${c.what}`, async () => {
            const temp = tempFolder('noscript');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                writeTree(source, ['a.png', 'b.png', 'c.png'].map((n, k) => [n, png(40 + k, 30)]));
                buildSlideshow(source, output, [...c.args, '--no-transition']);
                await page.send('Emulation.setScriptExecutionDisabled', { value: true });
                const pages = [0, 1, 2, 3].map((k) => pageUrl(output, k, 1));
                const shown = [];
                page.onState((s) => s.event === 'shown' &&
                    shown.push([s.url, s.images, s.show, s.clip, s.wake]));
                if (c.click) {
                    await page.goto(pages[0]);
                    for (let k = 1; k < pages.length; k++) {
                        // The picture fills the slide; its middle is the window's.
                        const next = page.waitForLoad((url) => url === pages[k], 5000, `page ${k}`);
                        await page.mouseClick(400, 300);
                        await next;
                    }
                } else {
                    const loads = await watchToTheEnd(page, pages[0], 4);
                    assert.deepEqual(loads, pages);
                }
                await page.waitForState((s) => s.url === pages[3] && s.event === 'shown', 5000,
                    'the closing page shown');
                assert.deepEqual(shown, pages.map((url, k) => [url, k < 3 ? 1 : 0, null, null, null]),
                    'every picture shown, and no script of the page ran');
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }
}, { only: ['chromium'] });
