// A static web server of one folder on 127.0.0.1, as a show of copies is served in the field:
// each file under its own name with its type, byte ranges as a media player asks for them,
// 404 for anything else. `requests` lists the names asked for, in order; `respond(name, bytes,
// response)`, when given, may answer a request itself (a late half, say) and then returns true.
import { readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.gif': 'image/gif', '.jpg': 'image/jpeg',
    '.png': 'image/png', '.mp4': 'video/mp4', '.webm': 'video/webm',
};

// Resolves with { address, requests, stop }; `headers` go with every file.
export function serveFolder(folder, { headers = {}, respond } = {}) {
    const requests = [];
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
        requests.push(name);
        let bytes;
        try {
            bytes = readFileSync(path.join(folder, name));
        } catch {
            response.writeHead(404);
            response.end();
            return;
        }
        const head = { 'content-type': types[path.extname(name)] ?? 'application/octet-stream',
            'accept-ranges': 'bytes', ...headers };
        if (respond?.(name, bytes, response, head)) {
            return;
        }
        const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
        if (range) {
            const from = Number(range[1]);
            const to = range[2] ? Math.min(Number(range[2]), bytes.length - 1) : bytes.length - 1;
            response.writeHead(206, { ...head, 'content-range': `bytes ${from}-${to}/${bytes.length}` });
            response.end(bytes.subarray(from, to + 1));
            return;
        }
        response.writeHead(200, head);
        response.end(bytes);
    });
    // A player that lets go of a clip half read resets its connection; that is no failure.
    server.on('connection', (socket) => socket.on('error', () => {}));
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            address: `http://127.0.0.1:${server.address().port}/`,
            requests,
            stop: () => new Promise((done) => {
                server.closeAllConnections();
                server.close(done);
            }),
        }));
    });
}
