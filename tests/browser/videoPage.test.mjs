// Video slides in a modern browser: the Windows Media Player object has no plug-in there, but
// the page still loads whole: its end-of-clip script, the player object with all its
// parameters, and the caption after it.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { pageState } from './lib/walk.mjs';

const clips = ['party clip.avi', 'clip" onerror="alert(1).MOV', 'Ünï & 写真 <b>#1.mpg'];

function playerOf(page) {
    return page.evaluate(() => {
        const player = document.querySelector('object');
        const caption = document.querySelector('center > b');
        return {
            id: player?.id,
            classid: player?.getAttribute('classid'),
            params: [...(player?.children ?? [])].map((p) => [p.localName, p.name, p.value]),
            captionFollows:
                !!caption &&
                !!(player.compareDocumentPosition(caption) & Node.DOCUMENT_POSITION_FOLLOWING),
            script: document.querySelector('script')?.textContent,
        };
    });
}

inEachBrowser((session) => {
    test('a video page keeps its script, player object and caption', async () => {
        const temp = tempFolder('video');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            writeTree(source, [
                ...treeOf(pictures(['before.png'])),
                ...clips.map((name) => [name, Buffer.from('RIFF\0\0\0\0AVI ')]),
            ]);
            buildSlideshow(source, output, ['--filename', '--media-size', '4']);

            const n = clips.length + 1;
            // The picture comes first (pictures are searched before videos), then the clips in
            // search order, which each page's title tells.
            for (let k = 1; k < n; k++) {
                await page.goto(pageUrl(output, k, 1)); // resolves on the page's load event
                const state = await pageState(page);
                const title = state.title.match(/^Slide (\d+) of (\d+) - (.*)$/);
                assert.ok(title, `page ${k}: title ${state.title}`);
                assert.deepEqual([title[1], title[2]], [String(k + 1), String(n)]);
                const name = title[3];
                assert.ok(clips.includes(name), `page ${k} names a clip: ${name}`);

                assert.equal(state.caption?.text, name, `page ${k}: caption`);
                assert.ok(state.caption.visible, `page ${k}: caption visible`);
                assert.deepEqual(state.scripts, ['VBScript'], `page ${k}: the end-of-clip script`);
                assert.deepEqual(state.elements, [
                    'html', 'head', 'meta', 'meta', 'title', 'body', 'script', 'p', 'object',
                    ...new Array(58).fill('param'), 'br', 'center', 'b', 'p',
                ], `page ${k}: every element after the player is still there`);

                const player = await playerOf(page);
                assert.equal(player.id, 'MediaPlayer1');
                assert.equal(player.classid, 'CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95');
                assert.equal(player.params.length, 58);
                const value = (param) => player.params.find(([, p]) => p === param)?.[2];
                assert.equal(value('Filename'), path.join(source, name), `page ${k}: clip path`);
                assert.equal(value('DisplaySize'), '4');
                assert.equal(value('AutoStart'), '-1');
                assert.ok(player.captionFollows, `page ${k}: the caption comes after the player`);
                assert.ok(
                    player.script.includes(`Window.location.href = "show${k + 1}.html"`),
                    `page ${k}: the script leads to the next page`);
            }
            assert.deepEqual(incidents, [], 'no script ran and no error was raised');
        } finally {
            await page.close();
            temp.remove();
        }
    });
});
