// The Windows build of vistrelle-cli, run under Wine with Z:\ paths (Wine's drive for the
// root of this machine), builds a whole slideshow of a small tree that Chromium opens and
// walks. A page holds the media path as Windows writes it, so this machine's browser cannot
// load the pictures themselves ("Z:\..." is no address here): each page says that its file was
// not found and leads on from its note. The walk checks the chain of pages, their titles and
// captions, the notes, and that each picture's address is exactly the Windows path.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { closingTitle, pageState } from './lib/walk.mjs';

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

// The note shown in place of the picture, as text, and its links as [text, address].
const readNote = () => {
    const note = [...document.querySelectorAll('.note')].find((n) => !n.hidden);
    return note && { text: note.textContent, links: [...note.querySelectorAll('a')].map((a) => [a.textContent, a.href]) };
};

// Opens `startUrl` and follows each page's note on as a person would, once the page has said
// that its picture is missing, until the closing page shows; returns each page's state and
// note, the closing page last.
async function walkTheNotes(page, startUrl, limit) {
    await page.goto(startUrl);
    const seen = [];
    for (;;) {
        const url = page.url;
        if (seen.length > limit) {
            throw new Error(`no closing page after ${limit} slides`);
        }
        const state = await pageState(page);
        if (state.title === closingTitle) {
            seen.push({ state, note: null });
            return seen;
        }
        await page.waitForState((s) => s.url === url && s.picture === 'missing', undefined,
            `the note on ${url}`);
        seen.push({ state: await pageState(page), note: await page.evaluate(readNote) });
        await page.clickToNext('.note a');
    }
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
                    '.vistrelle-files',
                    'show0.html',
                    'show1.html',
                    'show2.html',
                    'show3.html',
                    'show4.html',
                    'slides0.js',
                    'slideshow.js',
                ]);
                // The pages carry the paths with Windows' separator, not escaped.
                const second = readFileSync(path.join(output, 'show2.html'), 'latin1');
                assert.ok(
                    second.includes(`src="${windowsPath(source)}\\&#20889;&#30495;.jpg"`),
                    second,
                );

                // The walk follows the chain of pages as a browser meets them without the
                // show's list; with it, the first page would play the show in one document.
                rmSync(path.join(output, 'slides0.js'));
                const walked = await walkTheNotes(page, pageUrl(output, 0, 1), fixtures.length + 1);
                assert.equal(walked.length, fixtures.length + 1);
                for (const [k, fixture] of fixtures.entries()) {
                    const { state, note } = walked[k];
                    assert.equal(state.url, pageUrl(output, k, 1));
                    assert.equal(state.title, `Slide ${k + 1} of 4 - ${fixture.name}`);
                    assert.equal(state.picture.alt, fixture.name);
                    assert.equal(state.caption?.text, fixture.name);
                    assert.equal(state.picture.link, pageUrl(output, k + 1, 1));
                    assert.deepEqual(note, {
                        text: `The file ${fixture.name} was not found. Go on to the next slide.`,
                        links: [['next slide', pageUrl(output, k + 1, 1)]],
                    }, `page ${k}`);
                }
                assert.equal(walked.at(-1).state.title, closingTitle);
                assert.deepEqual(incidents, []);
            } finally {
                await page.close();
                temp.remove();
            }
        });
    },
    { only: ['chromium'] },
);
