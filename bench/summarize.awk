# Turns bench/run.sh's runs.tsv (N, figure, side, pair, seconds, peak KB, and for the window
# the longest stall, the part of it spent waiting for a processor and the longest time busy
# between two ticks, in ms) into the
# results table, the targets and how time grows. Variables: machine, pairs, big (bytes),
# figures (the ones run).
BEGIN {
    FS = "\t"
    label["a", "A"] = "a. vistrelle-cli, sub-folders"
    label["a", "B"] = "a. floor: open, write, close per page"
    label["b", "A"] = "b. vistrelle-cli --copy"
    label["b", "B"] = "b. cp of the same files"
    label["c", "A"] = "c. window run, offscreen"
    label["c", "B"] = "c. vistrelle-cli"
    label["e", "A"] = "e. vistrelle-cli --overview"
    label["e", "B"] = "e. vistrelle-cli"
    label["f", "A"] = "f. vistrelle-cli --order taken"
    label["f", "B"] = "f. vistrelle-cli"
    baseline["a"] = "floor"
    baseline["b"] = "cp"
    baseline["c"] = "vistrelle-cli"
    baseline["e"] = "vistrelle-cli"
    baseline["f"] = "vistrelle-cli"
    limit["a"] = 1.25
    limit["b"] = 1.10
    limit["c"] = 1.30
    limit["f"] = 1.50
}

{
    n = $1; fig = $2; side = $3; p = $4
    if (!(n in seen)) {
        seen[n] = 1
        order[++sizes] = n
    }
    k = n SUBSEP fig SUBSEP side
    count[k]++
    secs[k, count[k]] = $5
    if ($6 > peak[k]) peak[k] = $6
    if ($7 != "") {
        stalls[k]++
        stall[k, stalls[k]] = $7
        waiting[k, stalls[k]] = $8 == "" ? 0 : $8
        busy[k, stalls[k]] = $9 == "" ? 0 : $9
        asleep[k, stalls[k]] = $10 == "" ? 0 : $10
        longGaps[k, stalls[k]] = $11 == "" ? 0 : $11
        ownOver[k, stalls[k]] = $12 == "" ? 0 : $12
    }
    t[n, fig, side, p] = $5
    pairsOf[n, fig] = p > pairsOf[n, fig] ? p : pairsOf[n, fig]
}

function median(key, arr, m,    i, j, v, tmp) {
    for (i = 1; i <= m; i++) tmp[i] = arr[key, i]
    for (i = 2; i <= m; i++) {
        v = tmp[i]
        for (j = i - 1; j >= 1 && tmp[j] > v; j--) tmp[j + 1] = tmp[j]
        tmp[j + 1] = v
    }
    lo = tmp[1]; hi = tmp[m]
    return m % 2 ? tmp[(m + 1) / 2] : (tmp[m / 2] + tmp[m / 2 + 1]) / 2
}

function seconds(s) {
    return s < 1 ? sprintf("%.0f ms", s * 1000) : sprintf("%.2f s", s)
}

function megabytes(kb) {
    return sprintf("%.1f MB", kb / 1024)
}

function grouped(n,    out) {
    if (n !~ /^[0-9]+$/) return n
    out = ""
    while (length(n) > 3) {
        out = "," substr(n, length(n) - 2) out
        n = substr(n, 1, length(n) - 3)
    }
    return n out
}

function row(n, what, med, min, max, ratio) {
    printf "| %s | %s | %s | %s | %s | %s |\n", n, what, med, min, max, ratio
}

function verdict(ok) {
    return ok ? "met" : "**missed**"
}

END {
    printf "Machine: %s. Each figure is %d alternating pairs (A B A B ...) at the largest N and " \
           "three times as many below it, every run from an empty output folder after `sync`; " \
           "the ratio is the median of the pairs' ratios.\n\n", machine, pairs
    if (figures != "" && figures != "a b c d e f") {
        printf "Only the figures %s were run (`bench/run.sh --figures`).\n\n", figures
    }
    print "| N | figure | median | min | max | ratio |"
    print "|---|---|---|---|---|---|"
    for (s = 1; s <= sizes; s++) {
        n = order[s]
        if (n == "big") continue
        for (f = 1; f <= 5; f++) {
            fig = substr("abcef", f, 1)
            ka = n SUBSEP fig SUBSEP "A"
            if (!(ka in count)) continue
            m = 0
            for (p = 1; p <= pairsOf[n, fig]; p++) {
                ratios[n SUBSEP fig, ++m] = t[n, fig, "A", p] / t[n, fig, "B", p]
            }
            r = median(n SUBSEP fig, ratios, m)
            ratio[n, fig] = r
            med = median(ka, secs, count[ka])
            time[n, fig] = med
            row(grouped(n), label[fig, "A"], seconds(med), seconds(lo), seconds(hi),
                sprintf("%.2fx %s", r, baseline[fig]))
            kb = n SUBSEP fig SUBSEP "B"
            med = median(kb, secs, count[kb])
            base[n, fig] = med
            row(grouped(n), label[fig, "B"], seconds(med), seconds(lo), seconds(hi), "1.00x")
        }
        ka = n SUBSEP "a" SUBSEP "A"
        kc = n SUBSEP "b" SUBSEP "A"
        mem = peak[ka] > peak[kc] ? peak[ka] : peak[kc]
        memory[n, "cli"] = mem
        if (mem > 0) row(grouped(n), "peak memory, vistrelle-cli", megabytes(mem), "", "", "")
        ke = n SUBSEP "e" SUBSEP "A"
        if (ke in count) {
            memory[n, "overview"] = peak[ke]
            memory[n, "overview base"] = peak[n SUBSEP "e" SUBSEP "B"]
            row(grouped(n), "peak memory, vistrelle-cli --overview", megabytes(peak[ke]), "", "",
                sprintf("%.2fx vistrelle-cli", peak[ke] / memory[n, "overview base"]))
        }
        kw = n SUBSEP "c" SUBSEP "A"
        if (kw in count) {
            memory[n, "window"] = peak[kw]
            row(grouped(n), "peak memory, window, every log line kept", megabytes(peak[kw]), "",
                "", "")
            if (stalls[kw] > 0) {
                med = median(kw, stall, stalls[kw])
                longest[n] = hi
                row(grouped(n), "d. longest event-loop stall, window run", med " ms", lo " ms",
                    hi " ms", "")
                med = median(kw, waiting, stalls[kw])
                row(grouped(n), "d. of it, ready but waiting for a processor", med " ms",
                    lo " ms", hi " ms", "")
                med = median(kw, asleep, stalls[kw])
                row(grouped(n), "d. of it, asleep (a lock, the disk)", med " ms", lo " ms",
                    hi " ms", "")
                med = median(kw, busy, stalls[kw])
                longestBusy[n] = hi
                row(grouped(n), "d. the window's longest work between two ticks", med " ms",
                    lo " ms", hi " ms", "")
                med = median(kw, longGaps, stalls[kw])
                row(grouped(n), "d. gaps over 16 ms in a run", med, lo, hi, "")
                med = median(kw, ownOver, stalls[kw])
                ownOverMost[n] = hi
                row(grouped(n), "d. of them, gaps with over 16 ms of the window's own work", med,
                    lo, hi, "")
            }
        }
    }
    kb = "big" SUBSEP "d" SUBSEP "A"
    if (stalls[kb] > 0) {
        med = median(kb, stall, stalls[kb])
        bigStall = hi
        row("1", sprintf("d. longest event-loop stall, window copying one %.1f GB file",
                         big / 1073741824), med " ms",
            lo " ms", hi " ms", "")
        med = median(kb, busy, stalls[kb])
        bigBusy = hi
        row("1", "d. the window's longest work between two ticks, same copy", med " ms",
            lo " ms", hi " ms", "")
    }

    top = order[1]
    for (s = 1; s <= sizes; s++) {
        if (order[s] != "big" && order[s] + 0 > top + 0) top = order[s]
    }
    # A million pictures has targets of its own: the same speed per file as at 100,000, and
    # memory that grows with what must be held.
    million = top + 0 >= 1000000
    if (million) {
        limit["a"] = 1.15
        stallLimit = 16
        cliLimit = 64
        windowLimit = 100
    } else {
        stallLimit = 100
        cliLimit = 64
        windowLimit = 256
    }
    printf "\n### Targets at N = %s\n\n", grouped(top)
    for (f = 1; f <= 3; f++) {
        fig = substr("abc", f, 1)
        if (!((top, fig) in ratio)) continue
        if (million && fig != "a") {
            printf "- %s: %.2fx %s (no target at this size)\n", fig, ratio[top, fig], baseline[fig]
            continue
        }
        printf "- %s: %.2fx %s, target at most %.2fx: %s\n", fig, ratio[top, fig],
               baseline[fig], limit[fig], verdict(ratio[top, fig] <= limit[fig])
        if (fig == "b" && (top, "a") in base) {
            both = base[top, "b"] + base[top, "a"]
            printf "  - in context: a copying run also writes a page per copy, twice the files cp " \
                   "makes; against cp followed by the floor (%s) it takes %.2fx\n",
                   seconds(both), time[top, "b"] / both
        }
    }
    if (top in longest || bigStall != "") {
        worst = longest[top] > bigStall + 0 ? longest[top] : bigStall
        printf "- d: longest stall %s ms (window run %s ms, big copy %s ms), target at most " \
               "%d ms: %s\n", worst, longest[top], bigStall == "" ? "not run" : bigStall,
               stallLimit, verdict(worst <= stallLimit)
        if (worst > stallLimit) {
            own = longestBusy[top] > bigBusy + 0 ? longestBusy[top] : bigBusy
            printf "  - the window's own longest work between two ticks was %s ms (target %d ms: " \
                   "%s); the rest of a long stall is time its thread was ready to run but " \
                   "waited for a processor taken by other work on the machine, or asleep " \
                   "(see its rows)\n", own, stallLimit, verdict(own <= stallLimit)
        }
        if (top in ownOverMost) {
            printf "  - gaps with over 16 ms of the window's own work, in the worst run: %d " \
                   "(target 0: %s)\n", ownOverMost[top], verdict(ownOverMost[top] == 0)
        }
    }
    if ((top, "e") in ratio) {
        printf "- e: %.2fx vistrelle-cli, peak memory %s against %s (no target: the overview " \
               "writes a page per 500 slides and holds one page's entries)\n", ratio[top, "e"],
               megabytes(memory[top, "overview"]), megabytes(memory[top, "overview base"])
    }
    if ((top, "f") in ratio) {
        printf "- f: %.2fx vistrelle-cli, target at most %.2fx: %s (date order reads every " \
               "file's header, and the time on disk of those without a date)\n",
               ratio[top, "f"], limit["f"], verdict(ratio[top, "f"] <= limit["f"])
    }
    if (memory[top, "cli"] > 0) {
        printf "- peak memory, vistrelle-cli: %s, target at most %d MB: %s\n",
               megabytes(memory[top, "cli"]), cliLimit,
               verdict(memory[top, "cli"] <= cliLimit * 1024)
    }
    if ((top, "window") in memory) {
        printf "- peak memory, window: %s, target at most %d MB: %s\n",
               megabytes(memory[top, "window"]), windowLimit,
               verdict(memory[top, "window"] <= windowLimit * 1024)
    }

    # Every step to ten times the files: ours beside the baseline's own growth in the same
    # pairs, and for the window beside the floor's as well. The target is 12x up to 100,000
    # and 11x from there to a million.
    for (s = 1; s <= sizes; s++) {
        from = order[s]
        to = from * 10
        if (from == "big" || !((from, "a") in time) || !((to, "a") in time)) continue
        goal = to >= 1000000 ? 11 : 12
        printf "\n### Growth from N = %s to N = %s (ten times the files)\n\n", grouped(from),
               grouped(to)
        for (f = 1; f <= 3; f++) {
            fig = substr("abc", f, 1)
            if (!((to, fig) in time) || !((from, fig) in time)) continue
            g = time[to, fig] / time[from, fig]
            printf "- %s: %s -> %s, %.1fx (target at most %dx: %s); %s in the same pairs: " \
                   "%.1fx", label[fig, "A"], seconds(time[from, fig]),
                   seconds(time[to, fig]), g, goal, verdict(g <= goal), baseline[fig],
                   base[to, fig] / base[from, fig]
            if (fig == "c") {
                printf "; floor: %.1fx", base[to, "a"] / base[from, "a"]
            }
            printf "\n"
        }
        printf "- peak memory, vistrelle-cli: %s -> %s, %.1fx\n", megabytes(memory[from, "cli"]),
               megabytes(memory[to, "cli"]), memory[to, "cli"] / memory[from, "cli"]
        if ((to, "window") in memory && (from, "window") in memory) {
            printf "- peak memory, window: %s -> %s, %.1fx\n", megabytes(memory[from, "window"]),
                   megabytes(memory[to, "window"]), memory[to, "window"] / memory[from, "window"]
        }
    }
}
