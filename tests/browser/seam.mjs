// Measures the seam into a 24-megapixel camera picture: Chromium's screencast records every
// frame the page paints while the show moves on from a small picture to the big one, each frame
// shrunk to 8x5 pixels, and counts the frames of bare background (the same bytes as a frame of
// an empty page in the background colour). Chromium only: Firefox's protocol has no
// screencast. It varies from run to run with the machine's load, so it is a measurement, not a
// test:
//
//   VISTRELLE_CLI=build/dev/src/cli/vistrelle-cli VISTRELLE_BROWSER_DEPS=build/dev/tests/browser/node \
//       node tests/browser/seam.mjs [runs]
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, watchedPage } from './lib/browsers.mjs';
import { gif } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

function bigJpeg(folder) {
    const file = path.join(folder, 'big.jpg');
    const run = spawnSync('ffmpeg', ['-v', 'error', '-nostdin', '-y', '-f', 'lavfi', '-i',
        'testsrc=size=6000x4000', '-frames:v', '1', '-q:v', '3', file], { encoding: 'utf8' });
    if (run.error || run.status !== 0) {
        throw new Error(`ffmpeg could not make the 24 MP picture: ${run.error ?? run.stderr}`);
    }
    return readFileSync(file);
}

// Every frame painted while `during()` runs, as base64 PNG text.
async function framesDuring(page, during) {
    const frames = [];
    const stop = page.onEvent((method, params) => {
        if (method === 'Page.screencastFrame') {
            frames.push(params.data);
            page.send('Page.screencastFrameAck', { sessionId: params.sessionId }).catch(() => {});
        }
    });
    await page.send('Page.startScreencast', { format: 'png', maxWidth: 8, maxHeight: 5, everyNthFrame: 1 });
    try {
        await during();
    } finally {
        await page.send('Page.stopScreencast');
        stop();
    }
    return frames;
}

const settle = (ms = 1500) => new Promise((resolve) => setTimeout(resolve, ms));

// One move from the small picture to the big one: [bare frames, frames].
async function measure(browser) {
    const temp = tempFolder('seam');
    const { page } = await watchedPage(browser, { width: 1280, height: 800 });
    try {
        const source = path.join(temp.folder, 'source');
        const output = path.join(temp.folder, 'out');
        writeTree(source, [['a.gif', gif(640, 400, [200, 40, 40])], ['b.jpg', bigJpeg(temp.folder)]]);
        buildSlideshow(source, output, ['--auto-move', '3', '--no-transition']);
        const empty = path.join(temp.folder, 'empty.html');
        writeFileSync(empty, '<!DOCTYPE html><body bgcolor="FFFFFF">');
        await page.goto(pathToFileURL(empty).href);
        const bare = await framesDuring(page, settle);
        await page.goto(pageUrl(output, 0, 1));
        await settle(1000);
        const seam = await framesDuring(page, async () => {
            await page.waitForLoad((url) => url === pageUrl(output, 1, 1), 10_000, 'the big picture');
            await settle();
        });
        return [seam.filter((frame) => frame === bare.at(-1)).length, seam.length];
    } finally {
        await page.close();
        temp.remove();
    }
}

const runs = Number(process.argv[2] ?? 5);
const browser = await launch('chromium');
try {
    for (let k = 0; k < runs; k++) {
        const [bareFrames, frames] = await measure(browser);
        console.log(`run ${k + 1}: ${bareFrames} of ${frames} frames were bare background`);
    }
} finally {
    await browser.close();
}
