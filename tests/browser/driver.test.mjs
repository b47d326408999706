// The browser driver itself: what the other tests rely on to see a fault must see it. A page
// that opens a dialog and throws is recorded as such, a click opens the linked page, and a
// page's own automatic switch is followed, in every browser; a stall fails its own subtest,
// named, and the file goes on.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from './lib/subtest.mjs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { firstBrowser, inEachBrowser, watchedPage } from './lib/browsers.mjs';
import { tempFolder } from './lib/slideshow.mjs';

// Runs stalls/stalls.mjs in a node of its own with short limits; resolves with its TAP output.
function runStalls(label, commandLimitMs, subtestLimitMs) {
    const file = fileURLToPath(new URL('./stalls/stalls.mjs', import.meta.url));
    // The child runs its tests itself: without this, node:test takes it for a file of ours.
    const { NODE_TEST_CONTEXT, ...environment } = process.env;
    return new Promise((resolve, reject) => {
        const child = spawn(process.execPath, ['--test', '--test-reporter=tap', file], {
            env: {
                ...environment,
                VISTRELLE_BROWSERS: label,
                VISTRELLE_STALL_COMMAND_LIMIT_MS: String(commandLimitMs),
                VISTRELLE_SUBTEST_LIMIT_MS: String(subtestLimitMs),
            },
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        let output = '';
        child.stdout.on('data', (data) => { output += data; });
        child.stderr.on('data', (data) => { output += data; });
        child.once('error', reject);
        child.once('exit', (code) => resolve({ code, output }));
    });
}

// The part of a TAP report about the subtest numbered `number` called `name`.
function report(output, number, name) {
    const start = output.search(new RegExp(`^ *(not )?ok ${number} - ${name}$`, 'm'));
    assert.notEqual(start, -1, `no result for "${name}" in:\n${output}`);
    const rest = output.slice(start);
    const end = rest.search(/^ *\.\.\.$/m);
    return end === -1 ? rest : rest.slice(0, end);
}

inEachBrowser((session) => {
    test('records dialogs and uncaught errors, follows clicks and refreshes', async () => {
        const temp = tempFolder('driver');
        const { page, incidents } = await watchedPage(session.browser);
        try {
            const file = (name) => path.join(temp.folder, name);
            const url = (name) => pathToFileURL(file(name)).href;
            writeFileSync(file('bad.html'),
                '<script>alert("hello"); setTimeout(() => { throw new Error("boom"); });</script>' +
                '<a href="next.html"><img src="x.png" width=40 height=30></a>');
            writeFileSync(file('next.html'),
                '<meta http-equiv="REFRESH" content="0; URL=last.html"><p>next</p>');
            writeFileSync(file('last.html'), '<title>last</title>');

            await page.goto(url('bad.html'));
            assert.equal(page.url, url('bad.html'));
            // The error comes from a timer, and its report may trail the load.
            for (let waited = 0; incidents.length < 2 && waited < 5_000; waited += 50) {
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            const reached = page.waitForLoad((u) => u === url('last.html'));
            assert.equal(await page.clickToNext('img'), url('next.html'));
            assert.equal(await reached, url('last.html'));
            assert.equal(await page.evaluate(() => document.title), 'last');
            assert.deepEqual(incidents, ['dialog: hello', 'page error: Error: boom']);
        } finally {
            await page.close();
            temp.remove();
        }
    });

    // The limits are the client's own, the same in every browser: one browser shows them.
    test('a stall fails its subtest with what it waited for, and the file goes on', {
        skip: session.label !== firstBrowser() && 'shown in the first browser only',
    }, async () => {
        const { code, output } = await runStalls(session.label, 6_000, 8_000);
        assert.notEqual(code, 0, output);
        const command = report(output, 1, 'a command the browser never answers');
        assert.match(command, /^ *not ok 1 /);
        assert.match(command, /(Runtime|script)\.evaluate: no answer within 6000 ms/);
        const wait = report(output, 2, 'a wait longer than its subtest');
        assert.match(wait, /^ *not ok 2 /);
        assert.match(wait, /not done within 8 s; waiting for the load of a page that never comes \(for [0-9]+ s\)/);
        assert.match(report(output, 3, 'a subtest after them'), /^ *ok 3 /);
    });
});

