// File names made to break out of their attribute or to smuggle markup into the page: no
// script runs, the markup stays as the builder wrote it, and every picture still shows.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { checkWalk } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { clickThrough } from './lib/walk.mjs';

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
    test('hostile file names run no script and still show their pictures', async () => {
        const temp = tempFolder('hostile');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures(hostileNames);
            writeTree(source, treeOf(fixtures));
            buildSlideshow(source, output, ['--subdirs', '--filename', '--no-auto-move']);

            const width = String(fixtures.length).length;
            const states = await clickThrough(page, pageUrl(output, 0, width), fixtures.length + 1);
            const slides = checkWalk(states, fixtures, output, { caption: true });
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
});
