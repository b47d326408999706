// Today's pages as people watch them, in real time where time is the point: the keys, the
// pause (its control, its mark, the screen let go), Back and full screen, the sound offered for
// a clip started muted, and a show of copies moved elsewhere or served by a web server. The pages say what they do on their html
// element (data-show, data-clip), which the tests read once where it matters, and the moves are
// seen as the browser's own page loads. A picture stays one second.
import assert from 'node:assert/strict';
import { readFileSync, renameSync, rmSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { jpeg, png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { watchToTheEnd } from './lib/walk.mjs';

// A static web server of `folder` on 127.0.0.1; resolves with its address and a stop function.
function serve(folder) {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.png': 'image/png',
        '.jpg': 'image/jpeg' };
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
        try {
            const bytes = readFileSync(path.join(folder, name));
            response.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream' });
            response.end(bytes);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            address: `http://127.0.0.1:${server.address().port}/`,
            stop: () => new Promise((done) => server.close(done)),
        }));
    });
}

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
            assert.equal(await page.evaluate(() => document.documentElement.dataset.wake), 'on');
            await page.pressKey('Tab');
            await page.pressKey('Tab');
            assert.deepEqual(await page.evaluate(() => {
                const control = document.querySelector('#ui button');
                return [document.activeElement === control, getComputedStyle(control.parentNode).opacity,
                    control.textContent];
            }), [true, '1', 'Pause']);

            // Paused: no move within twice the time, the mark shows, the screen is let go.
            await page.pressKey(' ');
            const moved = [];
            const stopWatching = page.onLoad((url) => moved.push(url));
            await new Promise((resolve) => setTimeout(resolve, 2200));
            stopWatching();
            assert.deepEqual(moved, [], 'no move while paused');
            assert.deepEqual(await page.evaluate(() => [document.documentElement.dataset.show,
                document.getElementById('mark').getBoundingClientRect().width > 0,
                document.documentElement.dataset.wake]), ['paused', true, 'off']);
            const resumed = page.waitForLoad((url) => url === at(1), 4000, 'the move after P');
            await page.pressKey('p');
            await resumed;

            // It moved on by itself; Back returns to the page before and stays.
            await page.waitForLoad((url) => url === at(2), 4000, 'the next automatic move');
            // A browser may show the page from its back-forward cache, without a load event.
            await page.evaluate(() => history.back());
            // Any page but the one gone back to would be a move (that one's own load may come
            // after the address changed).
            const after = [];
            const stop = page.onLoad((url) => url !== at(1) && after.push(url));
            await page.waitFor((address) => location.href === address &&
                document.readyState === 'complete', at(1), 4000, 'Back');
            await new Promise((resolve) => setTimeout(resolve, 2200));
            stop();
            assert.deepEqual(after, [], 'the slide gone back to stays');
            assert.deepEqual(await page.evaluate(() => [location.href,
                document.documentElement.dataset.show]), [at(1), 'paused']);
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('F toggles full screen', async () => {
        const temp = tempFolder('full');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a.png', png(40, 30)]]);
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition']);
            await page.goto(pageUrl(output, 0, 1));
            await page.pressKey('f');
            await page.waitFor(() => document.fullscreenElement !== null, undefined, 5000, 'full screen');
            await page.pressKey('f');
            await page.waitFor(() => document.fullscreenElement === null, undefined, 5000, 'no full screen');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a clip the browser starts muted offers its sound, which a click turns on', async () => {
        const temp = tempFolder('sound');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['clip.mp4', clip('.mp4', 3)]]);
            buildSlideshow(source, output, ['--modern-formats', '--no-transition']);
            await page.goto(pageUrl(output, 0, 1));
            const state = await page.waitFor(() => document.documentElement.dataset.clip,
                undefined, 8000, 'the clip to start');
            if (state === 'playing') {
                return; // a browser that lets sound start by itself has nothing to offer
            }
            assert.equal(state, 'muted');
            const label = await page.evaluate(() => document.getElementById('sound')?.textContent);
            assert.equal(label, 'Sound is off \u2014 click for sound');
            await page.click('#sound');
            assert.deepEqual(await page.waitFor(() => {
                const video = document.querySelector('.slide > video');
                return document.documentElement.dataset.clip === 'playing' &&
                    [video.muted, document.getElementById('sound').hidden];
            }, undefined, 5000, 'the sound on'), [false, true]);
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a show of copies works moved elsewhere and served by a web server', async () => {
        const temp = tempFolder('moved');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a #1.png', png(40, 30)], ['b & c.jpg', jpeg(42, 30)], ['d.png', png(44, 30)]]);
            buildSlideshow(source, output, ['--copy', '--auto-move', '1', '--no-transition']);
            rmSync(source, { recursive: true });
            // Somewhere else, as on a stick.
            const stick = path.join(temp.folder, 'stick');
            renameSync(output, stick);
            const checkEveryPicture = async (first, pageOf) => {
                const loads = await watchToTheEnd(page, first, 4);
                assert.deepEqual(loads, [0, 1, 2, 3].map(pageOf));
            };
            await checkEveryPicture(pageUrl(stick, 0, 1), (k) => pageUrl(stick, k, 1));
            const server = await serve(stick);
            try {
                await checkEveryPicture(`${server.address}show0.html`, (k) => `${server.address}show${k}.html`);
                // Each picture shown, read once on the page the walk ended before.
                for (let k = 0; k < 3; k++) {
                    await page.goto(`${server.address}show${k}.html`);
                    assert.ok(await page.evaluate(() => {
                        const img = document.querySelector('.slide > img');
                        return img.complete && img.naturalWidth > 0;
                    }), `served page ${k} shows its picture`);
                }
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
