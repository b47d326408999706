// The one-document player: where the show's list lies beside the pages, the page opened plays
// the whole show in one document. Watched by what the page reports of itself: its address, its
// title (which slide shows), full screen, the clip's sound; and every document that loads.
import assert from 'node:assert/strict';
import path from 'node:path';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { test } from './lib/subtest.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

const titleOf = (k, n, name) => `Slide ${k} of ${n} - ${name}`;
// The smallest GIF: one pixel.
const GIF = Buffer.from('R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==', 'base64');

inEachBrowser((session) => {
    test('full screen lasts through three moves the show makes by itself, in one document', async () => {
        const temp = tempFolder('player-full');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const names = ['a.png', 'b.png', 'c.png', 'd.png'];
            writeTree(source, names.map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--auto-move', '1', '--no-transition'], { list: true });
            const loads = [];
            page.onLoad((url) => loads.push(url));
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => s.show === 'moving' && /\bplayer\b/.test(s.class ?? ''),
                10_000, 'the player running');
            await page.pressKey('f');
            await page.waitForState((s) => s.fullscreen, 5000, 'full screen');
            const last = await page.waitForState((s) => s.title === titleOf(4, 4, 'd.png') &&
                s.picture === 'shown', 20_000, 'the fourth slide shown');
            assert.equal(last.fullscreen, true, 'still in full screen');
            assert.deepEqual(loads, [pageUrl(output, 0, 1)], 'one document');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // The fade is long enough to be seen under way: the slide before stays whole beneath the
    // new one while it fades in, so no frame shows the bare background. The counter and the
    // progress line show with the controls, the line over the picture's time.
    test('the cross-fade from the slide before, the counter and the progress line', async () => {
        const temp = tempFolder('player-fade');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const names = ['a.png', 'b.png', 'c.png'];
            writeTree(source, names.map((n, k) => [n, png(40, 30, [200 * (k === 0), 200 * (k === 1), 200])]));
            buildSlideshow(source, output, ['--auto-move', '40', '--transition', '30', '--bgcolor', 'FFFF00',
                '--overview'], { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? '') && s.show === 'moving' &&
                s.picture === 'shown', 10_000, 'the player');
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(2, 3, 'b.png'), 10_000, 'slide 2');
            const fading = await page.evaluate(() => [...document.querySelectorAll('main')].map((m) => ({
                picture: m.querySelector('img')?.getAttribute('src'),
                opacity: Number(getComputedStyle(m).opacity),
                animation: getComputedStyle(m).animationName,
                background: getComputedStyle(m).backgroundColor,
            })));
            assert.equal(fading.length, 2, `the slide before beneath the new one: ${JSON.stringify(fading)}`);
            const [before, after] = fading;
            assert.ok(before.picture.endsWith('a.png') && before.opacity === 1 && before.animation === 'none',
                `the slide before, whole: ${JSON.stringify(before)}`);
            assert.ok(after.picture.endsWith('b.png') && after.animation === 'fade' && after.opacity < 1,
                `the new slide fading in: ${JSON.stringify(after)}`);
            assert.equal(before.background, 'rgb(255, 255, 0)', 'each slide on the page colour');
            // Hidden until the controls show, then "2 / 3" and the picture's 40 s running.
            // With `want`, only once the counter's opacity is that.
            const bar = (want) => {
                const count = document.getElementById('count');
                const line = getComputedStyle(document.getElementById('progress'));
                const seen = {
                    count: count.textContent, shown: getComputedStyle(count).opacity,
                    line: line.opacity, animation: line.animationName, duration: line.animationDuration,
                };
                return !want || seen.shown === want ? seen : null;
            };
            assert.deepEqual(await page.evaluate(bar),
                { count: '2 / 3', shown: '0', line: '0', animation: 'progress', duration: '40s' });
            await page.pressKey('Tab');
            assert.deepEqual(await page.waitFor(bar, '1', 5000, 'the counter shown with the controls'),
                { count: '2 / 3', shown: '1', line: '1', animation: 'progress', duration: '40s' });
            // With the controls, the way to the overview page that holds this slide.
            assert.equal(await page.evaluate(() => document.getElementById('overview').href),
                pageUrl(output, 0, 1).replace(/show0\.html$/, 'index.html'));
            // Paused, the line stops; a move on while the fade is under way lets the oldest go.
            await page.pressKey('p');
            await page.waitForState((s) => s.show === 'paused', 5000, 'paused');
            assert.equal((await page.evaluate(bar)).animation, 'none', 'no progress while paused');
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(3, 3, 'c.png'), 10_000, 'slide 3');
            // The slide still fading in when the move came is made whole beneath the next.
            const left = await page.evaluate(() => [...document.querySelectorAll('main')]
                .map((m) => [m.querySelector('img').getAttribute('src'), Number(getComputedStyle(m).opacity)]));
            assert.equal(left.length, 2, JSON.stringify(left));
            assert.ok(left[0][0].endsWith('b.png') && left[0][1] === 1 && left[1][0].endsWith('c.png') &&
                left[1][1] < 1, JSON.stringify(left));
            assert.equal((await page.evaluate(bar)).count, '3 / 3');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a reload lands on the slide shown', async () => {
        const temp = tempFolder('player-reload');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const names = ['a.png', 'b.png', 'c.png', 'd.png'];
            writeTree(source, names.map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition'], { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? ''), 10_000, 'the player');
            for (const k of [2, 3]) {
                await page.pressKey('ArrowRight');
                await page.waitForState((s) => s.title === titleOf(k, 4, names[k - 1]) && s.picture === 'shown',
                    10_000, `slide ${k}`);
            }
            const shown = page.state.url;
            // Opened as files, Firefox takes the slide's own page name, Chromium a fragment.
            assert.ok(shown === pageUrl(output, 2, 1) || shown === `${pageUrl(output, 0, 1)}#s=2`, shown);
            // Opened anew from elsewhere, as a bookmark is: only what the new document reports
            // counts.
            await page.goto('about:blank');
            const since = Date.now();
            await page.goto(shown);
            await page.waitForState((s) => s.at >= since && s.url === shown && s.picture === 'shown' &&
                /\bplayer\b/.test(s.class ?? '') && s.title === titleOf(3, 4, 'c.png'), 10_000,
                'the third slide again');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test("the sound a person's click allows stays on for every later clip", async () => {
        const temp = tempFolder('player-sound');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a.png', png(40, 30)], ['b.mp4', clip('.mp4', 1)],
                ['c.mp4', clip('.mp4', 1)], ['d.mp4', clip('.mp4', 1)]]);
            buildSlideshow(source, output, ['--modern-formats', '--no-auto-move', '--no-transition'], { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? ''), 10_000, 'the player');
            const clips = [];
            page.onState((s) => s.clip && clips.push([s.title, s.clip]));
            await page.click('.slide > img');
            const third = await page.waitForState((s) => s.title === titleOf(4, 4, 'd.mp4') &&
                (s.clip === 'playing' || s.clip === 'muted'), 20_000, 'the third clip playing');
            assert.equal(third.clip, 'playing', `the third clip's sound (${JSON.stringify(clips)})`);
            assert.equal(await page.evaluate(() => document.querySelector('video').muted), false,
                'the player unmuted');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // Hostile names reach the player through the list, a script: each must stay text, in the
    // title, the picture's address and alternative text, and add no script, attribute or
    // element to the document.
    const hostile = ['x" onerror="alert(1).png', '<script>alert(2)<\\script>.png',
        'a\u2028b\u2029c.png', 'q\\"); alert(3); ("\'.png', '&quot; onload=&quot;alert(4).png',
        '%22%3E #?.png', 'caf\u00e9 \u4e2d\ud83d\ude00.png'];
    test('hostile names stay text in the player', async () => {
        const temp = tempFolder('player-hostile');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, hostile.map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--copy', '--no-auto-move', '--no-transition', '--filename'],
                { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? ''), 10_000, 'the player');
            const order = [...hostile].sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
            const seen = [];
            for (let k = 0; k < order.length; k++) {
                if (k > 0) {
                    await page.pressKey('ArrowRight');
                }
                const told = await page.waitForState((s) => s.title.startsWith(`Slide ${k + 1} of `) &&
                    s.picture === 'shown', 10_000, `slide ${k + 1}`);
                seen.push(told.title.replace(/^Slide \d+ of \d+ - /, ''));
                const shown = await page.evaluate(() => {
                    const main = [...document.querySelectorAll('main')].pop();
                    const img = main.querySelector('img');
                    return {
                        src: decodeURIComponent(new URL(img.src).pathname.split('/').pop()),
                        alt: img.alt,
                        caption: main.querySelector('.name').textContent,
                        scripts: [...document.scripts].map((e) => e.getAttribute('src')),
                        elements: [...new Set([...document.querySelectorAll('*')].map((e) => e.localName))].sort(),
                        handlers: [...document.querySelectorAll('*')].flatMap((e) => e.getAttributeNames())
                            .filter((n) => n.startsWith('on')),
                    };
                });
                assert.equal(shown.src, told.title.replace(/^Slide \d+ of \d+ - /, ''), `slide ${k + 1}: the file`);
                assert.equal(shown.alt, shown.src, `slide ${k + 1}: the alternative text`);
                assert.equal(shown.caption, shown.src, `slide ${k + 1}: the caption`);
                assert.deepEqual(shown.handlers, [], `slide ${k + 1}: no handler`);
                assert.ok(shown.scripts.every((src) => /^(slideshow|slides[0-9]+)\.js$/.test(src)),
                    `slide ${k + 1}: its scripts ${shown.scripts}`);
                assert.ok(shown.elements.every((e) => ['a', 'body', 'button', 'div', 'head', 'html', 'img',
                    'link', 'main', 'meta', 'noscript', 'p', 'script', 'span', 'style', 'title'].includes(e)),
                `slide ${k + 1}: its elements ${shown.elements}`);
            }
            assert.deepEqual([...seen].sort(), [...hostile].sort(), 'every name shown as itself');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // Back within the show goes to the slide before and pauses, and so does the left arrow.
    test('Back and the left arrow go to the slide before', async () => {
        const temp = tempFolder('player-back');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const names = ['a.png', 'b.png', 'c.png'];
            writeTree(source, names.map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--auto-move', '30', '--no-transition'], { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? '') && s.show === 'moving',
                10_000, 'the player');
            for (const k of [2, 3]) {
                await page.pressKey('ArrowRight');
                await page.waitForState((s) => s.title === titleOf(k, 3, names[k - 1]), 10_000, `slide ${k}`);
            }
            await page.back();
            await page.waitForState((s) => s.title === titleOf(2, 3, 'b.png') && s.show === 'paused',
                10_000, 'Back: the slide before, paused');
            await page.pressKey('ArrowLeft');
            await page.waitForState((s) => s.title === titleOf(1, 3, 'a.png'), 10_000, 'the left arrow');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // A double click zooms a picture to its own pixels around the point clicked, "+" and "-"
    // step, and a single click while zoomed only looks; fitted again, a click moves on.
    test('zoom into a picture at its own pixels', async () => {
        const temp = tempFolder('player-zoom');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['a.png', png(1600, 1000)], ['b.png', png(40, 30)]]);
            buildSlideshow(source, output, ['--auto-move', '30', '--no-transition'], { list: true });
            await page.goto(pageUrl(output, 0, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? '') && s.show === 'moving' &&
                s.picture === 'shown', 10_000, 'the player');
            // A click and a double click's second, as the browser sends them, on the picture's
            // point at three quarters of its width.
            const clickAt = (details) => {
                const img = document.querySelector('.slide > img');
                const box = img.getBoundingClientRect();
                for (const detail of details) {
                    img.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, detail,
                        clientX: box.left + box.width * 0.75, clientY: box.top + box.height / 2 }));
                }
            };
            const zoomed = () => {
                const img = document.querySelector('.slide > img');
                const slide = img.parentNode;
                return {
                    zoom: document.documentElement.getAttribute('data-zoom'),
                    width: Math.round(img.getBoundingClientRect().width),
                    // The picture's point in the middle of the slide, as a part of its width.
                    middle: Math.round((slide.scrollLeft + slide.clientWidth / 2) / img.getBoundingClientRect().width * 100),
                };
            };
            await page.evaluate(clickAt, [1, 2]);
            assert.deepEqual(await page.evaluate(zoomed), { zoom: '1', width: 1600, middle: 75 });
            await page.waitForState((s) => s.show === 'paused', 5000, 'zoomed, paused');
            await page.pressKey('+');
            assert.deepEqual(await page.evaluate(zoomed), { zoom: '2', width: 3200, middle: 75 });
            await page.evaluate(clickAt, [1]);
            await page.pressKey('-');
            await page.pressKey('-');
            // Fitted again: the picture's box the slide's width, nothing scrolled.
            assert.deepEqual(await page.evaluate(zoomed), { zoom: 'fit', width: 800, middle: 50 });
            assert.equal(page.state.title, titleOf(1, 2, 'a.png'), 'a click while zoomed stays');
            await page.evaluate(clickAt, [1]);
            await page.waitForState((s) => s.title === titleOf(2, 2, 'b.png'), 10_000, 'fitted, a click moves on');
            assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-zoom')), null);
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // The list comes in pieces of a thousand slides: a page loads the piece that holds it, and
    // the next piece only when the next slide is in it.
    test('the list loads one piece at a time', async () => {
        const temp = tempFolder('player-pieces');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const count = 2002;
            writeTree(source, Array.from({ length: count }, (_, k) =>
                [`p${String(k).padStart(4, '0')}.gif`, GIF]));
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition'], { list: true });
            // The pieces the player has loaded, each by a script element of its own.
            const pieces = () => [...document.scripts].map((e) => e.getAttribute('src'))
                .filter((n) => /^slides[0-9]+\.js$/.test(n)).sort();
            await page.goto(pageUrl(output, 1998, 4));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? ''), 10_000, 'the player');
            assert.deepEqual(await page.evaluate(pieces), ['slides1.js']);
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(2000, count, 'p1999.gif'), 10_000, 'slide 2000');
            // Slide 2001 comes next, in the third piece.
            await page.waitFor((name) => !!document.querySelector(`script[src="${name}"]`), 'slides2.js',
                10_000, 'the third piece');
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(2001, count, 'p2000.gif'), 10_000, 'slide 2001');
            assert.deepEqual(await page.evaluate(pieces), ['slides1.js', 'slides2.js']);
            // Back from a piece's first slide goes into the piece before, loaded only then.
            await page.goto(pageUrl(output, 1000, 4));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? '') && s.title === titleOf(1001, count,
                'p1000.gif'), 10_000, 'the player at slide 1001');
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(1002, count, 'p1001.gif'), 10_000, 'slide 1002');
            await page.pressKey('ArrowLeft');
            await page.waitForState((s) => s.title === titleOf(1001, count, 'p1000.gif'), 10_000, 'slide 1001');
            await page.back();
            await page.waitForState((s) => s.title === titleOf(1000, count, 'p0999.gif'), 10_000,
                'Back: slide 1000, in the first piece');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // Set while watching: L loops at the end (off, the closing page is the end), S shuffles,
    // ? shows the keys and Escape closes them.
    test('loop, shuffle and the keys while watching', async () => {
        const temp = tempFolder('player-loop');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const names = ['a.png', 'b.png', 'c.png'];
            writeTree(source, names.map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--no-auto-move', '--no-transition'], { list: true });
            await page.goto(pageUrl(output, 2, 1));
            await page.waitForState((s) => /\bplayer\b/.test(s.class ?? ''), 10_000, 'the player');
            await page.pressKey('l');
            await page.pressKey('ArrowRight');
            await page.waitForState((s) => s.title === titleOf(1, 3, 'a.png'), 10_000,
                'with loop, the first slide after the last');
            // A show that waits for a person has no pause control, and still shows its counter.
            await page.pressKey('Tab');
            assert.equal(await page.waitFor(() => {
                const count = document.getElementById('count');
                return count.checkVisibility({ opacityProperty: true }) && count.textContent;
            }, null, 5000, 'the counter shown'), '1 / 3');
            assert.equal(await page.evaluate(() => !!document.getElementById('overview')), false,
                'no way to an overview the show does not have');
            await page.pressKey('l');
            await page.pressKey('s');
            const before = page.state.title;
            await page.pressKey('ArrowRight');
            const shuffled = await page.waitForState((s) => s.title !== before && s.picture === 'shown',
                10_000, 'another slide in shuffle');
            assert.match(shuffled.title, /^Slide [23] of 3 - [bc]\.png$/);
            await page.pressKey('ArrowLeft');
            await page.waitForState((s) => s.title === before, 10_000, 'back to the slide shown before');
            await page.pressKey('?');
            assert.match(await page.waitFor(() => document.getElementById('help')?.textContent, null, 5000,
                'the keys'), /these keys/);
            await page.pressKey('Escape');
            await page.waitFor(() => !document.getElementById('help'), null, 5000, 'the keys closed');
            // With loop off again, the end of the show is the closing page.
            await page.pressKey('s');
            await page.pressKey('End');
            await page.waitForLoad((url) => url === pageUrl(output, 3, 1), 10_000, 'the closing page');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
