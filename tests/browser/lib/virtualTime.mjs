// Follows a slideshow's automatic switches on virtual time: the browser runs each page's
// timers at once instead of waiting in real time. Chromium grants the budget to every page it
// shows, so the budget runs out only on a page that does not switch on within it. A chain
// that goes on past `limit` pages (a page that leads back to itself, say) ends the walk too.
export async function followSwitches(page, startUrl, budgetMs, limit) {
    const visited = [];
    let tooLong;
    const overLimit = new Promise((resolve) => {
        tooLong = resolve;
    });
    page.on('framenavigated', (frame) => {
        if (frame === page.mainFrame()) {
            visited.push(frame.url());
            if (visited.length > limit) {
                tooLong();
            }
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
    await Promise.race([expired, overLimit]);
    await page.waitForLoadState('load');
    return [...visited];
}
