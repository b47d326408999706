// The overview page (--overview): every thumbnail leads to its slide, the keyboard reaches
// every one of them with a visible focus, a phone shows it without scrolling sideways,
// pictures load only as they come into view, hostile names stay text, and long shows are
// split into pages linked both ways.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { pathToFileURL } from 'node:url';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { png } from './lib/images.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { closingTitle } from './lib/walk.mjs';

// Names that would run script or change the page if their text went in unescaped, beside
// plain ones, as pictures and as clips (which the overview shows as their names).
const pictureNames = [
    'beach.jpg',
    'x" onerror="alert(1).png',
    '<svg onload=alert(2)>.gif',
    '&lt;b&gt;not bold&lt;\\b&gt;.png',
    'javascript:alert(3).png',
    'a rather long name that would not fit its column on a phone at all.png',
];
const clipNames = ['party.avi', '<img src=x onerror=alert(4)>.avi'];

const overviewUrl = (output, name = 'index.html') => pathToFileURL(path.join(output, name)).href;

// What the overview shows now: its thumbnails, links, the focus and the page's width.
function overviewState(page) {
    return page.evaluate(() => {
        const box = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left, right: r.right, width: r.width, height: r.height };
        };
        return {
            title: document.title,
            innerWidth: window.innerWidth,
            scrollWidth: document.documentElement.scrollWidth,
            thumbnails: [...document.querySelectorAll('li a')].map((a) => ({
                href: a.href,
                text: a.textContent,
                img: a.querySelector('img') && {
                    loading: a.querySelector('img').loading,
                    loaded: a.querySelector('img').naturalWidth > 0,
                    box: box(a.querySelector('img')),
                },
                box: box(a),
            })),
            links: [...document.querySelectorAll('a')].map((a) => [a.textContent, a.href]),
            elements: [...document.body.querySelectorAll('*')].map((e) => e.localName),
        };
    });
}

// Tab from the top of the page through every link; for each stop, where the focus is and
// whether it is drawn.
async function tabThrough(page, stops) {
    const visited = [];
    for (let k = 0; k < stops; k++) {
        await page.pressKey('Tab');
        visited.push(await page.evaluate(() => {
            const focused = document.activeElement;
            const style = getComputedStyle(focused);
            return {
                href: focused.href ?? null,
                outlined: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
            };
        }));
    }
    return visited;
}

inEachBrowser((session) => {
    test('every thumbnail leads to its slide, by link, click and keyboard', async () => {
        const temp = tempFolder('overview');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures(pictureNames);
            writeTree(source, [...treeOf(fixtures), ...clipNames.map((n) => [n, Buffer.from('RIFF')])]);
            buildSlideshow(source, output, ['--overview', '--no-auto-move']);
            const n = fixtures.length + clipNames.length;
            const width = String(n).length;

            await page.goto(overviewUrl(output));
            // Every thumbnail shown, as the page's pictures tell by loading (BrowserPage.onState).
            await page.waitForState((s) => s.url === overviewUrl(output) && s.images === fixtures.length,
                10_000, 'the thumbnails');
            const state = await overviewState(page);
            assert.equal(state.title, 'Overview');
            assert.deepEqual(state.links[0], ['Play', pageUrl(output, 0, width)]);
            assert.equal(state.thumbnails.length, n);
            // Only the builder's markup, whatever the names held.
            assert.deepEqual(state.elements, ['h1', 'nav', 'a', 'ul',
                ...state.thumbnails.flatMap((t) => ['li', 'a', t.img ? 'img' : 'i', 'span'])]);
            const names = new Set([...pictureNames, ...clipNames]);
            for (const [k, thumbnail] of state.thumbnails.entries()) {
                assert.equal(thumbnail.href, pageUrl(output, k, width), `thumbnail ${k}'s link`);
                assert.ok(names.delete(thumbnail.text.replace(/^\u25b6/, '')),
                    `thumbnail ${k} names one file: ${thumbnail.text}`);
                assert.equal(thumbnail.img !== null, !thumbnail.text.endsWith('.avi'),
                    `${thumbnail.text}: a picture as its picture, a clip as its name`);
                if (thumbnail.img) {
                    assert.equal(thumbnail.img.loading, 'lazy');
                    assert.ok(thumbnail.img.loaded, `${thumbnail.text}: the picture shows`);
                    // One box for every picture, whatever its own shape: nothing moves as
                    // pictures load.
                    const [own, firstBox] = [thumbnail.img.box, state.thumbnails[0].img.box];
                    assert.deepEqual([own.width, own.height], [firstBox.width, firstBox.height]);
                }
            }
            assert.equal(names.size, 0, 'every file once');

            // Each link opens the slide of the file it names.
            for (const [k, thumbnail] of state.thumbnails.entries()) {
                await page.goto(thumbnail.href);
                const title = await page.evaluate(() => document.querySelector('title').textContent);
                const name = thumbnail.text.replace(/^\u25b6/, '');
                assert.equal(title, `Slide ${k + 1} of ${n} - ${name}`);
            }

            // A click on a thumbnail, and Tab then Enter, as a person would.
            await page.goto(overviewUrl(output));
            assert.equal(await page.clickToNext('li:nth-child(3) a'), pageUrl(output, 2, width));
            await page.goto(overviewUrl(output));
            const visited = await tabThrough(page, n + 1);
            assert.deepEqual(visited.map((v) => v.href),
                [pageUrl(output, 0, width), ...state.thumbnails.map((t) => t.href)],
                'Play, then every thumbnail in slide order');
            assert.ok(visited.every((v) => v.outlined), 'the focus is drawn on every link');
            const opened = page.waitForLoad((url) => url === pageUrl(output, n - 1, width));
            await page.pressKey('Enter');
            await opened;

            // The closing page leads back, after its "Start again".
            await page.goto(pageUrl(output, n, width));
            assert.equal(await page.evaluate(() => document.title), closingTitle);
            assert.equal(await page.clickToNext('p:last-of-type > a'), overviewUrl(output));
            assert.deepEqual(incidents, [], 'no script ran, no error');
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('a phone shows the overview without scrolling sideways', async () => {
        const temp = tempFolder('overview-phone');
        const { page, incidents } =
            await watchedPage(session.browser, { width: 390, height: 844, mobile: true });
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, treeOf(pictures(pictureNames)));
            buildSlideshow(source, output, ['--overview']);
            await page.goto(overviewUrl(output));
            const state = await overviewState(page);
            // Laid out at the phone's own width, not at a desktop's zoomed out.
            assert.equal(state.innerWidth, 390);
            assert.ok(state.scrollWidth <= state.innerWidth,
                `the page is ${state.scrollWidth} px wide in a 390 px window`);
            const rows = new Map();
            for (const thumbnail of state.thumbnails) {
                assert.ok(thumbnail.box.left >= 0 && thumbnail.box.right <= 390, thumbnail.text);
                rows.set(thumbnail.box.left, true);
            }
            assert.ok(rows.size >= 2, 'at least two thumbnails side by side');
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    test('501 slides: two pages linked both ways, pictures loaded as they scroll in', async () => {
        const temp = tempFolder('overview-pages');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const picture = png(4, 3);
            writeTree(source, Array.from({ length: 501 }, (_, k) => [`p${1000 + k}.png`, picture]));
            buildSlideshow(source, output, ['--overview', '--quiet']);

            // The pictures that have loaded, as each tells by its load event.
            const loaded = new Set();
            page.onState((s) => s.event === 'image' && loaded.add(s.image));
            await page.goto(overviewUrl(output));
            const sources = await page.evaluate(() => [...document.images].map((img) => img.src));
            await page.waitForState(() => loaded.has(sources[0]), 10_000, 'the first thumbnail');
            const first = await overviewState(page);
            assert.equal(first.title, 'Overview: slides 1 to 500');
            assert.equal(first.thumbnails.length, 500);
            assert.equal(first.thumbnails[499].href, pageUrl(output, 499, 3));
            assert.ok(!first.thumbnails[499].img.loaded, 'the last picture waits until it is near');
            await page.evaluate(() => document.querySelector('li:last-child').scrollIntoView());
            await page.waitForState(() => loaded.has(sources[499]), 10_000,
                'the last thumbnail after scrolling to it');
            assert.ok((await overviewState(page)).thumbnails[499].img.loaded, 'the last picture shows');

            assert.equal(await page.clickToNext('a[rel=next]'), overviewUrl(output, 'index1.html'));
            const second = await overviewState(page);
            assert.equal(second.title, 'Overview: slides 501 to 501');
            assert.deepEqual(second.thumbnails.map((t) => t.href), [pageUrl(output, 500, 3)]);
            assert.ok(!second.links.some(([text]) => text === 'Next page'), 'the chain ends here');
            assert.equal(await page.clickToNext('a[rel=prev]'), overviewUrl(output));
            assert.deepEqual(incidents, []);
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
