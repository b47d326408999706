// The checks every walked slideshow must pass, whatever its files.
import assert from 'node:assert/strict';
import { pageUrl } from './slideshow.mjs';
import { closingTitle } from './walk.mjs';

export const closingText = 'You have reached the end of the slideshow.';

// Checks the walk `states` (one per slide, then the closing page) over `fixtures`: page k is
// show<k>.html padded to the run's width, its title is "Slide i of n - name", the picture
// loaded and is one fixture's own (known by its size), the alternative text and the caption
// (when `caption`) name the same file, the picture links to the next page, and every fixture
// is shown exactly once. Classic picture pages hold no script; today's (the default) hold the
// show's one script file and no other. Returns [fixture, shown name] per slide for the
// caller's name checks.
export function checkWalk(states, fixtures, output, { caption, classic = false }) {
    const n = fixtures.length;
    const width = String(n).length;
    assert.equal(states.length, n + 1, `${n} slides and the closing page`);
    const bySize = new Map(fixtures.map((f) => [`${f.width}x${f.height}`, f]));
    const shown = new Set();
    const slides = [];
    states.slice(0, n).forEach((state, k) => {
        const where = `page ${k} (${state.title})`;
        assert.equal(state.url, pageUrl(output, k, width), where);
        const title = state.title.match(/^Slide (\d+) of (\d+) - (.*)$/s);
        assert.ok(title, `${where}: title`);
        assert.equal(title[1], String(k + 1), `${where}: slide number`);
        assert.equal(title[2], String(n), `${where}: count`);
        const name = title[3];
        assert.equal(state.images, 1, `${where}: one picture`);
        assert.ok(state.picture.loaded, `${where}: picture ${state.picture.src} did not load`);
        assert.ok(state.picture.visible, `${where}: picture not visible`);
        const fixture = bySize.get(`${state.picture.width}x${state.picture.height}`);
        assert.ok(fixture, `${where}: shows a picture of no fixture's size`);
        assert.ok(!shown.has(fixture), `${where}: ${fixture.name} shown twice`);
        shown.add(fixture);
        assert.equal(state.picture.alt, name, `${where}: alternative text`);
        assert.equal(state.picture.link, pageUrl(output, k + 1, width), `${where}: link`);
        if (caption) {
            assert.equal(state.caption?.text, name, `${where}: caption`);
            assert.ok(state.caption.visible, `${where}: caption not visible`);
        } else {
            assert.equal(state.caption, null, `${where}: caption not asked for`);
        }
        assert.deepEqual(state.scripts, classic ? [] : ['slideshow.js'], `${where}: its scripts`);
        slides.push([fixture, name]);
    });
    const last = states[n];
    assert.equal(last.url, pageUrl(output, n, width), 'closing page address');
    assert.equal(last.title, closingTitle);
    assert.equal(last.text.trim(), classic ? closingText : `${closingText}\n\nStart again`);
    assert.equal(shown.size, n, 'every file shown');
    return slides;
}
