// How long the browser tests wait, and what they say when something never comes. Three
// limits, each well inside the next, so that a stall is named by the innermost one that sees
// it before anything outside kills the process: a command to a browser (`commandLimit`),
// one subtest (`subtestLimitMs`), and the whole file (CTest's TIMEOUT, in CMakeLists.txt,
// longer than all of a file's subtests at their limit would make it wait). A test of the
// limits themselves lowers them, to see a stall named.
//
// The limits are for stalls, not for speed: on a loaded machine with two cores a browser can
// take seconds over anything. What a test says must happen soon is given at least
// `eventualMinimumMs` to happen (see page.mjs); what must not happen in a time is checked by
// watching that time (BrowserPage.during).

function fromEnvironment(name, fallback) {
    const value = Number(process.env[name]);
    return Number.isFinite(value) && value > 0 ? value : fallback;
}

export const subtestLimitMs = fromEnvironment('VISTRELLE_SUBTEST_LIMIT_MS', 240_000);
export const eventualMinimumMs = 20_000;

// Read at each command, so that a test of the limits can lower it once its browser is up.
export const commandLimit = { ms: 60_000 };

// What the tests are waiting for at this moment: commands sent to a browser and not yet
// answered, and the page events a test waits on, each with when the wait began.
const waits = new Set();

// Records `what` as awaited until the function it returns is called.
export function awaiting(what) {
    const wait = { what, since: Date.now() };
    waits.add(wait);
    return () => waits.delete(wait);
}

export function describeWaits(now = Date.now()) {
    if (waits.size === 0) {
        return 'nothing the test had asked a browser for';
    }
    return [...waits]
        .sort((a, b) => a.since - b.since)
        .map((wait) => `${wait.what} (for ${Math.round((now - wait.since) / 1000)} s)`)
        .join('; ');
}
