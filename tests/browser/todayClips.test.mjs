// Today's clips as people meet them, in real time: the sound a clip gets left alone (muted,
// and the page says so until the person clicks its control) and when a person's move leads
// to it, and an HEVC clip, which Chromium plays as sound only. The pages are watched only
// through what they report of themselves (BrowserPage.onState).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { canMakeHevc, clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

inEachBrowser((session) => {
    // The sound a clip gets: left alone (watched by the observer only), the browser refuses it
    // and the page says so until the person clicks its control; a person's move into the clip
    // carries their permission where the browser allows it (Chromium; Firefox asks for a
    // gesture on the clip's own page).
    const soundCases = [
        { what: 'an unattended clip plays muted to its end and says so', start: 'clip',
            expected: { chromium: 'muted', firefox: 'muted' }, toTheEnd: true },
        { what: 'a clip started muted gets its sound from a click on the control', start: 'clip',
            expected: { chromium: 'muted', firefox: 'muted' }, clickForSound: true },
        { what: 'a clip reached by a key carries the permission where the browser allows it',
            start: 'picture', move: (page) => page.pressKey('ArrowRight'),
            expected: { chromium: 'playing', firefox: 'muted' } },
        { what: 'a clip reached by a click carries the permission where the browser allows it',
            start: 'picture', move: (page) => page.click('.slide > img'),
            expected: { chromium: 'playing', firefox: 'muted' } },
    ];
    for (const c of soundCases) {
        test(`sound: ${c.what}`, async () => {
            const temp = tempFolder('sound');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                writeTree(source, [['a.png', png(40, 30)], ['clip.mp4', clip('.mp4', 3)]]);
                buildSlideshow(source, output, ['--modern-formats', '--no-auto-move', '--no-transition']);
                const clipPage = pageUrl(output, 1, 1);
                const clipStates = [];
                const activations = new Set();
                let movedByAPerson = false;
                page.onState((s) => {
                    if (s.url === clipPage) {
                        clipStates.push(s.clip);
                        activations.add(s.activated);
                    } else if (s.activated) {
                        movedByAPerson = true;
                    }
                });
                const ended = page.waitForLoad((url) => url === pageUrl(output, 2, 1), 10_000,
                    'the closing page after the clip');
                ended.catch(() => {});
                if (c.start === 'clip') {
                    await page.goto(clipPage);
                } else {
                    await page.goto(pageUrl(output, 0, 1));
                    await c.move(page);
                }
                const started = await page.waitForState((s) => s.url === clipPage && s.clip, 8000,
                    'the clip to start');
                // The picture page saw the person's gesture as it left (the one the observer
                // can tell apart from being watched).
                assert.equal(movedByAPerson, c.start === 'picture', 'a gesture on the picture page');
                const expected = c.expected[session.label];
                assert.equal(started.clip, expected);
                const offered = await page.evaluate(() => {
                    const sound = document.getElementById('sound');
                    return sound && [sound.textContent, sound.getBoundingClientRect().width > 0];
                });
                assert.deepEqual(offered, expected === 'muted'
                    ? ['Sound is off \u2014 click for sound', true] : null, 'the sound control');
                if (c.clickForSound) {
                    await page.click('#sound');
                    await page.waitForState((s) => s.url === clipPage && s.clip === 'playing', 5000,
                        'the sound on');
                    assert.deepEqual(await page.evaluate(() => [
                        document.querySelector('.slide > video').muted,
                        document.getElementById('sound').hidden]), [false, true]);
                }
                if (c.toTheEnd) {
                    await ended;
                    assert.deepEqual([...new Set(clipStates.filter(Boolean))], ['muted'],
                        'the clip page said the sound is off all along');
                    assert.deepEqual([...activations], [false], 'and no gesture reached it');
                }
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }

    // Chromium plays an HEVC clip's sound without its picture, which counts as unplayable:
    // the page hides the player, shows the note and moves on after the picture time. Firefox
    // plays it whole where the system's decoders can (Debian's can, in software); either way a
    // clip is never left playing as sound alone.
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
            const told = await page.waitForState((s) => s.url === clipPage && s.clip, 8000,
                'the clip to play or its note');
            if (session.label === 'chromium') {
                assert.equal(told.clip, 'note', 'Chromium: the clip counts as unplayable');
            }
            const shown = await page.evaluate(() => ({
                player: document.querySelector('.slide > video').getBoundingClientRect().height,
                picture: document.querySelector('.slide > video').videoWidth,
                note: document.querySelector('.note').getBoundingClientRect().height,
            }));
            if (told.clip === 'note') {
                assert.equal(shown.player, 0, 'the broken player is hidden');
                assert.ok(shown.note > 0, 'the note shows');
                const stayedMs = (await closing) - opened;
                assert.ok(stayedMs >= 900, `the note stays the picture time (${stayedMs} ms)`);
            } else {
                assert.equal(told.clip, 'muted', 'it plays, muted as nobody is there');
                assert.ok(shown.picture > 0 && shown.player > 0, 'it plays with its picture');
                assert.equal(shown.note, 0, 'no note while it plays');
                await closing;
            }
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
