// A web-ready slideshow watched in real time: an HEIC photo, which no browser shows as it is,
// and an AVI clip (MPEG-4 Part 2), which neither plays, are converted by vistrelle-cli
// --web-ready into a JPEG and an H.264 MP4 in the output folder; the photo shows and the clip
// plays to its end, with no note, and the closing page comes by itself. About five seconds
// in each browser.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { closingTitle } from './lib/walk.mjs';
import { buildSlideshow, cliPath, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

const clipSeconds = 2;
const timeoutMs = 20_000;

// Why the test cannot run here, or nothing.
function missing() {
    const help = spawnSync(cliPath(), ['--help'], { encoding: 'utf8' }).stdout ?? '';
    if (help.includes('no libvips')) {
        return 'this build has no libvips (Debian: libvips-dev)';
    }
    if (help.includes('no ffmpeg')) {
        return 'no ffmpeg program (Debian: ffmpeg)';
    }
    if (spawnSync('vips', ['--version']).status !== 0) {
        return 'needs the vips tool to make the HEIC photo (Debian: libvips-tools)';
    }
    return undefined;
}

const skip = missing();

inEachBrowser((session) => {
    test('an HEIC photo shows and an AVI clip plays once made web-ready', { skip }, async () => {
        const temp = tempFolder('web-ready');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [['old camera.avi', clip('.avi', clipSeconds)]]);
            // By way of a JPEG: libvips 8.16 (Debian 13) saves only an sRGB image as HEIC,
            // not the multiband one that `vips black` gives.
            const heic = path.join(source, 'phone photo.heic');
            for (const args of [['black', `${heic}.jpg`, '120', '80', '--bands', '3'],
                ['copy', `${heic}.jpg`, heic]]) {
                const made = spawnSync('vips', args, { encoding: 'utf8' });
                assert.equal(made.status, 0, made.stderr);
            }
            fs.unlinkSync(`${heic}.jpg`);
            buildSlideshow(source, output, ['--web-ready', '--auto-move', '1', '--filename']);

            // The clip is found first (a classic pattern), the HEIC last. The pages are
            // watched through what they report (BrowserPage.onState); what they show is read
            // once each has said it is there.
            await page.goto(pageUrl(output, 0, 1));
            const started = await page.waitForState((s) => s.url === pageUrl(output, 0, 1) && s.clip,
                timeoutMs, 'the converted clip to play');
            assert.equal(started.clip, 'muted', 'the clip plays (muted, unattended) instead of its note');
            const src = await page.evaluate(() => {
                const video = document.querySelector('video');
                return video.getAttribute('src') ?? video.currentSrc;
            });
            assert.match(src, /web-ready\/old%20camera\.mp4$|web-ready\/old camera\.mp4$/);

            const shown = await page.waitForState((s) => s.url === pageUrl(output, 1, 1) &&
                s.event === 'shown', timeoutMs, 'the photo page after the clip');
            assert.equal(shown.images, 1, 'the converted photo shows');
            const photo = await page.evaluate(() => {
                const img = document.querySelector('img');
                return { width: img.naturalWidth, src: img.getAttribute('src') };
            });
            assert.deepEqual(photo, { width: 120, src: 'web-ready/phone photo.jpg' });

            const closing = await page.waitForState((s) => s.url === pageUrl(output, 2, 1), timeoutMs,
                'the closing page');
            assert.equal(closing.title, closingTitle);
            assert.deepEqual(incidents, [], 'no dialog and no page error');
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
