// The points file of the browser edition beside the native batch converter, in one run: POINTS TM07
// points (default 1,000,000) converted in the page in headless chromium (the Web Worker, from the click on
// "convert" to the download offered) and by htrs-egsa-convert --threads 1 pinned to one core, the two
// alternated RUNS times (default 5), the median of each printed with their ratio. Each page run's download
// is compared byte for byte with the converter's output, and the lines that differ are counted.
//
// OTHER, another build of the page (an earlier one, say), is measured in the same rounds, after the page,
// for a side-by-side comparison; its downloads are not compared.
//
// With BIG_POINTS set (5,000,000 points make a file of about 200 MB), one more run of that size in the page
// only, sampling the resident memory of every chromium process every 100 ms: the peak of the renderer
// processes (the page and its worker) and of all of them, beside the same for the POINTS run, says whether
// the page's memory follows the file's size.
//
//   NODE_PATH=build/web/node/node_modules taskset -c 4,5 node bench/web-files.cjs [RUNS [POINTS [OTHER]]]
// Environment: CORE (the native converter's one core, default 4), BIG_POINTS, HTE_NATIVE_BUILD (build/release).
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const S = require("../tests/web/support.cjs");

const runs = Number(process.argv[2] || 5);
const points = Number(process.argv[3] || 1000000);
const core = process.env.CORE || "4";
const bigPoints = Number(process.env.BIG_POINTS || 0);
const otherUrl = process.argv[4] ? pathToFileURL(path.resolve(process.argv[4])).href : null;

function Median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The native converter on one core, its wall time in seconds.
function Native(input, output) {
    const started = process.hrtime.bigint();
    const run = spawnSync("taskset", ["-c", core, S.ConvertPath, "--grid", path.basename(S.DemoGridPath),
        "--from", "tm07", "--threads", "1", "--quiet", input, "-o", output], { cwd: path.dirname(S.DemoGridPath) });
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    if (run.status !== 0) throw new Error(`${S.ConvertPath}: ${run.stderr}`);
    return seconds;
}

// The resident memory of the chromium processes under rootPid, in bytes: all of them, and the renderers.
function ChromiumMemory(rootPid) {
    const children = new Map();
    for (const entry of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
            const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(entry));
        } catch { /* gone */ }
    }
    let all = 0;
    let renderers = 0;
    const walk = (pid) => {
        try {
            const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
            const rss = Number((/VmRSS:\s+(\d+) kB/.exec(status) || [0, 0])[1]) * 1024;
            const command = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
            if (command.includes("chrom")) all += rss;
            if (command.includes("--type=renderer")) renderers += rss;
        } catch { /* gone */ }
        for (const child of children.get(pid) || []) walk(child);
    };
    walk(rootPid);
    return { all, renderers };
}

// One run in the page: seconds from the click to the download offered, the download's bytes if asked for,
// and the peak memory when sampled.
async function Page(browser, input, { download = null, sample = false, url = undefined } = {}) {
    const opened = await S.OpenPage(browser, { url });
    const { page } = opened;
    try {
        await S.LoadDemoGrid(page);
        await S.SetPointsControls(page, input, { from: "tm07" });
        const peak = { all: 0, renderers: 0 };
        const timer = sample ? setInterval(() => {
            const now = ChromiumMemory(process.pid);
            peak.all = Math.max(peak.all, now.all);
            peak.renderers = Math.max(peak.renderers, now.renderers);
        }, 100) : null;
        const started = process.hrtime.bigint();
        const ended = await S.PointsEnded(page, await S.ClickConvertPoints(page));
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        if (timer) clearInterval(timer);
        if (ended.state !== "done") throw new Error(`the page's run ended ${ended.state}`);
        if (download) await S.SaveDownload(page, download);
        if (opened.requests.length) throw new Error(`the page made requests: ${opened.requests}`);
        return { seconds, peak };
    } finally {
        await opened.context.close();
    }
}

// The number of lines that differ between two files of the same number of lines, and the first of them.
function DifferentLines(a, b) {
    const left = fs.readFileSync(a, "utf8").split("\n");
    const right = fs.readFileSync(b, "utf8").split("\n");
    let count = Math.abs(left.length - right.length);
    let first = null;
    for (let k = 0; k < Math.min(left.length, right.length); ++k) {
        if (left[k] !== right[k]) {
            ++count;
            first ??= { line: k + 1, page: left[k], native: right[k] };
        }
    }
    return { count, first };
}

(async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "hte-web-files-"));
    try {
        const input = path.join(work, "points.csv");
        S.WriteTm07Points(input, points);
        const nativeOut = path.join(work, "native.csv");
        const pageOut = path.join(work, "page.csv");
        const browser = await S.Launch();
        const native = [];
        const inPage = [];
        const inOther = [];
        let memory = null;
        Native(input, nativeOut); // warm the file cache
        for (let k = 0; k < runs; ++k) {
            native.push(Native(input, nativeOut));
            const run = await Page(browser, input, { download: k === 0 ? pageOut : null, sample: k === 0 });
            inPage.push(run.seconds);
            if (k === 0) memory = run.peak;
            if (otherUrl) inOther.push((await Page(browser, input, { url: otherUrl })).seconds);
        }
        const differ = DifferentLines(pageOut, nativeOut);
        const mib = (bytes) => (bytes / 1048576).toFixed(0);
        console.log(`${points} TM07 points, ${fs.statSync(input).size} bytes in, ${fs.statSync(nativeOut).size} bytes out`);
        console.log(`native htrs-egsa-convert --threads 1 on core ${core}: median ${Median(native).toFixed(2)} s ` +
            `(${native.map((s) => s.toFixed(2)).join(" ")})`);
        console.log(`page (click to download offered):       median ${Median(inPage).toFixed(2)} s ` +
            `(${inPage.map((s) => s.toFixed(2)).join(" ")})`);
        console.log(`page / native: ${(Median(inPage) / Median(native)).toFixed(2)}`);
        if (otherUrl) {
            console.log(`other page ${process.argv[4]}: median ${Median(inOther).toFixed(2)} s ` +
                `(${inOther.map((s) => s.toFixed(2)).join(" ")}); other page / native: ` +
                `${(Median(inOther) / Median(native)).toFixed(2)}`);
        }
        console.log(`download vs native output: ${differ.count} lines differ` +
            (differ.first ? `; the first, line ${differ.first.line}:\n  page   ${differ.first.page}\n  native ${differ.first.native}` : ""));
        console.log(`peak resident memory during the first page run: renderers ${mib(memory.renderers)} MiB, ` +
            `all chromium processes ${mib(memory.all)} MiB`);
        if (bigPoints > 0) {
            const big = path.join(work, "big.csv");
            S.WriteTm07Points(big, bigPoints);
            const run = await Page(browser, big, { sample: true });
            console.log(`${bigPoints} points (${fs.statSync(big).size} bytes) in the page: ${run.seconds.toFixed(2)} s; ` +
                `peak resident memory: renderers ${mib(run.peak.renderers)} MiB, all chromium processes ` +
                `${mib(run.peak.all)} MiB`);
        }
        await browser.close();
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
})();
