// Small, valid picture files built from bytes, so the tests need no image files of their own.
// Each encoder makes a solid picture of the given size; the tests give every fixture its own
// size, which is how a page is seen to show its own picture (the browser reports the natural
// size of what it decoded).
import { deflateSync } from 'node:zlib';

const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) {
        c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

// `pixel(x, y)` returns [r, g, b]; by default the whole picture is one colour.
export function png(width, height, rgb = [200, 80, 40], pixel = () => rgb) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // truecolour
    const rows = Buffer.alloc((width * 3 + 1) * height);
    let at = 0;
    for (let y = 0; y < height; y++) {
        rows[at++] = 0; // filter: none
        for (let x = 0; x < width; x++) {
            const [r, g, b] = pixel(x, y);
            rows[at++] = r;
            rows[at++] = g;
            rows[at++] = b;
        }
    }
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        pngChunk('IHDR', header),
        pngChunk('IDAT', deflateSync(rows)),
        pngChunk('IEND', Buffer.alloc(0)),
    ]);
}

export function bmp(width, height, [r, g, b] = [40, 120, 200]) {
    const stride = Math.ceil((width * 3) / 4) * 4;
    const file = Buffer.alloc(54 + stride * height);
    file.write('BM', 0, 'latin1');
    file.writeUInt32LE(file.length, 2);
    file.writeUInt32LE(54, 10); // pixel data offset
    file.writeUInt32LE(40, 14); // info header size
    file.writeInt32LE(width, 18);
    file.writeInt32LE(height, 22);
    file.writeUInt16LE(1, 26); // planes
    file.writeUInt16LE(24, 28); // bits per pixel
    file.writeUInt32LE(stride * height, 34);
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const at = 54 + y * stride + x * 3;
            file[at] = b;
            file[at + 1] = g;
            file[at + 2] = r;
        }
    }
    return file;
}

// An uncompressed GIF: with a 7-bit minimum code size every LZW code is one 8-bit byte, and a
// clear code well before the table would need 9 bits keeps it so.
export function gif(width, height, [r, g, b] = [60, 160, 60]) {
    const screen = Buffer.alloc(13);
    screen.write('GIF89a', 0, 'latin1');
    screen.writeUInt16LE(width, 6);
    screen.writeUInt16LE(height, 8);
    screen[10] = 0xf6; // global colour table of 128 entries
    const palette = Buffer.alloc(128 * 3);
    palette.set([r, g, b], 3);
    const descriptor = Buffer.alloc(10);
    descriptor[0] = 0x2c;
    descriptor.writeUInt16LE(width, 5);
    descriptor.writeUInt16LE(height, 7);
    const clear = 0x80;
    const end = 0x81;
    const codes = [];
    for (let k = 0; k < width * height; k++) {
        if (k % 100 === 0) {
            codes.push(clear);
        }
        codes.push(1);
    }
    codes.push(end);
    const blocks = [];
    for (let at = 0; at < codes.length; at += 255) {
        const part = codes.slice(at, at + 255);
        blocks.push(Buffer.from([part.length, ...part]));
    }
    return Buffer.concat([
        screen,
        palette,
        descriptor,
        Buffer.from([7]),
        ...blocks,
        Buffer.from([0, 0x3b]),
    ]);
}

// Canonical Huffman codes from the 16 code-length counts of a JPEG table.
function huffmanCodes(counts, symbols) {
    const codes = new Map();
    let code = 0;
    let next = 0;
    for (let length = 1; length <= 16; length++) {
        for (let k = 0; k < counts[length - 1]; k++) {
            codes.set(symbols[next++], { code, length });
            code++;
        }
        code <<= 1;
    }
    return codes;
}

function segment(marker, body) {
    const head = Buffer.from([0xff, marker, 0, 0]);
    head.writeUInt16BE(body.length + 2, 2);
    return Buffer.concat([head, Buffer.from(body)]);
}

// A baseline greyscale JPEG: every 8x8 block holds only its DC term, so the entropy-coded data
// is one DC difference and an end-of-block code per block.
export function jpeg(width, height, grey = 150) {
    const dcCounts = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0];
    const dcSymbols = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];
    const acCounts = [0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0];
    const acSymbols = [0x00]; // end of block only
    const dc = huffmanCodes(dcCounts, dcSymbols);
    const eob = huffmanCodes(acCounts, acSymbols).get(0);

    const bytes = [];
    let bits = 0;
    let bitCount = 0;
    const put = (value, length) => {
        for (let k = length - 1; k >= 0; k--) {
            bits = (bits << 1) | ((value >> k) & 1);
            if (++bitCount === 8) {
                bytes.push(bits);
                if (bits === 0xff) {
                    bytes.push(0); // byte stuffing
                }
                bits = 0;
                bitCount = 0;
            }
        }
    };
    const blocks = Math.ceil(width / 8) * Math.ceil(height / 8);
    const level = 8 * (grey - 128); // the DC term of a flat block with a quantiser of 1
    for (let k = 0; k < blocks; k++) {
        const diff = k === 0 ? level : 0;
        const magnitude = Math.abs(diff);
        const category = magnitude === 0 ? 0 : Math.floor(Math.log2(magnitude)) + 1;
        const { code, length } = dc.get(category);
        put(code, length);
        if (category > 0) {
            put(diff > 0 ? diff : diff + (1 << category) - 1, category);
        }
        put(eob.code, eob.length);
    }
    if (bitCount > 0) {
        put(0xff, 8 - bitCount); // pad with one bits
    }

    return Buffer.concat([
        Buffer.from([0xff, 0xd8]),
        segment(0xe0, [0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0]),
        segment(0xdb, [0, ...new Array(64).fill(1)]),
        segment(0xc0, [8, height >> 8, height & 0xff, width >> 8, width & 0xff, 1, 1, 0x11, 0]),
        segment(0xc4, [0x00, ...dcCounts, ...dcSymbols]),
        segment(0xc4, [0x10, ...acCounts, ...acSymbols]),
        segment(0xda, [1, 1, 0x00, 0, 63, 0]),
        Buffer.from(bytes),
        Buffer.from([0xff, 0xd9]),
    ]);
}
