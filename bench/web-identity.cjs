// The points file of the browser edition against the native batch converter on large files of every form:
// each FORM:FILE given is converted in the page in headless chromium, with the round trip and the
// geodetic columns, and by htrs-egsa-convert --round-trip --geodetic; the download must equal the
// converter's output byte for byte. Prints the lines that differ for each file (0 throughout when the two
// builds agree) and exits 1 when any does. SETS names the option sets to run each file with, in turn:
// round-trip (the default: --round-trip --geodetic), plain (no option) and spreadsheet (--spreadsheet).
//
//   NODE_PATH=build/web/node/node_modules node bench/web-identity.cjs tm07:points.csv xyz07:cartesian.csv ...
// Environment: HTE_NATIVE_BUILD (build/release), SETS (round-trip; e.g. plain,round-trip,spreadsheet).
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const S = require("../tests/web/support.cjs");

// The panel's options of each set, and the converter's.
const OptionSets = {
    "round-trip": { page: { roundTrip: true, geodetic: true }, native: ["--round-trip", "--geodetic"] },
    plain: { page: {}, native: [] },
    spreadsheet: { page: { output: "spreadsheet" }, native: ["--spreadsheet"] },
};
const sets = (process.env.SETS || "round-trip").split(",").map((name) => {
    if (!OptionSets[name]) throw new Error(`SETS: no option set ${name} (${Object.keys(OptionSets).join(", ")})`);
    return name;
});

async function InPage(browser, form, set, input, output) {
    const opened = await S.OpenPage(browser);
    const { page } = opened;
    try {
        await S.LoadDemoGrid(page);
        await S.SetPointsControls(page, input, { from: form, ...OptionSets[set].page });
        const ended = await S.PointsEnded(page, await S.ClickConvertPoints(page));
        if (ended.state !== "done") throw new Error(`${input}: the page's run ended ${ended.state}`);
        await S.SaveDownload(page, output);
        if (opened.requests.length) throw new Error(`the page made requests: ${opened.requests}`);
    } finally {
        await opened.context.close();
    }
}

(async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "hte-web-identity-"));
    let failed = false;
    try {
        const browser = await S.Launch();
        for (const argument of process.argv.slice(2)) {
            const [form, file] = [argument.slice(0, argument.indexOf(":")), argument.slice(argument.indexOf(":") + 1)];
            const input = path.resolve(file);
            for (const set of sets) {
                const native = path.join(work, "native.csv");
                const page = path.join(work, "page.csv");
                const run = spawnSync(S.ConvertPath, ["--grid", path.basename(S.DemoGridPath), "--from", form,
                    ...OptionSets[set].native, "--quiet", input, "-o", native],
                    { cwd: path.dirname(S.DemoGridPath), stdio: "ignore" });
                if (run.status !== 0 && run.status !== 1) throw new Error(`${S.ConvertPath} ended with ${run.status}`);
                await InPage(browser, form, set, input, page);
                const left = fs.readFileSync(page, "utf8").split("\n");
                const right = fs.readFileSync(native, "utf8").split("\n");
                let differ = Math.abs(left.length - right.length);
                for (let k = 0; k < Math.min(left.length, right.length); ++k) {
                    if (left[k] !== right[k]) {
                        if (differ === 0) console.log(`  first at line ${k + 1}:\n  page   ${left[k]}\n  native ${right[k]}`);
                        ++differ;
                    }
                }
                console.log(`${form} ${set} ${file}: ${right.length - 1} rows, ${differ} lines differ`);
                failed ||= differ !== 0;
            }
        }
        await browser.close();
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
    process.exit(failed ? 1 : 0);
})();
