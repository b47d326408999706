// A clip that comes next has its first data fetched while the slide before it shows, so its
// own page can start it at once; only the next slide's clip, and only when one comes next.
// The show is served on 127.0.0.1 by a server that notes every request, and the show does not
// move on by itself (the clip shown first is long enough not to end), so whatever the server
// sees before the test moves on is asked for by the first page.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { clip } from './lib/clips.mjs';
import { png } from './lib/images.mjs';
import { serveFolder } from './lib/server.mjs';
import { buildSlideshow, tempFolder, writeTree } from './lib/slideshow.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits up to `ms` for the server to have been asked for `name`; whether it was.
async function asked(server, name, ms) {
    for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(50)) {
        if (server.requests.includes(name)) {
            return true;
        }
    }
    return server.requests.includes(name);
}

const cases = [
    { what: 'a picture before a clip', files: ['a.png', 'b.mp4'], fetched: 'b.mp4' },
    { what: 'a clip before a clip', files: ['a.mp4', 'b.webm'], fetched: 'b.webm' },
    { what: 'a picture two slides before a clip', files: ['a.png', 'b.png', 'c.mp4'], fetched: null },
    // The name reaches the script as an address: the server is asked for that very file.
    { what: 'a hostile clip name', files: ['a.png', 'b" onerror="alert(1)&#1 %?.mp4'],
        fetched: 'b" onerror="alert(1)&#1 %?.mp4' },
];

const bytesOf = (name) => name.endsWith('.png') ? png(64, 48) : clip(path.extname(name), 20);

inEachBrowser((session) => {
    for (const c of cases) {
        test(`the next clip's first data is fetched ahead: ${c.what}`, async () => {
            const temp = tempFolder('ahead');
            const { page, incidents } = await watchedPage(session.browser);
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, c.files.map((name) => [name, bytesOf(name)]));
            buildSlideshow(source, output, ['--modern-formats', '--copy', '--no-auto-move',
                '--no-transition']);
            const server = await serveFolder(output);
            try {
                await page.goto(`${server.address}show0.html`);
                const clips = c.files.filter((name) => !name.endsWith('.png'));
                if (c.fetched) {
                    assert.ok(await asked(server, c.fetched, 5000),
                        `${c.fetched} was not asked for: ${server.requests.join(', ')}`);
                    // Still the first slide: the clip was fetched before its page loaded.
                    assert.equal(page.url, `${server.address}show0.html`);
                    assert.ok(!server.requests.includes('show2.html'), server.requests.join(', '));
                } else {
                    // The next page and picture are fetched ahead; the clip after them is not,
                    // by the time the page has loaded (when it would fetch a clip's first data)
                    // and the test moves on, whereupon the next page fetches it: the clip is
                    // asked for only after that move.
                    assert.ok(await asked(server, 'b.png', 5000), server.requests.join(', '));
                    await page.waitForState((s) => s.event === 'shown', 10_000, 'the first page shown');
                    const beforeTheMove = server.requests.length;
                    await page.pressKey('ArrowRight');
                    assert.ok(await asked(server, 'c.mp4', 10_000),
                        `the next page did not fetch its next clip: ${server.requests.join(', ')}`);
                    assert.ok(!clips.some((name) => server.requests.slice(0, beforeTheMove).includes(name)),
                        `a clip not next was fetched: ${server.requests.join(', ')}`);
                }
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                await server.stop();
                temp.remove();
            }
        });
    }
});
