// Video slides in a modern browser: the Windows Media Player object has no plug-in there, but
// the page still loads whole: its end-of-clip script, the player object with all its
// parameters, and the caption after it. Inside the object, the default pages hold an HTML5
// player of the same clip; a clip the browser cannot play shows a note that links to the file
// and to the next page. Hostile names stay text and addresses there too.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { pathToFileURL } from 'node:url';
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
            video: document.querySelector('object > video')?.src ?? null,
        };
    });
}

// What a person sees of the fallback's note once the browser has given up on the clip.
function noteOf(page) {
    return page.waitFor(() => {
        const note = document.getElementById('VideoNote');
        if (!note || note.getBoundingClientRect().height === 0) {
            return null;
        }
        return {
            text: note.textContent,
            links: [...note.querySelectorAll('a')].map((a) => [a.textContent, a.href]),
        };
    }, undefined, 10_000, 'the note of a clip that cannot play');
}

const formats = [
    { what: 'classic pages', args: ['--classic-pages'], fallback: [], scripts: ['VBScript'] },
];

inEachBrowser((session) => {
    for (const format of formats) {
        test(`${format.what}: a video page keeps its script, player object and caption`, async () => {
            const temp = tempFolder('video');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'source');
                const output = path.join(temp.folder, 'out');
                writeTree(source, [
                    ...treeOf(pictures(['before.png'])),
                    ...clips.map((name) => [name, Buffer.from('RIFF\0\0\0\0AVI ')]),
                ]);
                buildSlideshow(source, output, ['--filename', '--media-size', '4', ...format.args]);

                const n = clips.length + 1;
                // The picture comes first (pictures are searched before videos), then the clips
                // in search order, which each page's title tells.
                for (let k = 1; k < n; k++) {
                    await page.goto(pageUrl(output, k, 1)); // resolves on the page's load event
                    // The fallback gives up on these clips and, as auto-move is on, adds the
                    // picture pages' refresh to the head.
                    const note = format.fallback.length ? await noteOf(page) : null;
                    const state = await pageState(page);
                    const title = state.title.match(/^Slide (\d+) of (\d+) - (.*)$/);
                    assert.ok(title, `page ${k}: title ${state.title}`);
                    assert.deepEqual([title[1], title[2]], [String(k + 1), String(n)]);
                    const name = title[3];
                    assert.ok(clips.includes(name), `page ${k} names a clip: ${name}`);

                    assert.equal(state.caption?.text, name, `page ${k}: caption`);
                    assert.ok(state.caption.visible, `page ${k}: caption visible`);
                    assert.deepEqual(state.scripts, format.scripts, `page ${k}: its scripts`);
                    assert.deepEqual(state.elements, [
                        'html', 'head', 'meta', 'meta', 'title', ...(note ? ['meta'] : []),
                        'body', 'script', 'p', 'object',
                        ...new Array(58).fill('param'), ...format.fallback, 'br', 'center', 'b', 'p',
                    ], `page ${k}: every element after the player is still there`);

                    const player = await playerOf(page);
                    assert.equal(player.id, 'MediaPlayer1');
                    assert.equal(player.classid, 'CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95');
                    assert.equal(player.params.filter(([tag]) => tag === 'param').length, 58);
                    const value = (param) => player.params.find(([, p]) => p === param)?.[2];
                    assert.equal(value('Filename'), path.join(source, name), `page ${k}: clip path`);
                    assert.equal(value('DisplaySize'), '4');
                    assert.equal(value('AutoStart'), '-1');
                    assert.ok(player.captionFollows, `page ${k}: the caption comes after the player`);
                    assert.ok(
                        player.script.includes(`Window.location.href = "show${k + 1}.html"`),
                        `page ${k}: the script leads to the next page`);

                    const clipUrl = pathToFileURL(path.join(source, name)).href;
                    if (format.fallback.length === 0) {
                        assert.equal(player.video, null, `page ${k}: no fallback`);
                        continue;
                    }
                    assert.equal(player.video, clipUrl, `page ${k}: the fallback plays this clip`);
                    assert.equal(await page.evaluate(() =>
                        document.querySelector('head > meta[http-equiv=refresh]')?.content),
                    `12; URL=show${k + 1}.html`, `page ${k}: moves on as a picture page would`);
                    assert.deepEqual(note.links, [[name, clipUrl], ['next slide', pageUrl(output, k + 1, 1)]],
                        `page ${k}: the note links to the clip and the next slide`);
                    assert.equal(note.text, `This browser cannot play ${name}. Open it in a media ` +
                        'player, or go on to the next slide.');
                }
                assert.deepEqual(incidents, [], 'no script ran and no error was raised');
            } finally {
                await page.close();
                temp.remove();
            }
        });
    }
});
