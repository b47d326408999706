// Picture fixtures: every file gets a size of its own, so a page that shows the wrong file
// (or none) is seen in the natural size the browser reports.
import path from 'node:path';
import { bmp, gif, jpeg, png } from './images.mjs';

const encoders = { bmp, gif, jpg: jpeg, jpeg, jpe: jpeg, png };

function extensionOf(name) {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

// The last path component as the page shows it: bytes that are not UTF-8 become U+FFFD.
export function fileNameOf(relative) {
    const text = Buffer.isBuffer(relative) ? new TextDecoder().decode(relative) : relative;
    return text.slice(text.lastIndexOf(path.sep) + 1);
}

// `relatives` are file paths below the source folder (a Buffer for a name that is not UTF-8).
// Returns one fixture per path: { relative, name, width, height, bytes }.
export function pictures(relatives, firstSize = 0) {
    return relatives.map((relative, k) => {
        const name = fileNameOf(relative);
        const encode = encoders[extensionOf(name)];
        if (!encode) {
            throw new Error(`no picture encoder for ${name}`);
        }
        const width = 16 + 3 * (firstSize + k);
        const height = 9 + 2 * (firstSize + k);
        return { relative, name, width, height, bytes: encode(width, height) };
    });
}

export function treeOf(fixtures) {
    return fixtures.map((f) => [f.relative, f.bytes]);
}
