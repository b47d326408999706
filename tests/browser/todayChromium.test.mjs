// Today's pages in what only Chromium's protocol offers the tests: scripts switched off (the
// pictures still move on to the closing page, and each is still the next page's link); and
// the hold over a move (a cross-document view transition, which only Chromium has).
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { png } from './lib/images.mjs';
import { serveFolder } from './lib/server.mjs';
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

    // Over a move the pages hold the old one on the screen until the new page's picture is
    // decoded. Here the hold written in the pages is lengthened to a minute, so that only the
    // script can end it within the test, and the show is served with the second picture's
    // second half held back (once the first page, which fetches it ahead, has loaded), so that
    // the hold lasts as long as the test needs.
    const holds = [
        { what: 'ends once the picture has come', click: false },
        { what: 'lets a click on the picture move on', click: true },
    ];
    for (const c of holds) {
        test(`the hold into a picture still on its way ${c.what}`, async () => {
            const temp = tempFolder('hold');
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const { page, incidents } = await watchedPage(session.browser);
            let holding = false;
            const held = [];
            let fetchedAhead;
            const aheadServed = new Promise((resolve) => { fetchedAhead = resolve; });
            const server = await serveFolder(output, {
                headers: { 'cache-control': 'no-store' },
                // While the test holds it, the next picture's second half waits for the test.
                respond: (name, bytes, response, head) => {
                    if (name === 'b.png' && !holding) {
                        response.on('finish', fetchedAhead);
                    }
                    if (name !== 'b.png' || !holding) {
                        return false;
                    }
                    const half = bytes.length >> 1;
                    response.writeHead(200, head);
                    response.write(bytes.subarray(0, half));
                    held.push(() => response.end(bytes.subarray(half)));
                    return true;
                },
            });
            try {
                writeTree(source, ['a.png', 'b.png', 'c.png'].map((n, k) => [n, png(40 + k, 30)]));
                buildSlideshow(source, output, ['--copy', '--no-auto-move', '--no-transition']);
                for (const k of [1, 2, 3]) {
                    const file = path.join(output, `show${k}.html`);
                    const text = readFileSync(file, 'latin1');
                    assert.ok(text.includes('animation:hold .4s'), `show${k}.html holds the move`);
                    writeFileSync(file, text.replace('animation:hold .4s', 'animation:hold 60s'),
                        'latin1');
                }
                const at = (k) => `${server.address}show${k}.html`;
                await page.goto(at(0));
                // The first page has fetched the next picture ahead, whole, and its script runs.
                await aheadServed;
                await page.waitForState((s) => s.url === at(0) && s.show === 'still', 10_000,
                    'the first page');
                holding = true;
                await page.mouseClick(400, 300);
                // Held, with the page's script running (a busy machine may show the page
                // before its deferred script has run, and a click then has nothing to take it;
                // early on, the held page may not even have its root element yet).
                await page.waitFor((url) => location.href === url && !!document.activeViewTransition &&
                    !!document.documentElement?.hasAttribute('data-show'),
                    at(1), 10_000, 'the move into the late picture held');
                if (c.click) {
                    const next = page.waitForLoad((url) => url === at(2), 10_000, 'the page after');
                    await page.mouseClick(400, 300);
                    await next;
                } else {
                    // Still held once the held page has been parsed and its script has run:
                    // nothing but the picture ends it.
                    await page.waitForState((s) => s.url === at(1) && s.event === 'ready', 10_000,
                        'the held page parsed');
                    assert.equal(await page.evaluate(() => !!document.activeViewTransition), true,
                        'the hold ended before the picture came');
                    held.forEach((end) => end());
                    await page.waitFor(() => !document.activeViewTransition &&
                        document.querySelector('.slide > img').complete, null, 10_000,
                        'the hold over once the picture came');
                }
                assert.deepEqual(incidents, []);
            } finally {
                await server.stop();
                await page.close();
                temp.remove();
            }
        });
    }

    // A transition cut short rejects promises that no page can reach, now and then (Chromium
    // says "Page already revealed"); the script keeps those out of the page's errors, and only
    // those.
    test('a view transition cut short is no page error, and any other rejection still is', async () => {
        const temp = tempFolder('rejected');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a.png', png(40, 30)]]);
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition']);
            await page.goto(pageUrl(output, 0, 1));
            await page.evaluate(() => {
                Promise.reject(new DOMException(
                    'Transition was aborted because of invalid state. Page already revealed',
                    'InvalidStateError'));
                Promise.reject(new DOMException('Transition was skipped', 'AbortError'));
                Promise.reject(new DOMException('The operation was aborted.', 'AbortError'));
                Promise.reject(new TypeError('a fault of the page'));
            });
            // The reports trail the evaluation; then a moment for any that would follow.
            for (let waited = 0; incidents.length < 2 && waited < 5000; waited += 50) {
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            await new Promise((resolve) => setTimeout(resolve, 300));
            assert.deepEqual(incidents, ['page error: AbortError: The operation was aborted.',
                'page error: TypeError: a fault of the page']);
        } finally {
            await page.close();
            temp.remove();
        }
    });
}, { only: ['chromium'] });
