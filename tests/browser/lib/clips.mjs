// Small video clips made by ffmpeg for the tests: a moving test pattern with a tone, a few KB
// each. H.264 with AAC in .mov or .mp4, and VP8 with Opus in .webm, play in Chromium and
// Firefox; the others are formats that neither browser plays (MPEG-4 Part 2 in AVI, MPEG-1 in
// an MPEG program stream). And a still picture in WebP, which fixtures.mjs cannot encode.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { tempFolder } from './slideshow.mjs';

const codecs = {
    '.mov': ['-c:v', 'libx264', '-profile:v', 'baseline', '-pix_fmt', 'yuv420p', '-crf', '35',
        '-c:a', 'aac', '-b:a', '32k', '-movflags', '+faststart'],
    '.mp4': ['-c:v', 'libx264', '-profile:v', 'baseline', '-pix_fmt', 'yuv420p', '-crf', '35',
        '-c:a', 'aac', '-b:a', '32k', '-movflags', '+faststart'],
    '.webm': ['-c:v', 'libvpx', '-b:v', '100k', '-c:a', 'libopus', '-b:a', '32k'],
    '.avi': ['-c:v', 'mpeg4', '-q:v', '20', '-c:a', 'mp3', '-b:a', '32k'],
    '.mpg': ['-c:v', 'mpeg1video', '-q:v', '20', '-c:a', 'mp2', '-b:a', '64k'],
};

// HEVC video with AAC sound in a .mov, as phones make them; Chromium plays only its sound.
const hevc = ['-c:v', 'libx265', '-x265-params', 'log-level=none', '-tag:v', 'hvc1',
    '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '32k', '-movflags', '+faststart'];

// Whether this machine's ffmpeg can encode HEVC (Debian's builds it with libx265).
export function canMakeHevc() {
    const run = spawnSync('ffmpeg', ['-hide_banner', '-encoders'], { encoding: 'utf8' });
    return !run.error && run.status === 0 && /\blibx265\b/.test(run.stdout);
}

// The bytes of a clip of `seconds` in the container that `extension` names, of `size` pixels;
// `codec` "hevc" makes an HEVC .mov.
export function clip(extension, seconds = 2, codecName = null, size = { width: 96, height: 64 }) {
    const codec = codecName === 'hevc' ? hevc : codecs[extension];
    if (!codec) {
        throw new Error(`no clip recipe for ${extension}`);
    }
    const temp = tempFolder('clip');
    try {
        const file = path.join(temp.folder, `clip${extension}`);
        const run = spawnSync('ffmpeg', [
            '-v', 'error', '-nostdin', '-y',
            '-f', 'lavfi', '-i', `testsrc=size=${size.width}x${size.height}:rate=25:duration=${seconds}`,
            '-f', 'lavfi', '-i', `sine=frequency=440:duration=${seconds}`,
            ...codec, '-shortest', file,
        ], { encoding: 'utf8' });
        if (run.error || run.status !== 0) {
            throw new Error(`ffmpeg could not make a ${extension} clip (install it with ` +
                `scripts/install-deps.sh): ${run.error ?? run.stderr}`);
        }
        return readFileSync(file);
    } finally {
        temp.remove();
    }
}

export const playable = new Set(['.mov', '.mp4', '.webm']);

// A WebP picture of one colour.
export function webp(width, height) {
    const temp = tempFolder('webp');
    try {
        const file = path.join(temp.folder, 'still.webp');
        const run = spawnSync('ffmpeg', ['-v', 'error', '-nostdin', '-y', '-f', 'lavfi', '-i',
            `color=c=teal:s=${width}x${height}`, '-frames:v', '1', '-c:v', 'libwebp', file],
        { encoding: 'utf8' });
        if (run.error || run.status !== 0) {
            throw new Error(`ffmpeg could not make a WebP picture: ${run.error ?? run.stderr}`);
        }
        return readFileSync(file);
    } finally {
        temp.remove();
    }
}

