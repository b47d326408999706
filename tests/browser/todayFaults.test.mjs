// What today's pages do when a person or a file does the unexpected: a click on a playing clip
// is the show's pause (and a second its play), a picture or clip that is not there says so in
// a note and the show goes on, a phone's tap shows the pause control (and a tap where it
// stood hidden only shows it), and a clip's page leads on without scripts. Watched by what the
// pages report of themselves; a note's text is read once the page has said it shows.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { serveFolder } from './lib/server.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

// The note shown on the page, as text, and its links as [text, address].
const readNote = () => {
    const note = [...document.querySelectorAll('.note')].find((n) => !n.hidden);
    return note && { text: note.textContent, links: [...note.querySelectorAll('a')].map((a) => [a.textContent, a.href]) };
};

inEachBrowser((session) => {
    // Firefox's player pauses and plays at a click on the clip. Headless Chromium's takes a
    // click on it for its controls only, so there the player's own pause and play are called
    // as its controls would.
    const byClick = session.label === 'firefox';
    test(`the player's own pause pauses the show, and its play plays it on (${byClick ? 'a click' : 'its calls'})`, async () => {
        const temp = tempFolder('clip-pause');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['clip.mp4', clip('.mp4', 30)]]);
            buildSlideshow(source, output, ['--modern-formats', '--no-transition']);
            const at = pageUrl(output, 0, 1);
            await page.goto(at);
            await page.waitForState((s) => s.url === at && s.clip === 'muted' && s.show === 'moving',
                10_000, 'the clip playing');
            for (const [k, show] of [[1, 'paused'], [2, 'moving']]) {
                if (byClick) {
                    await page.click('.slide > video');
                } else {
                    await page.evaluate((on) => {
                        const video = document.querySelector('video');
                        return on ? video.pause() : video.play();
                    }, show === 'paused');
                }
                await page.waitForState((s) => s.show === show, 10_000, `click ${k}: the show ${show}`);
                const seen = await page.evaluate(() => ({
                    mark: !document.getElementById('mark').hidden,
                    playing: !document.querySelector('video').paused,
                }));
                assert.deepEqual(seen, { mark: show === 'paused', playing: show === 'moving' },
                    `click ${k}: the mark and the player follow`);
            }
            assert.equal(page.url, at, 'still the clip');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // Served without copies, the pages name their media by paths the server does not have:
    // each says that its file was not found, and the show moves on past them.
    test('a picture or clip that is not there says so in a note and the show goes on', async () => {
        const temp = tempFolder('missing');
        const { page, incidents } = await watchedPage(session.browser);
        const source = path.join(temp.folder, 'source');
        const output = path.join(temp.folder, 'out');
        const server = await serveFolder(output);
        try {
            writeTree(source, [['a & b.png', png(40, 30)], ['c <d>.mp4', clip('.mp4', 2)]]);
            buildSlideshow(source, output, ['--modern-formats', '--no-transition', '--auto-move', '1']);
            const at = (k) => `${server.address}show${k}.html`;
            const expected = [
                { name: 'a & b.png', state: (s) => s.picture === 'missing' },
                { name: 'c <d>.mp4', state: (s) => s.clip === 'missing' },
            ];
            const closing = page.waitForLoad((url) => url === at(2), 30_000, 'the closing page');
            closing.catch(() => {});
            await page.goto(at(0));
            for (const [k, { name, state }] of expected.entries()) {
                await page.waitForState((s) => s.url === at(k) && state(s), 15_000, `the note on page ${k}`);
                const note = await page.evaluate(readNote);
                assert.deepEqual(note, {
                    text: `The file ${name} was not found. Go on to the next slide.`,
                    links: [['next slide', at(k + 1)]],
                }, `page ${k}`);
            }
            await closing;
            assert.deepEqual(incidents.filter((i) => !/Failed to load resource|404/.test(i)), []);
        } finally {
            await page.close();
            await server.stop();
            temp.remove();
        }
    });

    test('a picture that is there but cannot be shown says so, naming it', async () => {
        const temp = tempFolder('broken');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['broken "x".png', Buffer.from('not a picture at all')]]);
            buildSlideshow(source, output, ['--copy', '--no-auto-move', '--no-transition']);
            const at = pageUrl(output, 0, 1);
            await page.goto(at);
            await page.waitForState((s) => s.url === at && s.picture === 'note', 10_000, 'the note');
            const note = await page.evaluate(readNote);
            const file = new URL('broken%20%22x%22.png', at).href;
            assert.deepEqual(note, {
                text: 'This browser cannot show broken "x".png. Open it in a picture viewer, ' +
                    'or go on to the next slide.',
                links: [['broken "x".png', file], ['next slide', pageUrl(output, 1, 1)]],
            });
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // On a phone the pause control shows on a touch; where it stands hidden, a tap only shows
    // it (it does not pause, nor reach the picture's link under it), and once it shows a tap
    // on it pauses.
    test("a phone's tap shows the pause control, which takes no tap while hidden", async () => {
        const temp = tempFolder('tap');
        const { page, incidents } = await watchedPage(session.browser,
            { width: 390, height: 844, mobile: true, scale: 3 });
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, ['a.png', 'b.png'].map((n, k) => [n, png(40 + k, 30)]));
            buildSlideshow(source, output, ['--auto-move', '60', '--no-transition',
                '--fit-width']);
            const at = pageUrl(output, 0, 1);
            await page.goto(at);
            await page.waitForState((s) => s.url === at && s.show === 'moving', 10_000, 'the show');
            const box = await page.evaluate(() => {
                const r = document.querySelector('#ui button').getBoundingClientRect();
                return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
            });
            const hidden = page.during(1000);
            await page.swipe(box, box);
            await page.waitForState((s) => /\bui\b/.test(s.class ?? ''), 5000, 'the control shown');
            const seen = await hidden;
            assert.deepEqual(seen.loads, [], 'the hidden control let the tap through to the link');
            assert.ok(seen.states.every((s) => s.show === 'moving'), 'a tap on the hidden control paused');
            await page.swipe(box, box);
            await page.waitForState((s) => s.show === 'paused', 5000, 'a tap on the control pauses');
            assert.equal(page.url, at);
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});

inEachBrowser((session) => {
    test("without JavaScript a clip's page shows a link on to the next page", async () => {
        const temp = tempFolder('noscript-clip');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            // Pictures are found before clips: the clip is the second slide.
            writeTree(source, [['a.png', png(40, 30)], ['b.mp4', clip('.mp4', 2)]]);
            buildSlideshow(source, output, ['--modern-formats', '--no-transition']);
            await page.send('Emulation.setScriptExecutionDisabled', { value: true });
            await page.goto(pageUrl(output, 1, 1));
            const next = page.waitForLoad((url) => url === pageUrl(output, 2, 1), 10_000, 'the closing page');
            await page.click('.onward a');
            await next;
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
}, { only: ['chromium'] });
