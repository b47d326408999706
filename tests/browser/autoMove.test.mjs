// Automatic switch: started on the first page, the browser follows the refresh chain by
// itself, through every picture slide in order, to the closing page.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { closingText } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { followSwitches } from './lib/virtualTime.mjs';
import { closingTitle, pageState, watchToTheEnd } from './lib/walk.mjs';

const twelvePictures = Array.from({ length: 12 }, (_, k) => `picture ${k}.png`);

// Each case: the media files, the --auto-move text, the virtual time each page is given, and
// how many pages the browser shows before it stays (counted from show0). A minute's switch
// takes no real time on virtual time, and leaves no chance for the real clock to fire it
// before virtual time takes over. Today's pages are followed in real time instead: their
// script moves on once the next picture is decoded, work off the page's own thread that
// virtual time does not wait for, so on a loaded machine it could run the budget out while
// a decode was still under way.
const cases = [
    {
        what: 'switches through every slide to the closing page',
        files: twelvePictures,
        autoMove: '60',
        classic: true,
        budgetMs: 120_000,
        pagesShown: 13,
        lastTitle: closingTitle,
    },
    {
        what: "of today's pages, driven by their script, reaches the closing page",
        files: twelvePictures,
        autoMove: '1',
        realTime: true,
        pagesShown: 13,
        lastTitle: closingTitle,
    },
    {
        what: 'waits the given seconds before it switches',
        files: twelvePictures,
        autoMove: '60',
        classic: true,
        budgetMs: 30_000,
        pagesShown: 1,
        lastTitle: 'Slide 1 of 12 - picture 0.png',
    },
    {
        what: 'stops at a classic video slide, which moves on only when its clip ends',
        files: ['first.png', 'second.jpg', 'clip.avi'],
        autoMove: '60',
        classic: true,
        budgetMs: 200_000,
        pagesShown: 3,
        lastTitle: 'Slide 3 of 3 - clip.avi',
    },
];

// Virtual time is Chromium's own, and a clip's playback or failure comes on the media
// pipeline's real time, so the default video pages are followed by the real-time chain test
// (videoChain), in both browsers.
inEachBrowser((session) => {
    for (const c of cases) {
        test(`automatic switch ${c.what}`, async () => {
            const temp = tempFolder('auto');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                const pictureFiles = c.files.filter((f) => !f.endsWith('.avi'));
                writeTree(source, [
                    ...treeOf(pictures(pictureFiles)),
                    ...c.files.filter((f) => f.endsWith('.avi')).map((f) => [f, Buffer.from('RIFF')]),
                ]);
                buildSlideshow(source, output,
                    ['--auto-move', c.autoMove, ...(c.classic ? ['--classic-pages'] : [])]);

                const width = String(c.files.length).length;
                const visited = c.realTime
                    ? await watchToTheEnd(page, pageUrl(output, 0, width), c.files.length + 1, 60_000)
                    : await followSwitches(page, pageUrl(output, 0, width), c.budgetMs,
                        c.files.length + 2);
                const expected = Array.from({ length: c.pagesShown }, (_, k) =>
                    pageUrl(output, k, width));
                assert.deepEqual(visited, expected);
                const last = await pageState(page);
                assert.equal(last.title, c.lastTitle);
                if (c.lastTitle === closingTitle) {
                    assert.equal(last.text.trim(),
                        c.classic ? closingText : `${closingText}\n\nStart again`);
                }
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }
}, { only: ['chromium'] });
