// Reading a shown page, and walking a slideshow by clicking its pictures.

export const closingTitle = 'END OF SLIDESHOW';

// What a user would see of the page that is shown now.
export function pageState(page) {
    return page.evaluate(() => {
        const img = document.querySelector('img');
        // The classic caption, or today's.
        const caption = document.querySelector('center > b, p.name');
        const visible = (element) => {
            const box = element.getBoundingClientRect();
            return box.width > 0 && box.height > 0;
        };
        return {
            url: location.href,
            // The element's own text: document.title would fold runs of white space.
            title: document.querySelector('title')?.textContent ?? null,
            images: document.images.length,
            picture: img && {
                loaded: img.complete && img.naturalWidth > 0,
                width: img.naturalWidth,
                height: img.naturalHeight,
                src: img.currentSrc,
                alt: img.getAttribute('alt'),
                attributes: img.getAttributeNames().sort(),
                link: img.closest('a')?.href ?? null,
                visible: visible(img),
            },
            caption: caption && { text: caption.textContent, visible: visible(caption) },
            // A classic page's scripts by language; today's by their address.
            scripts: [...document.scripts].map((s) =>
                s.getAttribute('language') ?? s.getAttribute('src') ?? s.type),
            // Every attribute name on the page, for the checks that a name made none.
            attributeNames: [...new Set([...document.querySelectorAll('*')]
                .flatMap((e) => e.getAttributeNames()))].sort(),
            elements: [...document.querySelectorAll('*')].map((e) => e.localName),
            text: document.body.innerText,
        };
    });
}

// Opens `startUrl` and clicks the picture of each page until the closing page shows; returns
// the state of every page on the way, the closing page last. A click that opens nothing, or a
// chain longer than `limit`, fails the walk.
export async function clickThrough(page, startUrl, limit) {
    await page.goto(startUrl);
    const states = [await pageState(page)];
    while (states.at(-1).title !== closingTitle) {
        if (states.length > limit) {
            throw new Error(`no closing page after ${limit} slides`);
        }
        await page.clickToNext('img');
        states.push(await pageState(page));
    }
    return states;
}

// Follows the show from `first` to its closing page as it moves on by itself, within
// `timeoutMs`; every picture page must have shown its picture by its load event.
export async function watchToTheEnd(page, first, pages, timeoutMs = 15_000) {
    const loads = [];
    const remove = page.onLoad((url) => loads.push(url));
    try {
        const closing = page.waitForLoad((url) => url.endsWith(`show${pages - 1}.html`), timeoutMs,
            'the closing page');
        await page.goto(first);
        await closing;
    } finally {
        remove();
    }
    return loads;
}
