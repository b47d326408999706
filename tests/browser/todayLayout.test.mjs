// Today's pages laid out in a laptop's, a phone's (touch, three device pixels to the CSS
// pixel) and a 4K window, for every fit setting: no scroll bar, nothing cut, the picture at its
// own ratio and centred, as large as fits or at its own size, the caption inside the page. And
// a clip for every media size: centred, whole, at the size the setting names, never beyond
// the page.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

const viewports = [
    { what: 'a laptop', width: 1280, height: 800 },
    { what: 'a phone', width: 390, height: 844, mobile: true, scale: 3 },
    { what: 'a 4K screen', width: 3840, height: 2160 },
];
const fits = [
    { what: 'neither fit setting', args: ['--no-fit-height'], grows: false },
    { what: 'fit width', args: ['--fit-width', '--no-fit-height'], grows: true },
    { what: 'fit height', args: [], grows: true },
    { what: 'both fit settings', args: ['--fit-width'], grows: true },
];
// A camera's landscape shape, a portrait one, and a picture smaller than any window.
const shapes = [['a wide.png', 1500, 1000], ['b tall.png', 1000, 1500], ['c small.png', 60, 40]];

// Where the slide's picture or clip and the caption are, in CSS pixels, its own size, and the
// room the page has.
function layoutOf(page) {
    return page.evaluate(() => {
        const media = document.querySelector('.slide > img, .slide > video');
        const clip = media.tagName === 'VIDEO';
        const rect = (element) => {
            const r = element.getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height, bottom: r.bottom, right: r.right };
        };
        return {
            loaded: clip ? media.videoWidth > 0 : media.complete && media.naturalWidth > 0,
            natural: clip ? { width: media.videoWidth, height: media.videoHeight }
                : { width: media.naturalWidth, height: media.naturalHeight },
            box: rect(media),
            objectFit: getComputedStyle(media).objectFit,
            area: rect(document.querySelector('.slide')),
            caption: rect(document.querySelector('.name')),
            window: { width: innerWidth, height: innerHeight },
            scroll: {
                width: document.documentElement.scrollWidth,
                height: document.documentElement.scrollHeight,
            },
        };
    });
}

function checkLayout(l, fit, where) {
    const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${where}: ${what} ${a} vs ${b}`);
    assert.ok(l.loaded, `${where}: the picture shows`);
    assert.ok(l.scroll.width <= l.window.width && l.scroll.height <= l.window.height,
        `${where}: no scroll bar (${JSON.stringify(l.scroll)} in ${JSON.stringify(l.window)})`);
    assert.ok(l.caption.y >= l.area.bottom - 1 && l.caption.bottom <= l.window.height + 0.5,
        `${where}: the caption below the picture, inside the page`);
    // What shows of the picture: its box, or inside a contained box the picture at its ratio.
    const scale = l.objectFit === 'contain'
        ? Math.min(l.box.width / l.natural.width, l.box.height / l.natural.height)
        : l.box.width / l.natural.width;
    const shown = { width: l.natural.width * scale, height: l.natural.height * scale };
    if (l.objectFit !== 'contain') {
        near(l.box.height, l.natural.height * scale, 'height at the ratio of the picture');
    }
    assert.ok(l.box.x >= -0.5 && l.box.right <= l.window.width + 0.5, `${where}: nothing cut sideways`);
    assert.ok(l.box.y >= l.area.y - 0.5 && l.box.bottom <= l.area.bottom + 0.5,
        `${where}: nothing cut above or below`);
    near(l.box.x + l.box.width / 2, l.window.width / 2, 'centred');
    const fills = Math.max(shown.width / l.area.width, shown.height / l.area.height);
    const ownSizeFits = l.natural.width <= l.area.width && l.natural.height <= l.area.height;
    if (fit.grows || !ownSizeFits) {
        assert.ok(Math.abs(fills - 1) < 0.01, `${where}: as large as fits (${fills})`);
    } else {
        near(shown.width, l.natural.width, 'its own size');
    }
}

// Every media size of a clip, by its position in the list: the box the clip is shown in (the
// slide, or the share of it that the setting asks for) and whether it may grow past its own
// size to fill that box. The pixels are the clip's own times the factor, as far as they fit.
const mediaSizes = [
    { what: 'Default', box: 1, grows: false, factor: 1 },
    { what: 'Half size', box: 1, grows: false, factor: 0.5 },
    { what: 'Double Size', box: 1, grows: false, factor: 2 },
    { what: 'Full screen', box: 1, grows: true },
    { what: 'Fit in', box: 1, grows: true },
    { what: '1/16 screen', box: 0.25, grows: true },
    { what: '1/4 screen', box: 0.5, grows: true },
    { what: '1/2 screen', box: 0.71, grows: true },
];
// A clip of a camera's 16:9 shape, larger than the phone's window and smaller than the others.
const clipSize = { width: 640, height: 360 };

function checkClipLayout(l, size, where) {
    const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1.5, `${where}: ${what} ${a} vs ${b}`);
    assert.deepEqual(l.natural, clipSize, `${where}: the clip's own size is known`);
    assert.equal(l.objectFit, 'contain', `${where}: the clip is shown whole at its ratio`);
    assert.ok(l.scroll.width <= l.window.width && l.scroll.height <= l.window.height,
        `${where}: no scroll bar (${JSON.stringify(l.scroll)} in ${JSON.stringify(l.window)})`);
    assert.ok(l.caption.y >= l.area.bottom - 1 && l.caption.bottom <= l.window.height + 0.5,
        `${where}: the caption below the clip, inside the page`);
    assert.ok(l.box.x >= -0.5 && l.box.right <= l.area.right + 0.5 &&
        l.box.y >= l.area.y - 0.5 && l.box.bottom <= l.area.bottom + 0.5, `${where}: never beyond the page`);
    near(l.box.x + l.box.width / 2, l.area.x + l.area.width / 2, 'centred across');
    near(l.box.y + l.box.height / 2, l.area.y + l.area.height / 2, 'centred down');
    // What shows of the clip inside its box, and what the setting asks for.
    const scale = Math.min(l.box.width / l.natural.width, l.box.height / l.natural.height);
    const shown = { width: l.natural.width * scale, height: l.natural.height * scale };
    const room = { width: l.area.width * size.box, height: l.area.height * size.box };
    const fits = Math.min(room.width / l.natural.width, room.height / l.natural.height);
    const expected = size.grows ? fits : Math.min(size.factor, fits);
    near(shown.width, l.natural.width * expected, 'width shown');
    near(shown.height, l.natural.height * expected, 'height shown');
}

inEachBrowser((session) => {
    // A subtest per window, each well inside its time limit on a slow machine.
    for (const viewport of viewports) {
        test(`every fit setting fits the picture in ${viewport.what}'s window`, async () => {
            const temp = tempFolder('layout');
            // One tab for the subtest: a new one costs a renderer's start each time.
            const { page, incidents } = await watchedPage(session.browser, viewport);
            try {
                const source = path.join(temp.folder, 'source');
                writeTree(source, shapes.map(([name, w, h]) => [name, png(w, h)]));
                for (const fit of fits) {
                    const output = path.join(temp.folder, fit.args.join('') || 'plain');
                    buildSlideshow(source, output,
                        ['--no-auto-move', '--no-transition', '--filename', ...fit.args]);
                    for (let k = 0; k < shapes.length; k++) {
                        await page.goto(pageUrl(output, k, 1));
                        checkLayout(await layoutOf(page), fit,
                            `${fit.what}, ${viewport.what}, ${shapes[k][0]}`);
                    }
                }
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });

        test(`every media size places a clip in ${viewport.what}'s window`, async () => {
            const temp = tempFolder('clip-layout');
            const { page, incidents } = await watchedPage(session.browser, viewport);
            try {
                const source = path.join(temp.folder, 'source');
                writeTree(source, [['clip.mp4', clip('.mp4', 5, null, clipSize)]]);
                for (const [index, size] of mediaSizes.entries()) {
                    const output = path.join(temp.folder, `size${index}`);
                    buildSlideshow(source, output, ['--modern-formats', '--no-transition',
                        '--filename', '--media-size', String(index)]);
                    const first = pageUrl(output, 0, 1);
                    await page.goto(first);
                    // Measured once the page says the clip plays: its own size is known by
                    // then, and the sizes that need it are set.
                    const started = await page.waitForState((s) => s.url === first && s.clip,
                        8000, 'the clip to start');
                    assert.equal(started.clip, 'muted', `${size.what}, ${viewport.what}: it plays`);
                    checkClipLayout(await layoutOf(page), size, `${size.what}, ${viewport.what}`);
                }
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }
});
