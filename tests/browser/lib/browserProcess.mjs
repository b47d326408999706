// Starting an installed browser with its remote protocol on a free loopback port, and ending it
// again. The browser prints the protocol's address on its standard error; the port is chosen by
// the browser (port 0), so tests running side by side never collide.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const startTimeoutMs = 60_000;

function isExecutable(file) {
    try {
        accessSync(file, constants.X_OK);
        return true;
    } catch {
        return false;
    }
}

// The browser named by the environment variable `variable`, or the first of `names` on PATH;
// null when there is none.
export function findExecutable(variable, names) {
    const named = process.env[variable];
    if (named) {
        if (!isExecutable(named)) {
            throw new Error(`${variable}=${named} is not an executable file`);
        }
        return named;
    }
    const folders = (process.env.PATH ?? '').split(path.delimiter).filter(Boolean);
    for (const name of names) {
        for (const folder of folders) {
            const candidate = path.join(folder, name);
            if (isExecutable(candidate)) {
                return candidate;
            }
        }
    }
    return null;
}

export const runningAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;

// Starts `executable` with `args(profile)` in a fresh profile folder and waits for the line of
// its standard error that `addressPattern` matches. Resolves with { address, stop }; `stop(
// politely)` runs `politely()` (the protocol's own close), then ends the process if it is still
// there and removes the profile.
export async function startBrowser(label, executable, args, addressPattern) {
    const profile = mkdtempSync(path.join(os.tmpdir(), `vistrelle-${label}-profile-`));
    const child = spawn(executable, args(profile), {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: { ...process.env, HOME: profile },
    });
    let output = '';
    const exited = new Promise((resolve) => child.once('exit', resolve));
    const stop = async (politely) => {
        if (child.exitCode === null && child.signalCode === null) {
            await Promise.race([
                Promise.resolve(politely?.()).catch(() => {}),
                new Promise((resolve) => setTimeout(resolve, 5_000)),
            ]);
            const forced = setTimeout(() => child.kill('SIGKILL'), 5_000);
            child.kill('SIGTERM');
            await exited;
            clearTimeout(forced);
        }
        // The browser's helper processes can still be writing into the profile for a moment
        // after the browser itself has ended (ENOTEMPTY); rmSync retries those.
        rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    };
    let onEarlyExit;
    try {
        const address = await new Promise((resolve, reject) => {
            const timer = setTimeout(
                () => reject(new Error(`${label} gave no remote address within ${startTimeoutMs} ms`)),
                startTimeoutMs);
            child.once('error', (error) => {
                clearTimeout(timer);
                reject(error);
            });
            onEarlyExit = (code, signal) => {
                clearTimeout(timer);
                reject(new Error(`${label} ended (${signal ?? `exit ${code}`}) before it listened`));
            };
            child.once('exit', onEarlyExit);
            child.stderr.setEncoding('utf8');
            child.stderr.on('data', (text) => {
                // Keep only the start of the output for the error message; the rest is drained.
                if (output.length < 20_000) {
                    output += text;
                }
                const found = output.match(addressPattern);
                if (found) {
                    clearTimeout(timer);
                    resolve(found[1]);
                }
            });
        });
        child.off('exit', onEarlyExit);
        return { address, stop };
    } catch (error) {
        await stop();
        throw new Error(`${error.message}\n${output}`);
    }
}
