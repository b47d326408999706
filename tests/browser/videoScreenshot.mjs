// Renders the README's picture of a video slide playing: a slideshow of one clip made by
// ffmpeg, built by vistrelle-cli with its default pages and shown by headless Chromium while
// the HTML5 player plays it. Run from the repository root once the browser tests have
// installed their module (or after `npm ci` in tests/browser, without the second variable):
//   VISTRELLE_CLI=build/dev/src/cli/vistrelle-cli \
//   VISTRELLE_BROWSER_DEPS=build/dev/tests/browser/node \
//   node tests/browser/videoScreenshot.mjs docs/images/video.png
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { launch } from './lib/browsers.mjs';
import { buildSlideshow, pageUrl, tempFolder } from './lib/slideshow.mjs';

const target = path.resolve(process.argv[2] ?? 'video.png');

const temp = tempFolder('video-screenshot');
try {
    const source = path.join(temp.folder, 'Videos');
    const output = path.join(temp.folder, 'Slidehsow');
    const clip = path.join(source, 'Test pattern.mp4');
    mkdirSync(source, { recursive: true });
    const made = spawnSync('ffmpeg', ['-v', 'error', '-nostdin', '-y', '-f', 'lavfi', '-i',
        'testsrc2=size=480x270:rate=25:duration=8', '-c:v', 'libx264', '-pix_fmt', 'yuv420p',
        '-crf', '30', clip], { encoding: 'utf8' });
    if (made.status !== 0) {
        throw new Error(`ffmpeg failed: ${made.error ?? made.stderr}`);
    }
    buildSlideshow(source, output, ['--filename', '--modern-formats']);

    const browser = await launch('chromium');
    try {
        const page = await browser.newPage({ width: 520, height: 360 });
        await page.goto(pageUrl(output, 0, 1));
        await page.waitFor(() => {
            const video = document.getElementById('VideoFallback');
            return video && !video.paused && video.currentTime > 2;
        }, undefined, 20_000, 'the clip to play for two seconds');
        await page.evaluate(() => document.getElementById('VideoFallback').pause());
        await page.screenshot(target);
    } finally {
        await browser.close();
    }
    console.log(`wrote ${target}`);
} finally {
    temp.remove();
}
