// File names made to break out of their attribute or to smuggle markup into the page: no
// script runs, the markup stays as the builder wrote it, and every picture still shows.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { checkWalk } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { clickThrough, pageState } from './lib/walk.mjs';

// Each would run script (an alert) or change the page if its text went in unescaped. A name
// cannot hold "/", so closing tags are left out; sub-folder names carry a payload too.
const hostileNames = [
    'x" onerror="alert(1).png',
    "x' onerror='alert(2).png",
    '"><img src=x onerror=alert(3)>.png',
    '<svg onload=alert(4)>.jpg',
    '<script>alert(5)<\\script>.png',
    '<body onload=alert(6)>.gif',
    '--><!--<b onmouseover=alert(7)>.bmp',
    '&lt;i&gt;not italic&lt;\\i&gt;.png',
    '&quot; onerror=&quot;alert(8).png',
    '%22 onerror=%22alert(9).png',
    'x" src="elsewhere.png',
    '"><svg onload=alert(10)>/inner.png',
    "javascript:alert(11)'/x.jpg",
];

inEachBrowser((session) => {
    // What today's pages may carry: a hostile name must add no attribute (an event handler
    // least of all) and no element.
    const todaysAttributes = ['alt', 'aria-label', 'aria-pressed', 'as', 'bgcolor', 'border',
        'charset', 'class', 'content', 'controls', 'data-first', 'data-last', 'data-scale',
        'data-clip', 'data-picture', 'data-show', 'data-slide', 'data-wait', 'data-wake', 'data-ahead', 'decoding', 'defer', 'hidden', 'href',
        'http-equiv', 'id', 'lang', 'name',
        'playsinline', 'preload', 'rel', 'role', 'src', 'style', 'type'];
    const todaysElements = new Set(['html', 'head', 'meta', 'noscript', 'title', 'link', 'style',
        'script', 'body', 'main', 'a', 'img', 'p', 'div', 'video', 'button']);
    function checkToday(state, where) {
        for (const name of state.attributeNames) {
            assert.ok(todaysAttributes.includes(name), `${where}: an attribute ${name}`);
        }
        for (const element of state.elements) {
            assert.ok(todaysElements.has(element), `${where}: an element ${element}`);
        }
        assert.equal(state.elements.filter((e) => e === 'img' || e === 'video').length, 1,
            `${where}: one picture or clip`);
    }

    test("hostile file names stay text in today's pages and still show their pictures",
        async () => {
            const temp = tempFolder('hostile-today');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                const fixtures = pictures(hostileNames);
                writeTree(source, treeOf(fixtures));
                buildSlideshow(source, output, ['--subdirs', '--filename', '--no-auto-move', '--copy']);

                const width = String(fixtures.length).length;
                const states = await clickThrough(page, pageUrl(output, 0, width), fixtures.length + 1);
                const slides = checkWalk(states, fixtures, output, { caption: true });
                for (const [fixture, name] of slides) {
                    assert.ok(name === fixture.name || name.endsWith(').png'), `${name} as named`);
                }
                states.slice(0, -1).forEach((state, k) => checkToday(state, `page ${k}`));
                // The next picture fetched ahead is the next slide's own copy.
                for (let k = 0; k + 1 < fixtures.length; k++) {
                    await page.goto(pageUrl(output, k, width));
                    const ahead = await page.evaluate(() =>
                        document.querySelector('link[rel=prefetch][as=image]')?.href ?? null);
                    assert.equal(ahead, states[k + 1].picture.src, `page ${k}: fetched ahead`);
                }
                assert.deepEqual(incidents, [], 'no script ran');
            } finally {
                await page.close();
                temp.remove();
            }
        });

    test('hostile file names run no script and still show their pictures', async () => {
        const temp = tempFolder('hostile');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures(hostileNames);
            writeTree(source, treeOf(fixtures));
            buildSlideshow(source, output,
                ['--subdirs', '--filename', '--no-auto-move', '--classic-pages']);

            const width = String(fixtures.length).length;
            const states = await clickThrough(page, pageUrl(output, 0, width), fixtures.length + 1);
            const slides = checkWalk(states, fixtures, output, { caption: true, classic: true });
            for (const [fixture, name] of slides) {
                assert.equal(name, fixture.name, 'title, alternative text and caption as named');
            }
            // The markup of each slide is the builder's own (the charset and transition tags, one
            // picture with its four attributes in one link, a caption of one bold element),
            // whatever the name held.
            for (const state of states.slice(0, -1)) {
                assert.deepEqual(state.picture.attributes, ['alt', 'border', 'height', 'src']);
                assert.deepEqual(state.elements, [
                    'html', 'head', 'meta', 'meta', 'title', 'body', 'p', 'a', 'img', 'br', 'center',
                    'b', 'p',
                ]);
            }
            assert.deepEqual(incidents, [], 'no script ran');
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // The same names as clips: the HTML5 player's address and the note's links and text stay
    // what they are.
    test("hostile clip names stay text and addresses in today's video pages", async () => {
        const temp = tempFolder('hostile-clips');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const clips = hostileNames.map((name) => name.replace(/\.(png|jpg|gif|bmp)$/, '.avi'));
            writeTree(source, clips.map((name) => [name, Buffer.from('RIFF')]));
            buildSlideshow(source, output, ['--subdirs', '--filename', '--no-auto-move']);

            const width = String(clips.length).length;
            const seen = new Set();
            const pageOf = new Map();
            for (let k = 0; k < clips.length; k++) {
                await page.goto(pageUrl(output, k, width));
                // The page says when it has given up on the clip; the note is read then.
                await page.waitForState((s) => s.url === pageUrl(output, k, width) && s.clip === 'note',
                    10_000, `the note on page ${k}`);
                const note = await page.evaluate(() => {
                    const shown = document.querySelector('.note');
                    return shown.getBoundingClientRect().height > 0 && {
                        text: shown.textContent,
                        links: [...shown.querySelectorAll('a')].map((a) => [a.textContent, a.href]),
                        src: document.querySelector('.slide > video').src,
                    };
                });
                assert.ok(note, `page ${k}: the note shows`);
                const relative = clips.find((c) => note.links[0][0] === path.basename(c));
                assert.ok(relative, `page ${k} names one of the clips: ${note.links[0][0]}`);
                seen.add(relative);
                pageOf.set(relative, k);
                const clipUrl = pathToFileURL(path.join(source, relative)).href;
                assert.equal(note.src, clipUrl, `page ${k}: the player's address`);
                assert.deepEqual(note.links, [[path.basename(relative), clipUrl],
                    ['next slide', pageUrl(output, k + 1, width)]]);
                assert.equal(note.text, `This browser cannot play ${path.basename(relative)}. ` +
                    'Open it in a media player, or go on to the next slide.');
                checkToday(await pageState(page), `page ${k}`);
            }
            assert.equal(seen.size, clips.length, 'every clip has its page');

            // A missing clip: the script writes the name back into its note as text.
            rmSync(path.join(source, clips[0]));
            const missingPage = pageUrl(output, pageOf.get(clips[0]), width);
            await page.goto(missingPage);
            await page.waitForState((s) => s.url === missingPage && s.clip === 'missing', 10_000,
                'the note of the missing clip');
            const text = await page.evaluate(() => {
                const shown = document.querySelector('.note');
                return shown.getBoundingClientRect().height > 0 && shown.textContent;
            });
            assert.equal(text, `The file ${path.basename(clips[0])} was not found. ` +
                'Go on to the next slide.');
            checkToday(await pageState(page), 'the missing clip\'s page');
            assert.deepEqual(incidents, [], 'no script ran');
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
