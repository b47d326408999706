// Measures the seam into a 24-megapixel camera picture as a person sees it: each browser runs
// with its window on an X display of its own (Xvfb), and ffmpeg records that screen while the
// show moves on by itself from a small red picture to a 6000x4000 JPEG. Each recorded frame's
// middle is sorted into the old picture (as the recording's first frame), the new one (as its
// last), bare background, or a mix (a picture partly painted, or two blended); the figure is the number of bare frames between the last
// frame of the old picture and the first of the new one. It varies from run to run with the
// machine's load, so it is a measurement, not a test:
//
//   VISTRELLE_CLI=build/dev/src/cli/vistrelle-cli VISTRELLE_BROWSER_DEPS=build/dev/tests/browser/node \
//       node tests/browser/seam.mjs [runs] [chromium,firefox] [file|http]
//
// "http" serves the show from 127.0.0.1 instead of opening its files.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launch } from './lib/browsers.mjs';
import { gif } from './lib/images.mjs';
import { serveFolder } from './lib/server.mjs';
import { buildSlideshow, pageUrl, tempFolder, writeTree } from './lib/slideshow.mjs';

const screen = { width: 1280, height: 800 };
// The part of the screen that is looked at: the middle, inside both pictures as fitted.
const looked = { width: 480, height: 320, x: 400, y: 240 };
const sample = { width: 24, height: 16 };
const framerate = 60;

function bigJpeg(folder) {
    const file = path.join(folder, 'big.jpg');
    const run = spawnSync('ffmpeg', ['-v', 'error', '-nostdin', '-y', '-f', 'lavfi', '-i',
        'testsrc=size=6000x4000', '-frames:v', '1', '-q:v', '3', file], { encoding: 'utf8' });
    if (run.error || run.status !== 0) {
        throw new Error(`ffmpeg could not make the 24 MP picture: ${run.error ?? run.stderr}`);
    }
    return readFileSync(file);
}

// A virtual X display; resolves with its name and a stop function.
function startDisplay() {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0',
        `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    return new Promise((resolve, reject) => {
        let text = '';
        child.once('error', reject);
        child.once('exit', (code) => reject(new Error(`Xvfb ended (exit ${code}) before it started`)));
        child.stdio[3].setEncoding('utf8');
        child.stdio[3].on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) {
                child.removeAllListeners('exit');
                resolve({
                    display: `:${text.trim()}`,
                    stop: () => new Promise((done) => {
                        child.once('exit', done);
                        child.kill('SIGTERM');
                    }),
                });
            }
        });
    });
}

// Records the looked-at part of `display` until the returned stop function is called;
// stop resolves with the frames, each `sample` pixels of RGB.
function record(display) {
    const size = sample.width * sample.height * 3;
    const child = spawn('ffmpeg', ['-v', 'error', '-nostdin', '-f', 'x11grab', '-draw_mouse', '0',
        '-framerate', String(framerate), '-video_size', `${looked.width}x${looked.height}`,
        '-i', `${display}+${looked.x},${looked.y}`, '-vf', `scale=${sample.width}:${sample.height}`,
        '-f', 'rawvideo', '-pix_fmt', 'rgb24', 'pipe:1'], { stdio: ['ignore', 'pipe', 'pipe'] });
    const chunks = [];
    let errors = '';
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.stderr.on('data', (chunk) => {
        errors += chunk;
    });
    const ended = new Promise((resolve) => child.once('exit', resolve));
    const started = Date.now();
    return async () => {
        const seconds = (Date.now() - started) / 1000;
        child.kill('SIGINT');
        await ended;
        const all = Buffer.concat(chunks);
        if (all.length < size) {
            throw new Error(`ffmpeg recorded nothing: ${errors}`);
        }
        const frames = [];
        for (let at = 0; at + size <= all.length; at += size) {
            frames.push(all.subarray(at, at + size));
        }
        return { frames, rate: frames.length / seconds };
    };
}

// How far apart two frames are: the mean difference of their channels, 0 to 255.
function distance(a, b) {
    let sum = 0;
    for (let at = 0; at < a.length; at++) {
        sum += Math.abs(a[at] - b[at]);
    }
    return sum / a.length;
}

// 'bare' (the white background only), 'old' or 'new' (a frame like the recording's first,
// the small picture, or its last, the big one settled), or 'mix' (a picture partly painted,
// or two blended).
function kinds(frames) {
    const [first, last] = [frames[0], frames.at(-1)];
    return frames.map((frame) => {
        let white = 0;
        for (let at = 0; at < frame.length; at += 3) {
            if (frame[at] > 235 && frame[at + 1] > 235 && frame[at + 2] > 235) {
                white++;
            }
        }
        if (white > 0.98 * (frame.length / 3)) {
            return 'bare';
        }
        if (distance(frame, first) < 12) {
            return 'old';
        }
        return distance(frame, last) < 12 ? 'new' : 'mix';
    });
}

// The frames between the old picture's last and the new one's first, by kind.
function seam(sorted) {
    const last = sorted.lastIndexOf('old');
    const first = sorted.indexOf('new', last + 1);
    if (last < 0 || first < 0) {
        throw new Error(`the recording does not hold both pictures: ${sorted.join(' ')}`);
    }
    const between = sorted.slice(last + 1, first);
    return {
        bare: between.filter((k) => k === 'bare').length,
        mix: between.filter((k) => k === 'mix').length,
        between,
    };
}


const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One move from the small picture to the big one.
async function measure(browser, display, at) {
    const page = await browser.newPage(screen);
    try {
        await page.goto(at(0));
        await settle(800);
        const stop = record(display);
        await page.waitForLoad((url) => url === at(1), 10_000, 'the big picture');
        await settle(1500);
        const { frames, rate } = await stop();
        return { ...seam(kinds(frames)), rate };
    } finally {
        await page.close();
    }
}

const runs = Number(process.argv[2] ?? 5);
const labels = (process.argv[3] ?? 'chromium,firefox').split(',');
const served = process.argv[4] === 'http';
const temp = tempFolder('seam');
const { display, stop: stopDisplay } = await startDisplay();
let server = null;
try {
    const source = path.join(temp.folder, 'source');
    const output = path.join(temp.folder, 'out');
    // The move comes 2 s after the first page is there, recorded from 0.8 s on. The pictures
    // are copied, so the pages name them by relative addresses and the show can be served.
    writeTree(source, [['a.gif', gif(640, 400, [200, 40, 40])], ['b.jpg', bigJpeg(temp.folder)]]);
    buildSlideshow(source, output, ['--auto-move', '2', '--no-transition', '--copy']);
    let at = (k) => pageUrl(output, k, 1);
    if (served) {
        server = await serveFolder(output);
        at = (k) => `${server.address}show${k}.html`;
    }
    for (const label of labels) {
        const browser = await launch(label, { display });
        try {
            for (let k = 0; k < runs; k++) {
                const { bare, mix, between, rate } = await measure(browser, display, at);
                console.log(`${label} run ${k + 1}: ${bare} bare, ${mix} mixed frames between the ` +
                    `pictures (${between.join(' ') || 'none'}), recorded at ${rate.toFixed(1)} frames/s`);
            }
        } finally {
            await browser.close();
        }
    }
} finally {
    await server?.stop();
    await stopDisplay();
    temp.remove();
}
