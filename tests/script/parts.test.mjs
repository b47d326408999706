// The page script's decisions that need no page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadScript } from './load.mjs';

const { seconds, swipeStep, cutShort, keyAction } =
    loadScript('parts.js', ['seconds', 'swipeStep', 'cutShort', 'keyAction']);

test('the time of a slide is read as a refresh reads it', () => {
    const cases = [
        ['12', 12], [' 5 ', 5], ['\t\n\f\r 7', 7], ['3.9', 3], ['10; URL=x', 10], ['007', 7],
        ['', null], ['  ', null], ['-1', null], ['+2', null], ['x5', null], [null, null],
        // The vertical tab is no white space to a refresh.
        ['\v4', null],
    ];
    for (const [text, expected] of cases) {
        assert.equal(seconds(text), expected, JSON.stringify(text));
    }
});

test('a touch moves the show only when it is a clear sideways swipe', () => {
    const cases = [
        [-50, 0, 1, 'left by the minimum: next'],
        [50, 0, -1, 'right by the minimum: previous'],
        [-49, 0, 0, 'one pixel short'],
        [-240, -10, 1, 'a long swipe a little upward'],
        [-100, 50, 0, 'sideways by exactly twice upright: not clear enough'],
        [-101, 50, 1, 'just over twice'],
        [0, -300, 0, 'upright (a scroll)'],
        [0, 0, 0, 'a tap'],
    ];
    for (const [dx, dy, step, what] of cases) {
        assert.equal(swipeStep(dx, dy), step, what);
    }
});

test("only a view transition's own rejections count as cut short", () => {
    const cases = [
        [{ name: 'InvalidStateError', message: 'Transition was aborted. Page already revealed' }, true],
        [{ name: 'AbortError', message: 'Transition was skipped' }, true],
        [{ name: 'AbortError', message: 'The operation was aborted.' }, false],
        [{ name: 'TypeError', message: 'transition is undefined' }, false],
        [{ name: 'AbortError' }, false],
        [null, false],
        [undefined, false],
        ['Transition', false],
    ];
    for (const [reason, expected] of cases) {
        assert.equal(cutShort(reason), expected, JSON.stringify(reason));
    }
});

test('each key does what the show says it does, and no more', () => {
    const key = (k, more = {}) => ({ key: k, altKey: false, ctrlKey: false, metaKey: false, ...more });
    const cases = [
        [key('ArrowRight'), null, false, 'next'],
        [key('PageDown'), null, false, 'next'],
        [key('ArrowLeft'), null, false, 'prev'],
        [key('PageUp'), null, false, 'prev'],
        [key('Home'), null, false, 'first'],
        [key('End'), null, false, 'last'],
        [key(' '), null, false, 'pause'],
        [key('Spacebar'), null, false, 'pause'],
        [key(' '), 'a', false, 'pause'],
        // A focused button or player takes its own Space.
        [key(' '), 'button', false, null],
        [key(' '), 'video', false, null],
        [key('p'), 'button', false, 'pause'],
        [key('P'), null, false, 'pause'],
        [key('f'), null, false, 'fullscreen'],
        [key('F'), null, true, 'fullscreen'],
        // Escape leaves full screen by the browser's own hand; otherwise it pauses.
        [key('Escape'), null, false, 'pauseOn'],
        [key('Escape'), null, true, null],
        [key('Tab'), null, false, 'controls'],
        [key('ArrowRight', { altKey: true }), null, false, null],
        [key('ArrowLeft', { ctrlKey: true }), null, false, null],
        [key('f', { metaKey: true }), null, false, null],
        [key('l'), null, false, 'loop'],
        [key('S'), null, false, 'shuffle'],
        [key('?'), null, false, 'help'],
        [key('s', { ctrlKey: true }), null, false, null],
        [key('+'), null, false, 'zoomIn'],
        [key('='), null, false, 'zoomIn'],
        [key('-'), null, false, 'zoomOut'],
        [key('+', { ctrlKey: true }), null, false, null],
        [key('Enter'), null, false, null],
        [key('x'), null, false, null],
    ];
    for (const [press, control, fullscreen, expected] of cases) {
        assert.equal(keyAction(press, control, fullscreen), expected,
            `${JSON.stringify(press)} on ${control} (full screen: ${fullscreen})`);
    }
});

test("the player finds its way in the show's list", () => {
    const { pieceOf, slideFromAddress, slideFromHash, counterText, videoBox, pageName } =
        loadScript('parts.js', ['pieceOf', 'slideFromAddress', 'slideFromHash', 'counterText',
            'videoBox', 'pageName']);
    assert.deepEqual([0, 999, 1000, 1999, 999_999].map((k) => pieceOf(k, 1000)), [0, 0, 1, 1, 999]);
    const addresses = [
        ['file:///tmp/out/show0012.html', 12],
        ['http://127.0.0.1:8000/a/show7.html#s=3', 7],
        ['show0.html', 0],
        ['file:///tmp/out/show12.html?x', 12],
        ['file:///tmp/out/slideshow.js', null],
        ['file:///tmp/out/index.html', null],
        ['file:///tmp/out/myshow3.html', null],
        ['file:///tmp/show3.html/x', null],
    ];
    for (const [address, slide] of addresses) {
        assert.equal(slideFromAddress(address), slide, address);
    }
    const hashes = [['#s=12', 12], ['#s=0', 0], ['', null], ['#s=', null], ['#s=-1', null],
        ['#s=1e3', null], ['#s=12&x', null], ['#s=1234567890', null]];
    for (const [hash, slide] of hashes) {
        assert.equal(slideFromHash(hash), slide, hash);
    }
    assert.equal(counterText(2, 120), '3 / 120');
    assert.equal(counterText(0, 1), '1 / 1');
    // As the pages' style sheet sizes a clip for each entry of the media size list.
    assert.deepEqual([0, 1, 2, 3, 4, 5, 6, 7, -1, 8].map((k) => JSON.stringify(videoBox(k))), [
        { width: null, height: null, scale: null }, { width: null, height: null, scale: 0.5 },
        { width: null, height: null, scale: 2 }, { width: '100%', height: '100%', scale: null },
        { width: '100%', height: '100%', scale: null }, { width: '25%', height: '25%', scale: null },
        { width: '50%', height: '50%', scale: null }, { width: '71%', height: '71%', scale: null },
        { width: null, height: null, scale: null }, { width: null, height: null, scale: null },
    ].map((box) => JSON.stringify(box)));
    assert.deepEqual([[0, 1], [12, 4], [1000, 4], [7, 0]].map(([k, d]) => pageName(k, d)),
        ['show0.html', 'show0012.html', 'show1000.html', 'show7.html']);
});

test('a picture zooms to its own pixels and on, and back to fitted', () => {
    const { zoomStep } = loadScript('parts.js', ['zoomStep']);
    const cases = [
        // [scale, fitScale, step, expected, what]
        [null, 0.2, 1, 1, 'a 24 MP picture fitted at a fifth: in to its own pixels'],
        [1, 0.2, 1, 2, 'then twice'],
        [8, 0.2, 1, 8, 'no further than 8'],
        [2, 0.2, -1, 1, 'out: halved'],
        [1, 0.2, -1, null, 'out from its own pixels: fitted'],
        [null, 0.2, -1, null, 'fitted stays fitted'],
        [null, 1, 1, 2, 'fitted at its own pixels: in to twice'],
        [2, 1, -1, null, 'out to no larger than fitted: fitted'],
        [null, 3, 1, 4, 'a small picture fitted at three: in to four'],
        [4, 3, -1, null, 'and out again to fitted, never smaller'],
        [null, 9, 1, null, 'larger than 8 when fitted: stays fitted'],
    ];
    for (const [scale, fitScale, step, expected, what] of cases) {
        assert.equal(zoomStep(scale, fitScale, step), expected, what);
    }
});
