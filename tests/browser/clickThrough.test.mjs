// Click-through: every slide shows its own picture under the right title, and a click on the
// picture opens the next page, up to the closing page.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { pathToFileURL } from 'node:url';
import { inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { checkWalk } from './lib/checks.mjs';
import { pictures, treeOf } from './lib/fixtures.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';
import { clickThrough } from './lib/walk.mjs';

// File names a browser reads specially in an address or in markup, characters inside and
// outside windows-1252, upper-case extensions and sub-folders. "a b.png" is the file that an
// unescaped "a%20b.png" would load instead.
const awkwardNames = [
    'plain.png',
    'two  spaces.png',
    'fish & chips.jpg',
    '#1 hash.png',
    '100% sure.png',
    'a%20b.png',
    'a b.png',
    'why?.png',
    "it's.gif",
    'say "cheese".jpg',
    'café crème.jpg',
    'price €5 – “quoted”.png',
    '写真.jpg',
    'film 🎞.png',
    'tab\there.png',
    'back\\slash.png',
    'UPPER.JPG',
    'Mixed.Png',
    'scan.BMP',
    'photo.JPEG',
    'still.JPE',
    'anim.GIF',
    'sub dir/nested.png',
    'sub dir/deeper #2/leaf.bmp',
    'Ünïcödé & Co/€ and 写真.png',
    Buffer.from('latin1 \xe9.png', 'latin1'), // not valid UTF-8
    'C1 controls \u0080\u009f.png',
];

// How the page names a file where that differs from its name: HTML reads the references
// &#128; to &#159; as windows-1252 characters, so the C1 controls that would become one show
// as the replacement character instead. The picture must still be this file's.
const shownAs = new Map([['C1 controls \u0080\u009f.png', 'C1 controls \ufffd\ufffd.png']]);

inEachBrowser((session) => {
    async function walk(output, fixtures) {
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const first = pageUrl(output, 0, String(fixtures.length).length);
            const states = await clickThrough(page, first, fixtures.length + 1);
            assert.deepEqual(incidents, []);
            return states;
        } finally {
            await page.close();
        }
    }

    test('awkward file names: every slide shows its own picture, title and caption', async () => {
        const temp = tempFolder('names');
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures(awkwardNames);
            writeTree(source, treeOf(fixtures));
            buildSlideshow(source, output, ['--subdirs', '--filename', '--no-auto-move']);

            const slides = checkWalk(await walk(output, fixtures), fixtures, output, { caption: true });
            for (const [fixture, name] of slides) {
                const expected = shownAs.get(fixture.name) ?? fixture.name;
                assert.equal(name, expected, 'the page names the file it shows');
            }
        } finally {
            temp.remove();
        }
    });

    test('without a caption the picture is the whole slide, sized as asked', async () => {
        const temp = tempFolder('plain');
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures(['one.png', 'two.jpg']);
            writeTree(source, treeOf(fixtures));
            // Classic pages size the picture by its attributes, today's by the style sheet.
            for (const classic of [true, false]) {
                buildSlideshow(source, output, ['--no-auto-move', '--fit-width', '--no-fit-height',
                    ...(classic ? ['--classic-pages'] : [])]);
                const states = await walk(output, fixtures);
                checkWalk(states, fixtures, output, { caption: false, classic });
                for (const state of states.slice(0, -1)) {
                    assert.deepEqual(state.picture.attributes,
                        classic ? ['alt', 'border', 'src', 'width']
                            : ['alt', 'border', 'src']);
                }
            }
        } finally {
            temp.remove();
        }
    });

    test('copy mode: colliding names get free names and each slide shows its own copy', async () => {
        const temp = tempFolder('copy');
        try {
            const source = path.join(temp.folder, 'source');
            const output = path.join(temp.folder, 'out');
            const fixtures = pictures([
                'a/photo.jpg',
                'b/Photo.jpg',
                'c/PHOTO.JPG',
                'd/say "cheese" & #1.png',
                'e/say "cheese" & #1.png',
            ]);
            writeTree(source, treeOf(fixtures));
            buildSlideshow(source, output, ['--subdirs', '--copy', '--filename', '--no-auto-move']);
            // Only the copies are left to show.
            rmSync(source, { recursive: true });

            const states = await walk(output, fixtures);
            const slides = checkWalk(states, fixtures, output, { caption: true });
            const folded = new Set();
            for (const [fixture, name] of slides) {
                const dot = fixture.name.lastIndexOf('.');
                const stem = fixture.name.slice(0, dot);
                const extension = fixture.name.slice(dot);
                const numbered = name.startsWith(`${stem} (`) && name.endsWith(`)${extension}`) &&
                    /^[2-9]$/.test(name.slice(stem.length + 2, -extension.length - 1));
                assert.ok(name === fixture.name || numbered, `${name} names a copy of ${fixture.name}`);
                assert.ok(!folded.has(name.toLowerCase()), `${name} used once`);
                folded.add(name.toLowerCase());
                const copy = path.join(output, name);
                assert.ok(existsSync(copy), `${copy} exists`);
                assert.deepEqual(readFileSync(copy), fixture.bytes, `${copy} is ${fixture.relative}`);
            }
            for (const state of states.slice(0, -1)) {
                assert.ok(state.picture.src.startsWith(pathToFileURL(output).href + '/'));
            }
            // The first of each colliding group keeps its own name.
            assert.ok(folded.has('photo.jpg') && folded.has('say "cheese" & #1.png'));
        } finally {
            temp.remove();
        }
    });
});
