// One WebSocket to a browser's remote protocol: numbered commands whose answers are matched by
// number, and events handed to listeners. Chromium's DevTools protocol and WebDriver BiDi
// (Firefox) share this shape; only the error fields differ. Node 18 has no WebSocket of its
// own, so the `ws` module that CTest installs (see CMakeLists.txt) carries it.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { awaiting, commandLimit } from './limits.mjs';

// CTest installs the node modules into the build folder and names it here; run by hand, the
// modules are next to package.json.
const testsFolder = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const depsFolder = process.env.VISTRELLE_BROWSER_DEPS ?? testsFolder;
const WebSocket = createRequire(path.resolve(depsFolder, 'package.json'))('ws');

export class Connection {
    #socket;
    #nextId = 1;
    #pending = new Map();
    #listeners = new Set();
    #closed = null;

    constructor(socket) {
        this.#socket = socket;
        socket.on('message', (data) => this.#receive(JSON.parse(data.toString())));
        socket.on('close', () => {
            this.#closed = new Error('the browser closed its remote connection');
            for (const { reject, timer, done } of this.#pending.values()) {
                clearTimeout(timer);
                done();
                reject(this.#closed);
            }
            this.#pending.clear();
        });
    }

    static open(url) {
        return new Promise((resolve, reject) => {
            const socket = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 << 20 });
            socket.once('open', () => resolve(new Connection(socket)));
            socket.once('error', reject);
        });
    }

    // Sends `method` with `params` (and the DevTools session it is for); resolves with the
    // result, rejects with the browser's error, or with the command's name when no answer
    // comes within the command limit.
    send(method, params = {}, sessionId = undefined) {
        if (this.#closed) {
            return Promise.reject(this.#closed);
        }
        const id = this.#nextId++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            const done = awaiting(`the answer to ${method}`);
            const limitMs = commandLimit.ms;
            const timer = setTimeout(() => {
                this.#pending.delete(id);
                done();
                reject(new Error(`${method}: no answer within ${limitMs} ms`));
            }, limitMs);
            // The open socket keeps node running while an answer can come.
            timer.unref();
            this.#pending.set(id, { method, resolve, reject, timer, done });
            this.#socket.send(JSON.stringify(message));
        });
    }

    // `listener(method, params, sessionId)` sees every event; returns a function that removes it.
    listen(listener) {
        this.#listeners.add(listener);
        return () => this.#listeners.delete(listener);
    }

    close() {
        this.#socket.close();
    }

    #receive(message) {
        if (message.id !== undefined) {
            const waiting = this.#pending.get(message.id);
            if (!waiting) {
                return;
            }
            this.#pending.delete(message.id);
            clearTimeout(waiting.timer);
            waiting.done();
            // DevTools: { error: { code, message } }; BiDi: { type: 'error', error, message }.
            if (message.error !== undefined || message.type === 'error') {
                const why = message.error?.message ?? `${message.error}: ${message.message}`;
                waiting.reject(new Error(`${waiting.method}: ${why}`));
            } else {
                waiting.resolve(message.result);
            }
            return;
        }
        if (message.method) {
            for (const listener of [...this.#listeners]) {
                listener(message.method, message.params, message.sessionId);
            }
        }
    }
}
