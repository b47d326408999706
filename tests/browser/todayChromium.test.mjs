// Today's pages in what only Chromium's protocol offers the tests, or only Chromium does:
// scripts switched off (the pictures still move on to the closing page), and an HEVC clip,
// which Chromium plays as sound only (the page hides the player and shows the note).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { canMakeHevc, clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { watchToTheEnd } from './lib/walk.mjs';

inEachBrowser((session) => {
    test('without JavaScript the pictures still move on to the closing page', async () => {
        const temp = tempFolder('noscript');
        const { page } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, ['a.png', 'b.png', 'c.png'].map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--auto-move', '1', '--no-transition']);
            await page.send('Emulation.setScriptExecutionDisabled', { value: true });
            const loads = await watchToTheEnd(page, pageUrl(output, 0, 1), 4);
            assert.deepEqual(loads, [0, 1, 2, 3].map((k) => pageUrl(output, k, 1)));
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a clip that plays without a picture shows the note and moves on', { skip: !canMakeHevc() &&
        'ffmpeg here has no libx265 to make an HEVC clip' }, async () => {
        const temp = tempFolder('hevc');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['phone.mov', clip('.mov', 2, 'hevc')]]);
            buildSlideshow(source, output, ['--auto-move', '1', '--no-transition']);
            const clipPage = pageUrl(output, 0, 1);
            const closing = page.waitForLoad((url) => url === pageUrl(output, 1, 1), 10_000, 'the move on')
                .then(() => Date.now());
            closing.catch(() => {});
            await page.goto(clipPage);
            const opened = Date.now();
            // Told by the page itself; what shows is read once it has said so.
            await page.waitForState((s) => s.url === clipPage && s.clip === 'note', 8000, 'the note');
            const shown = await page.evaluate(() => ({
                player: document.querySelector('.slide > video').getBoundingClientRect().height,
                note: document.querySelector('.note').getBoundingClientRect().height,
            }));
            assert.equal(shown.player, 0, 'the broken player is hidden');
            assert.ok(shown.note > 0, 'the note shows');
            const stayedMs = (await closing) - opened;
            assert.ok(stayedMs >= 900, `the note stays the picture time (${stayedMs} ms)`);
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
}, { only: ['chromium'] });
