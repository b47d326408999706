// A whole slideshow of pictures and clips, followed in real time as a person would watch it:
// started on the first page, every picture moves on after its time, every clip the browser
// can play plays to its end and moves on, every clip it cannot play shows its note and moves
// on after the picture time, and the closing page comes, with no dialog and no page error.
// The pages are watched only through what they report of themselves (BrowserPage.onState), so
// the show runs as it does for a person who leaves it alone: every clip plays muted.
// Today's formats are asked for, so an mp4, a webm and a WebP picture are among them. Clips
// do not play on virtual time, so this runs at the real pace (about fifteen seconds).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip, playable, webp } from './lib/clips.mjs';
import { closingText } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { closingTitle } from './lib/walk.mjs';

const clipSeconds = 2;
const pageTimeoutMs = 20_000;

// Every state the pages of the tab report, and every page that finishes loading, with the
// time the test heard of it; `state(accept)` and `nth(k)` wait for one, so no page can come
// and go between two waits. Nothing is asked of the page: the show runs as if unwatched.
function record(page) {
    const loads = [];
    const states = [];
    page.onLoad((url) => loads.push({ url, at: Date.now() }));
    page.onState((state) => states.push(state));
    const until = async (found, what) => {
        const end = Date.now() + pageTimeoutMs;
        for (let value = found(); ; value = found()) {
            if (value) {
                return value;
            }
            if (Date.now() > end) {
                throw new Error(`${what} did not come within ${pageTimeoutMs} ms ` +
                    `(last load: ${loads.at(-1)?.url}, last state: ${JSON.stringify(states.at(-1))})`);
            }
            await new Promise((resolve) => setTimeout(resolve, 25));
        }
    };
    return {
        states,
        nth: (k) => until(() => loads[k], `page ${k}`),
        state: (accept, what) => until(() => states.find(accept), what),
    };
}

// What a clip's page says once the browser has started the clip or given up on it; on a
// stall, what the player was doing, so a stall can be told from a slow start.
async function clipOutcome(page, recorder, url) {
    try {
        return await recorder.state((s) => s.url === url && s.clip, 'the clip to play or its note');
    } catch (error) {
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
                const recorder = record(page);
                await page.goto(pageUrl(output, 0, 1));
                const seen = [];
                for (let k = 0; k <= n; k++) {
                    const load = await recorder.nth(k);
                    assert.equal(load.url, pageUrl(output, k, 1), `page ${k} in order`);
                    if (k === n) {
                        break;
                    }
                    const shown = await recorder.state((s) => s.url === load.url && s.event === 'shown',
                        `page ${k} shown`);
                    const name = shown.title.replace(/^Slide \d+ of \d+ - /, '');
                    seen.push(name);
                    const extension = path.extname(name);
                    if (!clips.includes(name)) {
                        // A picture: its refresh is what the automatic switch tests check; here
                        // it must show by the time its page does.
                        assert.equal(shown.images, 1, `${name} shows`);
                        continue;
                    }
                    const outcome = await clipOutcome(page, recorder, load.url);
                    const next = await recorder.nth(k + 1);
                    const stayedMs = next.at - load.at;
                    const clipStates = recorder.states.filter((s) => s.url === load.url && s.clip)
                        .map((s) => s.clip);
                    if (playable.has(extension)) {
                        // Left alone, no clip gets its sound, and the page says so.
                        assert.equal(outcome.clip, 'muted', `${name} plays, muted`);
                        assert.deepEqual([...new Set(clipStates)], ['muted'],
                            `${name}: no note and no sound while it plays`);
                        assert.ok(stayedMs >= (clipSeconds - 0.5) * 1000,
                            `${name} played to its end before the next page (${stayedMs} ms)`);
                    } else {
                        assert.deepEqual([...new Set(clipStates)], ['note'], `${name}: the note shows`);
                        assert.ok(stayedMs >= 900, `${name}: stays the picture time (${stayedMs} ms)`);
                    }
                }
                assert.deepEqual([...new Set(recorder.states.map((s) => s.activated))], [false],
                    'no page of the show saw a gesture');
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
