// A whole slideshow of pictures and clips, followed in real time as a person would watch it:
// started on the first page, every picture moves on after its time, every clip the browser
// can play plays to its end and moves on, every clip it cannot play shows its note and moves
// on after the picture time, and the closing page comes, with no dialog and no page error.
// Today's formats are asked for, so an mp4, a webm and a WebP picture are among them. Clips
// do not play on virtual time, so this runs at the real pace (about fifteen seconds).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip, playable, webp } from './lib/clips.mjs';
import { closingText } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { closingTitle } from './lib/walk.mjs';

const clipSeconds = 2;
const pageTimeoutMs = 20_000;

// What a video page shows once the browser has either started the clip or given up on it.
async function videoOutcome(page) {
    try {
        return await settledVideo(page);
    } catch (error) {
        // Say what the player was doing, so a stall can be told from a slow start.
        const state = await page.evaluate(() => {
            const video = document.querySelector('.slide > video');
            return video && {
                readyState: video.readyState, networkState: video.networkState,
                paused: video.paused, currentTime: video.currentTime, error: video.error?.code,
                muted: video.muted, laidOut: video.getClientRects().length > 0,
            };
        }).catch((why) => `unknown (${why.message})`);
        throw new Error(`${error.message}; the player: ${JSON.stringify(state)}`);
    }
}

function settledVideo(page) {
    return page.waitFor(() => {
        const video = document.querySelector('.slide > video');
        const note = document.querySelector('.note');
        const noteShown = !!note && note.getBoundingClientRect().height > 0;
        const playing = !!video && !video.paused && video.currentTime > 0;
        if (!noteShown && !playing) {
            return null;
        }
        return {
            url: location.href,
            playing,
            muted: video.muted,
            noteShown,
            clip: document.documentElement.getAttribute('data-clip'),
        };
    }, undefined, pageTimeoutMs, 'the clip to play or its note to show');
}

// Every page that finishes loading in the tab, with the time it did; read by polling, so no
// page can come and go between two waits.
function recordLoads(page) {
    const loads = [];
    page.onLoad((url) => loads.push({ url, at: Date.now() }));
    return {
        loads,
        async nth(k) {
            const end = Date.now() + pageTimeoutMs;
            while (loads.length <= k) {
                if (Date.now() > end) {
                    throw new Error(`page ${k} did not come within ${pageTimeoutMs} ms ` +
                        `(last: ${loads.at(-1)?.url})`);
                }
                await new Promise((resolve) => setTimeout(resolve, 25));
            }
            return loads[k];
        },
    };
}

inEachBrowser((session) => {
    test('pictures, playable clips and unplayable ones run to the closing page by themselves',
        async () => {
            const temp = tempFolder('chain');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                const clips = ['holiday clip.mov', 'phone.mp4', 'screen.webm', 'old camera.avi',
                    'tape.mpg'];
                const stills = ['first.png', 'second.jpg', 'phone photo.webp'];
                writeTree(source, [
                    ...treeOf(pictures(stills.slice(0, 2))),
                    [stills[2], webp(40, 30)],
                    ...clips.map((name) => [name, clip(path.extname(name), clipSeconds)]),
                ]);
                buildSlideshow(source, output, ['--auto-move', '1', '--filename', '--modern-formats']);

                const n = clips.length + stills.length;
                const recorder = recordLoads(page);
                await page.goto(pageUrl(output, 0, 1));
                const seen = [];
                for (let k = 0; k <= n; k++) {
                    const load = await recorder.nth(k);
                    assert.equal(load.url, pageUrl(output, k, 1), `page ${k} in order`);
                    if (k === n) {
                        break;
                    }
                    const title = await page.evaluate(() => document.title);
                    const name = title.replace(/^Slide \d+ of \d+ - /, '');
                    seen.push(name);
                    const extension = path.extname(name);
                    if (!clips.includes(name)) {
                        // A picture: its refresh is what the automatic switch tests check; here
                        // it must show.
                        assert.ok(await page.evaluate(() => {
                            const img = document.querySelector('img');
                            return img.complete && img.naturalWidth > 0;
                        }), `${name} shows`);
                        continue;
                    }
                    const outcome = await videoOutcome(page);
                    assert.equal(outcome.url, load.url, `${name}: read on its own page`);
                    const next = await recorder.nth(k + 1);
                    const stayedMs = next.at - load.at;
                    if (playable.has(extension)) {
                        assert.ok(outcome.playing, `${name} plays`);
                        assert.ok(!outcome.noteShown, `${name}: no note while it plays`);

                        assert.ok(stayedMs >= (clipSeconds - 0.5) * 1000,
                            `${name} played to its end before the next page (${stayedMs} ms)`);
                    } else {
                        assert.ok(outcome.noteShown, `${name}: the note shows`);
                        assert.ok(stayedMs >= 900, `${name}: stays the picture time (${stayedMs} ms)`);
                    }
                }
                assert.deepEqual(seen.slice().sort(), [...stills, ...clips].sort(),
                    'every file had its slide');
                assert.deepEqual(await page.evaluate(() =>
                    [document.title, document.body.innerText.trim()]),
                [closingTitle, `${closingText}\n\nStart again`]);
                assert.deepEqual(incidents, [], 'no dialog and no page error');
            } finally {
                await page.close();
                temp.remove();
            }
        });
});
