// What the browser tests and the start-up benchmark share: the system's chromium started headless through
// playwright-core (which downloads no browser), the page opened from file://, every request recorded, and
// the native batch converter and htrs-egsa-explain as the references for the page's digits and steps.
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { chromium } = require("playwright-core");

const Root = path.resolve(__dirname, "../..");
const Build = process.env.HTE_WEB_BUILD || path.join(Root, "build/web");
const PagePath = path.join(Build, "htrs-egsa.html");
const EnginePath = path.join(Build, "web/htrs-egsa-engine.js");
const NativeBuild = process.env.HTE_NATIVE_BUILD || path.join(Root, "build/release");
const ConvertPath = process.env.HTE_CONVERT || path.join(NativeBuild, "bin/htrs-egsa-convert");
const DemoGridPath = process.env.HTE_DEMO_GRID || path.join(NativeBuild, "data/synthetic-demo-grid.dne");
const ExplainPath = process.env.HTE_EXPLAIN || path.join(NativeBuild, "bin/htrs-egsa-explain");
// The formulas that htrs-egsa-explain, run from its build folder, links to: the build's doc/, where the
// build writes them as Markdown and as HTML.
const BuildDocDir = path.resolve(path.dirname(ExplainPath), "..", "doc");

// The browser: a setting, else chromium on PATH.
function ChromiumPath() {
    if (process.env.HTE_CHROMIUM) return process.env.HTE_CHROMIUM;
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch { /* not here */ }
        }
    }
    throw new Error("chromium not found on PATH (install Debian's chromium, or set HTE_CHROMIUM)");
}

// Flags that keep a headless chromium from reaching out on its own.
const QuietFlags = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
];

async function Launch() {
    const args = [...QuietFlags];
    if (process.getuid?.() === 0) args.push("--no-sandbox"); // chromium refuses to start as root otherwise
    return chromium.launch({ executablePath: ChromiumPath(), headless: true, args });
}

// A new page in its own context, for the given browser language; every request it makes is recorded (and
// refused) in requests.
// With intercept false the requests go out as they would, for a test that counts them at a server. device
// replaces the desktop's viewport with a device's settings (viewport, isMobile, hasTouch…); a test that
// opens a second page on the same browser storage passes its context.
async function OpenPage(browser, { locale = "en-US", url = pathToFileURL(PagePath).href, intercept = true,
    device = null, context: shared = null } = {}) {
    const context = shared || await browser.newContext({ locale, viewport: { width: 1280, height: 720 }, ...device });
    const requests = [];
    if (intercept && !shared) {
        await context.route("**/*", (route) => {
            if (route.request().url() === url) return route.continue(); // the page itself
            requests.push(route.request().url());
            return route.abort();
        });
    }
    const page = await context.newPage();
    page.on("request", (request) => {
        if (request.url() !== url) requests.push(request.url());
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    // Errors the page logs, a refusal of its content security policy among them.
    page.on("console", (message) => {
        if (message.type() === "error") errors.push("console: " + message.text().slice(0, 300));
    });
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state !== "loading");
    return { context, page, requests, errors };
}

// Opens the page for a test and checks at the end that it made no request, raised no script error and
// logged no error (a content security policy refusal is one).
async function WithPage(browser, options, body) {
    const assert = require("node:assert/strict");
    const opened = await OpenPage(browser, options);
    try {
        assert.equal(await opened.page.evaluate(() => document.body.dataset.state), "ready");
        assert.equal(await opened.page.evaluate(() => location.protocol), "file:");
        await body(opened.page);
        assert.deepEqual(opened.requests, [], "the page made a network request");
        assert.deepEqual(opened.errors, [], "the page raised a script error or logged an error");
    } finally {
        await opened.context.close();
    }
}

// The number of commands the page has finished; a test waits for it to pass a count instead of on a timer.
// A command counts itself finished only after its message box has closed, so the count is read once no
// command is running: a count taken a moment too early would be taken for the next command's.
async function Finished(page) {
    await page.waitForFunction(() => document.body.dataset.busy !== "1");
    return Number(await page.evaluate(() => document.body.dataset.finished));
}

async function WaitFinished(page, count) {
    await page.waitForFunction((n) => Number(document.body.dataset.finished) >= n, count);
}

// Clicks a control of the main window and waits until its command has finished (or a message box is up).
async function Press(page, name) {
    const before = await Finished(page);
    await page.locator(`[id="${name}"]`).click();
    await page.waitForFunction(
        (n) => Number(document.body.dataset.finished) > n || document.body.dataset.message === "1", before);
}

async function PressOk(page) {
    await page.locator('[id="MessageBox.OK"]').click();
}

// Loads the demo grid made in the page and waits for its file name in Label1.
async function LoadDemoGrid(page) {
    const before = await Finished(page);
    await page.locator("#MakeDemoGrid").click();
    await WaitFinished(page, before + 1);
}

// Types text into a field as a user does: the old text selected and replaced.
async function Type(page, name, text) {
    const field = page.locator(`[id="${name}"]`);
    await field.fill("");
    await field.pressSequentially(text);
}

async function FieldTexts(page, names) {
    return page.evaluate((list) => Object.fromEntries(list.map((n) => [n, document.getElementById(n).value])),
        names);
}

// The batch converter's CSV for lines of points of one form, as rows of column name -> text.
function Convert(form, lines, grid = DemoGridPath) {
    // Exit status 1 only says that some points are not ok; their rows are written all the same.
    const run = spawnSync(ConvertPath, ["--grid", grid, "--from", form],
        { input: lines.join("\n") + "\n", maxBuffer: 1 << 28 });
    if (run.error) throw run.error;
    if (run.status !== 0 && run.status !== 1) throw new Error(`${ConvertPath}: ${run.stderr}`);
    const csv = run.stdout.toString();
    const [header, ...rows] = csv.trimEnd().split("\n");
    const names = header.split(",");
    return rows.map((row) => Object.fromEntries(row.split(",").map((v, i) => [names[i], v])));
}

// htrs-egsa-explain's HTML page of one point on the demo grid, in language "el" or "en".
function Explain(form, texts, language, grid = DemoGridPath) {
    const run = spawnSync(ExplainPath,
        ["--grid", grid, "--from", form, "--lang", language, "--format", "html", "--", ...texts],
        { maxBuffer: 1 << 24 });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`${ExplainPath}: ${run.stderr}`);
    return run.stdout.toString();
}

// The batch converter's columns and the window's fields that hold them.
const Columns = {
    X07: "Text2(0)", Y07: "Text2(1)", Z07: "Text2(4)", E07: "Text2(5)", N07: "Text2(6)", H07: "Text2(7)",
    E87: "Text4(2)", N87: "Text4(3)", H87: "Text4(4)", X87: "Text4(5)", Y87: "Text4(6)", Z87: "Text4(7)",
    i: "Text3(0)", j: "Text3(1)", u: "Text2(2)", v: "Text2(3)", dE: "Text4(0)", dN: "Text4(1)",
};
const Inputs = {
    xyz07: ["X07", "Y07", "Z07"],
    tm07: ["E07", "N07", "H07"],
    tm87: ["E87", "N87", "H87"],
};
const Buttons = { xyz07: "Command6", tm07: "Command4", tm87: "Command7" };

// Writes count TM07 points inside the demo grid to file, one "id,E,N,H" line each, in blocks.
function WriteTm07Points(file, count) {
    const out = fs.openSync(file, "w");
    try {
        for (let start = 0; start < count; start += 10000) {
            const block = [];
            for (let k = start; k < Math.min(count, start + 10000); ++k) {
                const e = (400000 + (k % 1000) * 37.1).toFixed(3);
                const n = (2100000 + Math.floor(k / 1000) * 41.3).toFixed(3);
                block.push(`P${k},${e},${n},${(100 + (k % 50)).toFixed(3)}`);
            }
            fs.writeSync(out, block.join("\n") + "\n");
        }
    } finally {
        fs.closeSync(out);
    }
}

// The points file panel: sets its controls for file (o.from, o.encoding, o.columns, o.output, o.roundTrip,
// o.geodetic; the file chosen in the file input unless o.chosen says it is already there).
async function SetPointsControls(page, file, o) {
    if (!o.chosen) await page.setInputFiles("#pointsFile", file);
    await page.selectOption("#pointsFrom", o.from);
    await page.selectOption("#pointsEncoding", o.encoding || "utf-8");
    await page.fill("#pointsColumns", o.columns || "");
    await page.selectOption("#pointsOutput", o.output || "csv");
    await page.setChecked("#pointsRoundTrip", Boolean(o.roundTrip));
    await page.setChecked("#pointsGeodetic", Boolean(o.geodetic));
}

// Presses "convert file"; returns the count of runs ended before this one, for PointsEnded.
async function ClickConvertPoints(page) {
    const runs = Number(await page.evaluate(() => document.body.dataset.pointsRuns));
    await page.click("#convertPoints");
    return runs;
}

// Waits for the run after runs to end (no timeout: a run of millions of points takes its time) and gives
// what the panel shows of it.
async function PointsEnded(page, runs) {
    await page.waitForFunction((n) => Number(document.body.dataset.pointsRuns) > n, runs, { timeout: 0 });
    return page.evaluate(() => ({
        state: document.body.dataset.points,
        status: document.body.dataset.pointsStatus,
        summary: document.getElementById("pointsSummary").textContent,
        offered: !document.getElementById("pointsDownload").hidden,
        name: document.getElementById("pointsDownload").download,
    }));
}

// The offered file, as a user's click on the link downloads it, saved to file; gives its suggested name.
async function SaveDownload(page, file) {
    const arrived = page.waitForEvent("download");
    await page.click("#pointsDownload");
    const download = await arrived;
    await download.saveAs(file);
    return download.suggestedFilename();
}

// The engine by itself, under node.
async function LoadEngine() {
    const HteEngine = require(EnginePath);
    return HteEngine();
}

module.exports = {
    Root, Build, PagePath, EnginePath, ConvertPath, DemoGridPath, BuildDocDir, Launch, OpenPage, WithPage, Finished,
    WaitFinished, Press, PressOk, LoadDemoGrid, Type, FieldTexts, Convert, Explain, Columns, Inputs, Buttons,
    LoadEngine, WriteTm07Points, SetPointsControls, ClickConvertPoints, PointsEnded, SaveDownload,
};
