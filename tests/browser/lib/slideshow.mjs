// Builds slideshows with the real command-line tool into temporary folders.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { subtestLimitMs } from './limits.mjs';

export function cliPath() {
    const cli = process.env.VISTRELLE_CLI;
    if (!cli) {
        throw new Error('VISTRELLE_CLI must name the built vistrelle-cli');
    }
    return cli;
}

// A temporary folder that `remove` deletes again.
export function tempFolder(label) {
    const folder = mkdtempSync(path.join(os.tmpdir(), `vistrelle-${label}-`));
    return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Writes `files`, a list of [relative path, bytes], below `root`. A relative path may be a
// Buffer, for names that are not valid UTF-8.
export function writeTree(root, files) {
    for (const [relative, bytes] of files) {
        const full = Buffer.isBuffer(relative)
            ? Buffer.concat([Buffer.from(root + path.sep), relative])
            : path.join(root, relative);
        const parent = Buffer.isBuffer(full)
            ? full.subarray(0, full.lastIndexOf(path.sep.charCodeAt(0)))
            : path.dirname(full);
        mkdirSync(parent, { recursive: true });
        writeFileSync(full, bytes);
    }
}

// Runs vistrelle-cli with `args` after --source and --output; throws with its output when it
// fails. It holds the test's thread while it runs, so it has a limit of its own. Without
// `list`, the show's list (slides0.js, ...) is taken away again: the tests of the chain of
// pages walk the pages as each works on its own, which is how a browser meets them without
// the list; with it, the page opened becomes the one-document player.
export function buildSlideshow(source, output, args, { list = false } = {}) {
    const run = spawnSync(cliPath(), ['--source', source, '--output', output, ...args], {
        encoding: 'utf8',
        timeout: subtestLimitMs,
        killSignal: 'SIGKILL',
    });
    if (run.error || run.status !== 0) {
        const why = run.error ?? `exit ${run.status}`;
        throw new Error(`vistrelle-cli failed (${why}):\n${run.stdout}${run.stderr}`);
    }
    if (!list && existsSync(output)) {
        for (const name of readdirSync(output).filter((n) => /^slides[0-9]+\.js$/.test(n))) {
            rmSync(path.join(output, name));
        }
    }
    return run.stdout;
}

// The address of page number `number` with the run's pad width.
export function pageUrl(output, number, width) {
    return pathToFileURL(path.join(output, `show${String(number).padStart(width, '0')}.html`)).href;
}
