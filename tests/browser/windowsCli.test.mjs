// The Windows build of vistrelle-cli, run under Wine with Z:\ paths (Wine's drive for the
// root of this machine), builds a whole slideshow of a small tree that Chromium opens and
// walks. A page holds the media path as Windows writes it, so this machine's browser cannot
// load the pictures themselves ("Z:\..." is no address here); it checks the chain of pages,
// their titles and captions, and that each picture's address is exactly the Windows path.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { clickThrough } from './lib/walk.mjs';

const wine = process.env.VISTRELLE_WINE;
const cli = process.env.VISTRELLE_CLI;

// This machine's path as a program under Wine names it.
function windowsPath(linux) {
    return 'Z:' + linux.split(path.sep).join('\\');
}

function buildUnderWine(source, output, args) {
    const run = spawnSync(wine, [cli, '--source', source, '--output', output, ...args], {
        encoding: 'utf8',
        env: { ...process.env, WINEDEBUG: '-all' },
        timeout: 60000,
    });
    if (run.error || run.status !== 0) {
        const why = run.error ?? `exit ${run.status}`;
        throw new Error(`vistrelle-cli.exe failed (${why}):\n${run.stdout}${run.stderr}`);
    }
    return run.stdout;
}

inEachBrowser(
    (session) => {
        test('vistrelle-cli.exe under Wine writes a slideshow that Chromium walks', async () => {
            const temp = tempFolder('windows');
            const { page, incidents } = await watchedPage(session.browser);
            try {
                const source = path.join(temp.folder, 'Pics');
                const output = path.join(temp.folder, 'Zoë', 'Desktop', 'Slidehsow');
                // Pattern order: bmp, gif, jpg, then the sub-folder's png; names in any script.
                const fixtures = pictures(['scan.bmp', 'anim.gif', '写真.jpg', 'sub/last #1.png']);
                writeTree(source, treeOf(fixtures));
                const log = buildUnderWine(windowsPath(source), windowsPath(output), [
                    '--subdirs',
                    '--filename',
                    '--no-auto-move',
                ]);
                assert.match(log, /写真\.jpg -> show2\.html\n/);
                assert.match(log, /DONE!\n$/);
                assert.deepEqual(readdirSync(output).sort(), [
                    'show0.html',
                    'show1.html',
                    'show2.html',
                    'show3.html',
                    'show4.html',
                    'slideshow.js',
                ]);
                // The pages carry the paths with Windows' separator, not escaped.
                const second = readFileSync(path.join(output, 'show2.html'), 'latin1');
                assert.ok(
                    second.includes(`src="${windowsPath(source)}\\&#20889;&#30495;.jpg"`),
                    second,
                );

                const states = await clickThrough(page, pageUrl(output, 0, 1), fixtures.length + 1);
                assert.equal(states.length, fixtures.length + 1);
                for (const [k, fixture] of fixtures.entries()) {
                    const state = states[k];
                    assert.equal(state.url, pageUrl(output, k, 1));
                    assert.equal(state.title, `Slide ${k + 1} of 4 - ${fixture.name}`);
                    assert.equal(state.picture.alt, fixture.name);
                    assert.equal(state.caption?.text, fixture.name);
                    assert.equal(state.picture.link, pageUrl(output, k + 1, 1));
                }
                assert.equal(states.at(-1).title, 'END OF SLIDESHOW');
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    },
    { only: ['chromium'] },
);
