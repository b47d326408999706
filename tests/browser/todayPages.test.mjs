// Today's pages as people watch them, in real time where time is the point: the keys, a
// swipe, the pause (its control, its mark, the screen let go), Back and full screen, and a
// show of copies moved elsewhere or served by a web server (todayClips has the clips' sound
// and notes). The pages say what they do on their html element (data-show, data-clip,
// data-wake), which the tab's observer hears of as it changes (BrowserPage.onState), so
// nothing is run in the page while it moves on or plays; the moves are the browser's own page
// loads. A picture stays one second.
import assert from 'node:assert/strict';
import { renameSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { pathToFileURL } from 'node:url';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { jpeg, png } from './lib/images.mjs';
import { serveFolder } from './lib/server.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { watchToTheEnd } from './lib/walk.mjs';

inEachBrowser((session) => {
    test('keys move through the show, Space pauses it, Back returns and stays', async () => {
        const temp = tempFolder('keys');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, ['a.png', 'b.png', 'c.png', 'd.png'].map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--auto-move', '1', '--no-transition']);
            const at = (k) => pageUrl(output, k, 1);
            const key = async (name, expected) => {
                const loaded = page.waitForLoad((url) => url === at(expected), 5000, `${name} to page ${expected}`);
                await page.pressKey(name);
                await loaded;
            };
            await page.goto(at(0));
            await key('ArrowRight', 1);
            await key('ArrowLeft', 0);
            await key('PageDown', 1);
            await key('PageUp', 0);
            await key('End', 4);
            await key('Home', 0);

            // Moving on by itself, it holds the screen on. Tab shows the pause control, and
            // reaches it after the picture's link.
            await page.waitForState((s) => s.url === at(0) && s.show === 'moving' && s.wake === 'on',
                1000, 'the first page moving on with the screen held');
            await page.pressKey('Tab');
            await page.pressKey('Tab');
            assert.deepEqual(await page.evaluate(() => {
                const control = document.querySelector('#ui button');
                return [document.activeElement === control, getComputedStyle(control.parentNode).opacity,
                    control.textContent];
            }), [true, '1', 'Pause']);

            // Paused: no move within twice the time, the mark shows, the screen is let go.
            await page.pressKey(' ');
            await page.waitForState((s) => s.url === at(0) && s.show === 'paused' && s.wake === 'off',
                1000, 'the pause');
            const paused = await page.during(2200);
            assert.deepEqual(paused.loads, [], 'no move while paused');
            assert.deepEqual(paused.states.filter((s) => s.url !== at(0) || s.show !== 'paused'), [],
                'nothing but the pause reported');
            assert.ok(await page.evaluate(() =>
                document.getElementById('mark').getBoundingClientRect().width > 0), 'the mark shows');
            const resumed = page.waitForLoad((url) => url === at(1), 4000, 'the move after P');
            await page.pressKey('p');
            await page.waitForState((s) => s.url === at(0) && s.show === 'moving' && s.wake === 'on',
                1000, 'the show moving again');
            await resumed;

            // It moved on by itself; the browser's Back returns to the page before and stays.
            // A browser may show that page from its back-forward cache, without a load event,
            // and Firefox's BiDi then tells nothing of it (the page's realm is gone for the
            // protocol and its messages with it): there the page is read once, after the time
            // in which it would have moved on.
            // Watched from the moment Back has landed: the page left behind may still report
            // its leaving (the screen let go) on a loaded machine.
            await page.waitForState((s) => s.url === at(2) && s.event === 'shown', 4000,
                'the next automatic move');
            await page.back();
            if (session.label !== 'firefox') {
                await page.waitForState((s) => s.url === at(1) && s.show === 'paused', 2000, 'Back');
            }
            // Any page but the one gone back to would be a move (that one's own load may come
            // after the address changed).
            const seen = await page.during(2200);
            assert.deepEqual(seen.loads.filter((url) => url !== at(1)), [], 'the slide gone back to stays');
            assert.deepEqual(seen.states.filter((s) => s.url !== at(1)), [], 'no other page reported');
            assert.deepEqual(await page.evaluate(() => [location.href, document.documentElement.dataset.show,
                document.documentElement.dataset.wake]), [at(1), 'paused', 'off']);
            // Until the person moves on: the next slide is a fresh visit, which moves on again.
            await key('ArrowRight', 2);
            await page.waitForState((s) => s.url === at(2) && s.show === 'moving' && s.wake === 'on', 2000,
                'the slide after, moving on by itself');
            await page.waitForLoad((url) => url === at(3), 4000, 'its automatic move');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a swipe moves to the next and the previous slide on a touch screen', async () => {
        const temp = tempFolder('swipe');
        const { page, incidents } = await watchedPage(session.browser,
            { width: 390, height: 844, mobile: true, scale: 3 });
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, ['a.png', 'b.png'].map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition']);
            // A page before the show, where a swipe that the browser also took for Back would
            // lead.
            const before = path.join(temp.folder, 'before.html');
            writeFileSync(before, '<!DOCTYPE html><title>before</title>');
            await page.goto(pathToFileURL(before).href);
            await page.goto(pageUrl(output, 0, 1));
            // Each swipe: from, to, and the page it leads to (a mostly upright one leads nowhere,
            // and so does a swipe right on the first slide).
            // A swipe that the browser takes away before it ends (only Chromium's protocol
            // can cancel a touch) leads nowhere either.
            const cancelled = session.label === 'chromium' ?
                [[{ x: 300, y: 400 }, { x: 60, y: 410 }, null, 'a swipe left cancelled', true]] : [];
            const swipes = [
                [{ x: 60, y: 400 }, { x: 300, y: 390 }, null, 'a swipe right on the first slide'],
                ...cancelled,
                [{ x: 300, y: 400 }, { x: 60, y: 410 }, 1, 'a swipe left'],
                [{ x: 200, y: 200 }, { x: 140, y: 600 }, null, 'a swipe down'],
                [{ x: 60, y: 400 }, { x: 300, y: 390 }, 0, 'a swipe right'],
            ];
            for (const [from, to, leadsTo, what, cancel] of swipes) {
                if (leadsTo === null) {
                    const moved = page.during(1000);
                    await page.swipe(from, to, { cancel });
                    assert.deepEqual((await moved).loads, [], `${what} stays`);
                    continue;
                }
                const loaded = page.waitForLoad((url) => url === pageUrl(output, leadsTo, 1), 5000, what);
                await page.swipe(from, to);
                await loaded;
            }
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('F toggles full screen, Escape leaves it, and Escape outside it pauses', async () => {
        const temp = tempFolder('full');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a.png', png(40, 30)]]);
            buildSlideshow(source, output, ['--auto-move', '30', '--no-transition']);
            await page.goto(pageUrl(output, 0, 1));
            // Each key, and what the page then says: in full screen, and the show's state.
            const steps = [
                ['f', true, 'moving'],
                ['Escape', false, 'moving'],
                ['f', true, 'moving'],
                ['f', false, 'moving'],
                ['Escape', false, 'paused'],
            ];
            for (const [k, [key, fullscreen, show]] of steps.entries()) {
                await page.pressKey(key);
                const told = await page.waitForState((s) => s.fullscreen === fullscreen && s.show === show,
                    5000, `step ${k}: ${key} to full screen ${fullscreen}, ${show}`);
                // The state that changes is told at once; the one that stays is still so a while on.
                const settled = await page.during(300);
                assert.deepEqual(settled.states.filter((s) => s.fullscreen !== fullscreen || s.show !== show),
                    [], `step ${k}: nothing else after ${key}`);
                assert.equal(told.wake, show === 'moving' ? 'on' : 'off', `step ${k}: the screen`);
            }
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // The pause control shows while the pointer moves and for three seconds after, on a show
    // that moves on by itself; a show that stays has nothing to pause and shows none.
    const pointerCases = [
        { what: 'a show that moves on', args: ['--auto-move', '30'], control: [true, 'Pause'] },
        { what: 'a show that stays', args: ['--no-auto-move'], control: [false, 'Pause'] },
    ];
    for (const c of pointerCases) {
        test(`moving the pointer over ${c.what} shows its pause control for a while`, async () => {
            const temp = tempFolder('pointer');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                writeTree(source, [['a.png', png(40, 30)]]);
                buildSlideshow(source, output, [...c.args, '--no-transition']);
                await page.goto(pageUrl(output, 0, 1));
                const control = () => page.evaluate(() => {
                    const button = document.querySelector('#ui button');
                    return [button.getBoundingClientRect().width > 0 &&
                        getComputedStyle(button.parentNode).opacity === '1', button.textContent];
                });
                assert.deepEqual(await control(), [false, c.control[1]], 'no control before');
                const moved = Date.now();
                await page.mouseMove(100, 100);
                await page.waitForState((s) => /\bui\b/.test(s.class ?? ''), 2000, 'the pointer seen');
                assert.deepEqual(await control(), c.control, 'the control as the pointer moves');
                const hidden = await page.waitForState((s) => !/\bui\b/.test(s.class ?? ''), 6000,
                    'the control hidden again');
                assert.ok(hidden.at - moved >= 2900, `shown ${hidden.at - moved} ms`);
                assert.deepEqual(await control(), [false, c.control[1]], 'no control after');
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }

    test('a show of copies works moved elsewhere and served by a web server', async () => {
        const temp = tempFolder('moved');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a #1.png', png(40, 30)], ['b & c.jpg', jpeg(42, 30)], ['d.png', png(44, 30)],
                ['e %20 clip.mp4', clip('.mp4', 1)]]);
            buildSlideshow(source, output, ['--copy', '--modern-formats', '--auto-move', '1', '--no-transition']);
            rmSync(source, { recursive: true });
            // Somewhere else, as on a stick.
            const stick = path.join(temp.folder, 'stick');
            renameSync(output, stick);
            // Every page in order to the closing page, each picture shown by the time its
            // page was and the clip played (as the observer heard it from the pages).
            const checkEveryPage = async (first, pageOf) => {
                const slides = [0, 1, 2].map(pageOf);
                const shown = [];
                const clipStates = new Set();
                const stop = page.onState((s) => {
                    if (s.event === 'shown' && slides.includes(s.url)) {
                        shown.push([s.url, s.images]);
                    } else if (s.url === pageOf(3) && s.clip) {
                        clipStates.add(s.clip);
                    }
                });
                try {
                    const loads = await watchToTheEnd(page, first, 5);
                    assert.deepEqual(loads, [0, 1, 2, 3, 4].map(pageOf));
                } finally {
                    stop();
                }
                assert.deepEqual(shown, slides.map((url) => [url, 1]), 'each page shows its picture');
                assert.deepEqual([...clipStates], ['muted'], 'the clip plays (muted, unattended)');
            };
            await checkEveryPage(pageUrl(stick, 0, 1), (k) => pageUrl(stick, k, 1));
            const server = await serveFolder(stick);
            try {
                await checkEveryPage(`${server.address}show0.html`, (k) => `${server.address}show${k}.html`);
            } finally {
                await server.stop();
            }
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
