// Follows a slideshow's automatic switches on virtual time (Chromium only): the browser runs
// each page's timers at once instead of waiting in real time. Chromium grants the budget to
// every page it shows, so the budget runs out only on a page that does not switch on within
// it. A chain that goes on past `limit` pages (a page that leads back to itself, say) ends the
// walk too.
export async function followSwitches(page, startUrl, budgetMs, limit) {
    const visited = [];
    let tooLong;
    const overLimit = new Promise((resolve) => {
        tooLong = resolve;
    });
    let expired;
    const budgetSpent = new Promise((resolve) => {
        expired = resolve;
    });
    const shown = new Set();
    const stopStates = page.onState((state) => state.event === 'shown' && shown.add(state.url));
    const stopListening = page.onEvent((method, params) => {
        if (method === 'Page.frameNavigated' && !params.frame.parentId) {
            visited.push(params.frame.url);
            if (visited.length > limit) {
                tooLong();
            }
        } else if (method === 'Emulation.virtualTimeBudgetExpired') {
            expired();
        }
    });
    try {
        await page.goto(startUrl);
        await page.send('Emulation.setVirtualTimePolicy', {
            policy: 'pauseIfNetworkFetchesPending',
            budget: budgetMs,
        });
        await Promise.race([budgetSpent, overLimit]);
        // The last page has loaded when it says it is shown.
        const last = visited.at(-1);
        if (!shown.has(last)) {
            await page.waitForState((state) => state.url === last && state.event === 'shown',
                10_000, `${last} shown`);
        }
    } finally {
        stopListening();
        stopStates();
    }
    return [...visited];
}
