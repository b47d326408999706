// node:test's `test`, with a time limit for every subtest of the browser tests: a subtest
// that is not done by then fails with what it was waiting for (a command to the browser, a
// page's load or report) while the rest of the file goes on, instead of the whole file being
// killed from outside with nothing said. The browser tests take `test` from here, never from
// node:test itself.
import { test as nodeTest } from 'node:test';
import { describeWaits, subtestLimitMs } from './limits.mjs';

// test(name, [options], fn) as in node:test; `options.limitMs` sets another limit.
export function test(name, options, fn) {
    if (typeof options === 'function') {
        [options, fn] = [{}, options];
    }
    const { limitMs = subtestLimitMs, ...rest } = options;
    // node:test's own timeout is the backstop should the subtest's own code hold the thread.
    return nodeTest(name, { timeout: limitMs + 30_000, ...rest }, async (context) => {
        let timer;
        const stalled = new Promise((_, reject) => {
            timer = setTimeout(() => {
                reject(new Error(`not done within ${limitMs / 1000} s; waiting for ${describeWaits()}`));
            }, limitMs);
        });
        try {
            return await Promise.race([fn(context), stalled]);
        } finally {
            clearTimeout(timer);
        }
    });
}
