// Starting an installed browser with its remote protocol on a free loopback port, and ending it
// again. The browser prints the protocol's address on its standard error; the port is chosen by
// the browser (port 0), so tests running side by side never collide.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Whether any process of the group `group` still runs (a zombie no longer writes anything).
// Linux tells it from /proc; elsewhere a signal 0 to the group asks.
function groupRuns(group) {
    try {
        for (const entry of readdirSync('/proc')) {
            if (!/^[0-9]+$/.test(entry)) {
                continue;
            }
            let stat;
            try {
                stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            } catch {
                continue; // ended while we looked
            }
            // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ")".
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            if (Number(fields[2]) === group && fields[0] !== 'Z') {
                return true;
            }
        }
        return false;
    } catch {
        try {
            process.kill(-group, 0);
            return true;
        } catch {
            return false;
        }
    }
}

function signalGroup(group, signal) {
    try {
        process.kill(-group, signal);
    } catch {
        // the group has ended already
    }
}

// Waits up to `ms` for every process of `group` to end; whether they did.
async function groupEnded(group, ms) {
    for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(50)) {
        if (!groupRuns(group)) {
            return true;
        }
    }
    return !groupRuns(group);
}

// Starts `executable` with `args(profile)` in a fresh profile folder and waits for the line of
// its standard error that `addressPattern` matches. Resolves with { address, stop }; `stop(
// politely)` runs `politely()` (the protocol's own close), then ends the browser with all of
// its helper processes and removes the profile.
//
// The browser leads a process group of its own, so its helpers (which outlive it for a moment
// and write into the profile until they end) are waited for as a whole before the profile is
// removed. A profile that still cannot be removed is a warning, never a failed test.
// `display`, when given, is the X display a headful browser draws on.
export async function startBrowser(label, executable, args, addressPattern, display) {
    const profile = mkdtempSync(path.join(os.tmpdir(), `vistrelle-${label}-profile-`));
    const child = spawn(executable, args(profile), {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: { ...process.env, HOME: profile, ...(display ? { DISPLAY: display } : {}) },
        detached: true,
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
        if (child.pid !== undefined) {
            if (!(await groupEnded(child.pid, 5_000))) {
                signalGroup(child.pid, 'SIGTERM');
                if (!(await groupEnded(child.pid, 5_000))) {
                    signalGroup(child.pid, 'SIGKILL');
                    await groupEnded(child.pid, 5_000);
                }
            }
        }
        try {
            rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
        } catch (error) {
            console.warn(`# warning: the ${label} profile ${profile} was not removed: ${error.message}`);
        }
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
