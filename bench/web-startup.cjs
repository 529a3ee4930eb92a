// Start-up of the browser edition in headless chromium: from the start of the navigation to an interactive
// window (the controls built, the engine started, the focus in Text2(0)), beside a page of one script that
// does nothing, opened the same way, as the floor. Each run is a new browser context (no cache shared),
// the pages alternate, and the medians are printed with the page's size. OTHER, another build of the page
// (an earlier one, say), is measured in the same rounds for a side-by-side comparison.
//
//   NODE_PATH=build/web/node/node_modules taskset -c 4,5 node bench/web-startup.cjs [RUNS [OTHER]]
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { Launch, PagePath } = require("../tests/web/support.cjs");

const runs = Number(process.argv[2] || 11);
const otherPath = process.argv[3] ? path.resolve(process.argv[3]) : null;

function Median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

async function Measure(browser, url) {
    const context = await browser.newContext();
    await context.route("**/*", (route) => (route.request().url() === url ? route.continue() : route.abort()));
    const page = await context.newPage();
    const started = process.hrtime.bigint();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "ready", null, { polling: "raf" });
    const outside = Number(process.hrtime.bigint() - started) / 1e6;
    const [inside, engine] = await page.evaluate(() => [document.body.dataset.readyMs, document.body.dataset.engineMs]);
    await context.close();
    return { inside: Number(inside), engine: Number(engine || 0), outside };
}

(async () => {
    const floorPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "hte-bench-")), "floor.html");
    fs.writeFileSync(floorPath, "<!DOCTYPE html><body><script>document.body.dataset.readyMs = " +
        "performance.now().toFixed(1); document.body.dataset.state = 'ready';</script></body>");
    const pages = { page: pathToFileURL(PagePath).href, floor: pathToFileURL(floorPath).href };
    if (otherPath) pages.other = pathToFileURL(otherPath).href;
    const browser = await Launch();
    const results = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
    await Measure(browser, pages.page); // the first start warms the browser itself, not the page
    for (let k = 0; k < runs; ++k) {
        for (const name of Object.keys(pages)) results[name].push(await Measure(browser, pages[name]));
    }
    await browser.close();
    for (const [name, file] of [["page", PagePath], ["other", otherPath]]) {
        if (!file) continue;
        const bytes = fs.statSync(file).size;
        console.log(`${name.padEnd(5)}: ${file}: ${bytes} bytes (${(bytes / 1024).toFixed(0)} KiB)`);
    }
    for (const name of Object.keys(pages)) {
        const inside = Median(results[name].map((r) => r.inside));
        const outside = Median(results[name].map((r) => r.outside));
        const engine = Median(results[name].map((r) => r.engine));
        const engineNote = engine > 0 ? `; engine ready at ${engine.toFixed(1)} ms` : "";
        console.log(`${name.padEnd(5)}: navigation to interactive ${inside.toFixed(1)} ms (page clock${engineNote}), ` +
            `${outside.toFixed(1)} ms (driver clock), median of ${runs}`);
    }
})();
