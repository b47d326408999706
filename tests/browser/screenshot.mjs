// Renders the README's picture of a slide: a slideshow of one generated picture, built by
// vistrelle-cli and shown by headless Chromium. Run from the repository root once the browser
// tests have installed their module (or after `npm ci` in tests/browser, without the second
// variable):
//   VISTRELLE_CLI=build/dev/src/cli/vistrelle-cli \
//   VISTRELLE_BROWSER_DEPS=build/dev/tests/browser/node \
//   node tests/browser/screenshot.mjs docs/images/slide.png
import path from 'node:path';
import { launch } from './lib/browsers.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

const target = path.resolve(process.argv[2] ?? 'slide.png');

// A harbour at dusk: sky fading to orange, a low sun, dark hills and a rippled sea.
function dusk(x, y, width, height) {
    const horizon = height * 0.62;
    const mix = (a, b, t) => a.map((v, k) => Math.round(v + (b[k] - v) * t));
    const sun = Math.hypot(x - width * 0.68, y - horizon + 18) < 34;
    const hill = y > horizon - 40 * Math.exp(-(((x - width * 0.25) / 120) ** 2)) - 6;
    if (y < horizon) {
        if (sun) {
            return [255, 214, 120];
        }
        if (hill) {
            return [46, 38, 64];
        }
        return mix([40, 52, 120], [250, 150, 90], (y / horizon) ** 1.6);
    }
    const depth = (y - horizon) / (height - horizon);
    const ripple = Math.sin(x / 9 + y * 1.7) * Math.sin(y / 3) > 0.55;
    const glint = Math.abs(x - width * 0.68) < 40 * (1 - depth) + 6 && ripple;
    if (glint) {
        return [255, 190, 110];
    }
    return mix([70, 70, 120], [20, 30, 60], depth).map((v) => v + (ripple ? 14 : 0));
}

const temp = tempFolder('screenshot');
try {
    const source = path.join(temp.folder, 'Pictures');
    const output = path.join(temp.folder, 'Slidehsow');
    const width = 640;
    const height = 400;
    writeTree(source, [
        ['Harbour at dusk.png', png(width, height, undefined, (x, y) => dusk(x, y, width, height))],
    ]);
    buildSlideshow(source, output, ['--filename', '--no-fit-height', '--border', '0']);

    const browser = await launch('chromium');
    try {
        const page = await browser.newPage({ width: 656, height: 456 });
        await page.goto(pageUrl(output, 0, 1));
        await page.screenshot(target);
    } finally {
        await browser.close();
    }
    console.log(`wrote ${target}`);
} finally {
    temp.remove();
}
