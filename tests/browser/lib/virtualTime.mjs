// Follows a slideshow's automatic switches on virtual time: the browser runs each page's
// timers at once instead of waiting in real time. Chromium grants the budget to every page it
// shows, so the budget runs out only on a page that does not switch on within it.
export async function followSwitches(page, startUrl, budgetMs) {
    const visited = [];
    page.on('framenavigated', (frame) => {
        if (frame === page.mainFrame()) {
            visited.push(frame.url());
        }
    });
    const devtools = await page.context().newCDPSession(page);
    await page.goto(startUrl);
    const expired = new Promise((resolve) =>
        devtools.once('Emulation.virtualTimeBudgetExpired', resolve));
    await devtools.send('Emulation.setVirtualTimePolicy', {
        policy: 'pauseIfNetworkFetchesPending',
        budget: budgetMs,
    });
    await expired;
    await page.waitForLoadState('load');
    return visited;
}
