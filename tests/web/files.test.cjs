// The points file of the page in the system's chromium, opened from file://: whole files converted in a Web
// Worker by the batch converter's own code, each download byte for byte the native htrs-egsa-convert's
// output for the same file and options and the summary its standard error without the program's name; a
// file with bad lines; the window in use during a run of a million points, and cancel; the window's message
// without a grid. No test lets the page make a network request. Every wait is on the page's state.
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");

const S = require("./support.cjs");

let browser;
let scratch;
before(async () => {
    browser = await S.Launch();
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), "hte-files-"));
});
after(async () => {
    await browser?.close();
    if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The panel's options: from, encoding, columns, output ("csv" or "spreadsheet"), roundTrip, geodetic.
function NativeArgs(o) {
    const args = ["--from", o.from, "--encoding", o.encoding || "utf-8", "--threads", "1"];
    if (o.columns) args.push("--columns", o.columns);
    if (o.output === "spreadsheet") args.push("--spreadsheet");
    if (o.roundTrip) args.push("--round-trip");
    if (o.geodetic) args.push("--geodetic");
    return args;
}

// The native converter on a file, with the demo grid under the name the page gives it (its file name).
function Native(file, o) {
    const run = spawnSync(S.ConvertPath,
        ["--grid", path.basename(S.DemoGridPath), ...NativeArgs(o), file],
        { cwd: path.dirname(S.DemoGridPath), maxBuffer: 1 << 30 });
    if (run.error) throw run.error;
    return { status: run.status, out: run.stdout, err: run.stderr.toString() };
}

// The summary the page must show for a native standard error: every line without the program's name, and
// of the "line N: ..." reports the first 50, then the count of the others.
function ExpectedSummary(stderr, language) {
    const lines = stderr.split(/(?<=\n)/).map((l) => l.replace(/^htrs-egsa-convert: /, ""));
    let reports = 0;
    const kept = lines.filter((l) => !/^line \d+: /.test(l) || ++reports <= 50);
    const more = reports - 50;
    if (more > 0) {
        kept.push(language === "el" ? `… και άλλες ${more} αναφορές, που δεν εμφανίζονται εδώ\n`
            : `… and ${more} more reports, not shown here\n`);
    }
    return kept.join("");
}

// Drops file onto the panel as a file manager does: dragover, then drop with the file in the transfer.
async function DropFile(page, file) {
    const bytes = [...fs.readFileSync(file)];
    await page.evaluate(([name, content]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(content)], name));
        const panel = document.getElementById("PointsPanel");
        for (const type of ["dragover", "drop"]) {
            panel.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }
    }, [path.basename(file), bytes]);
    assert.equal(await page.evaluate(() => document.getElementById("pointsFile").files[0].name), path.basename(file));
}

// Sets the panel's controls and converts file (chosen in the file input, dropped onto the panel with
// o.drop, or left as already chosen with o.chosen); returns the count of runs ended before this one, for
// S.PointsEnded.
async function StartPoints(page, file, o) {
    if (o.drop) await DropFile(page, file);
    await S.SetPointsControls(page, file, { ...o, chosen: o.chosen || o.drop });
    return S.ClickConvertPoints(page);
}

async function ConvertPoints(page, file, o) {
    return S.PointsEnded(page, await StartPoints(page, file, o));
}

// The offered file, as a user's click on the link downloads it: its suggested name and its bytes.
async function Download(page) {
    const saved = path.join(scratch, `download-${Date.now()}.csv`);
    const name = await S.SaveDownload(page, saved);
    return { name, bytes: fs.readFileSync(saved) };
}

// Writes a fixture file into the scratch folder.
function Fixture(name, content) {
    const file = path.join(scratch, name);
    fs.writeFileSync(file, content);
    return file;
}

// A GNSS receiver's export: point, code, then DMS latitude and longitude in several spellings and the
// ellipsoidal height, separated by ";" with decimal commas.
function GnssFixture() {
    return Fixture("gnss-export.txt", [
        "Point;Code;Latitude;Longitude;Ellipsoidal height",
        "R1;CP;37°58'31,512\"N;23°43'12,204\"E;152,318",
        "R2;CP;37 58 32,004;23 43 14,871;151,902",
        "R3;BM;37:58:33,1;23:43:16,05;150,5",
        "R4;BM;37d58m29,875s;23d43m10,5s;153,2",
        "",
    ].join("\r\n"));
}

const Cases = [
    {
        name: "the cp1253 Greek spreadsheet (';', decimal comma, Greek header, CRLF), in the spreadsheet form",
        locale: "el-GR", language: "el",
        file: () => path.join(S.Root, "docs/survey-files/points-gr.csv"),
        options: { from: "tm87", encoding: "cp1253", output: "spreadsheet" },
        // On a Greek page the record's grid line, its note on the header and its summary are in Greek.
        summary: "κάναβος synthetic-demo-grid.dne: 401 γραμμές x 491 στήλες, ανά 2000 m· TM07 E 40000 έως 1020000 m, " +
            "N 1840000 έως 2640000 m· ΣΥΝΘΕΤΙΚΟΣ κάναβος επίδειξης: όχι για τοπογραφικές εργασίες\n" +
            "η γραμμή 1 θεωρήθηκε επικεφαλίδα (κανένα πεδίο δεν είναι αριθμός)\n" +
            "3 σημεία διαβάστηκαν: 3 ok, 0 out-of-grid, 0 bad-input, 0 zero-input, 0 non-finite· παραλείφθηκε η " +
            "γραμμή επικεφαλίδας 1\n",
    },
    {
        name: "a GNSS file in DMS with --columns, round trip and latitude and longitude, dropped on the panel",
        locale: "en-US", language: "en",
        file: GnssFixture,
        options: { from: "geo07", columns: "id,-,lat,lon,h", roundTrip: true, geodetic: true, drop: true },
    },
];

for (const c of Cases) {
    test(`${c.name}: the download is the converter's output, the summary its record`, async () => {
        await S.WithPage(browser, { locale: c.locale }, async (page) => {
            await S.LoadDemoGrid(page);
            const file = c.file();
            const native = Native(file, c.options);
            assert.equal(native.status, 0, native.err);
            const ended = await ConvertPoints(page, file, c.options);
            assert.equal(ended.state, "done");
            assert.equal(ended.status, "0");
            assert.equal(ended.summary, c.summary ?? ExpectedSummary(native.err, c.language));
            if (!c.summary) assert.match(ended.summary, /SYNTHETIC demo grid/);
            const download = await Download(page);
            assert.equal(download.name, path.basename(file).replace(/\.[^.]*$/, "") + "-converted.csv");
            assert.ok(download.bytes.equals(native.out), "the download differs from the converter's output");
            if (c.options.output === "spreadsheet") {
                // What a spreadsheet opens with a double click: a byte-order mark, CRLF, ';' and decimal commas.
                assert.ok(download.bytes.subarray(0, 3).equals(Buffer.from([0xef, 0xbb, 0xbf])));
                assert.match(download.bytes.toString(), /^\ufeffid;X07;[^\n]*\r\n[^;\n]*;\d+,\d{3};/);
            }
            // The labels follow the page's language.
            const caption = await page.locator("#convertPoints").textContent();
            assert.equal(caption, c.language === "el" ? "Μετατροπή αρχείου" : "Convert file");
        });
    });
}

test("a file with bad lines: the summary lists the first 50 with their line numbers, the download has every row",
    async () => {
        const lines = ["id,e,n,h", "A1,476543.210,2205432.100,150.000", "B1,abc,2205432.100,150",
            "Z1,0,0,0", "O1,100.5,100.5,0", "A2,476601.874,2205498.350,148.731"];
        for (let k = 0; k < 60; ++k) lines.push(`X${k},1.2.3,${k},${k}`);
        lines.push("A3,477012.005,2205110.962,152.604", "\"Q1,476543.210,2205432.100,150");
        const file = Fixture("bad-lines.csv", lines.join("\n") + "\n");
        const o = { from: "tm07" };
        const native = Native(file, o);
        assert.equal(native.status, 1);
        await S.WithPage(browser, {}, async (page) => {
            await S.LoadDemoGrid(page);
            const ended = await ConvertPoints(page, file, o);
            assert.equal(ended.state, "done");
            assert.equal(ended.status, "1");
            assert.equal(ended.summary, ExpectedSummary(native.err, "en"));
            assert.match(ended.summary, /^line 3: /m);
            assert.match(ended.summary, /… and \d+ more reports, not shown here\n$/);
            const download = await Download(page);
            assert.ok(download.bytes.equals(native.out), "the download differs from the converter's output");
            assert.ok(download.bytes.toString().split("\n").length > 60, "rows are missing from the download");
        });
    });

// A million TM07 points inside the demo grid, for the test that needs a long run.
function MillionPoints() {
    const file = path.join(scratch, "million.csv");
    S.WriteTm07Points(file, 1000000);
    return file;
}

test("while a million points convert, the window converts a typed point; cancel ends the run and offers nothing",
    async () => {
        const big = MillionPoints();
        await S.WithPage(browser, {}, async (page) => {
            await S.LoadDemoGrid(page);
            // A finished run first, so that cancel has a download to take away.
            const small = path.join(S.Root, "docs/survey-files/points.txt");
            assert.equal((await ConvertPoints(page, small, { from: "tm07" })).offered, true);

            const runs = await StartPoints(page, big, { from: "tm07" });
            assert.equal(await page.evaluate(() => document.getElementById("pointsDownload").hidden), true);
            // The worker has converted its first rows.
            await page.waitForFunction(() => Number(document.body.dataset.pointsDone) > 0);
            await S.Type(page, "Text2(5)", "476543.210");
            await S.Type(page, "Text2(6)", "2205432.100");
            await S.Type(page, "Text2(7)", "150.000");
            await S.Press(page, "Command4");
            const [expected] = S.Convert("tm07", ["476543.210,2205432.100,150.000"]);
            const fields = await S.FieldTexts(page, ["Text4(2)", "Text4(3)", "Text4(4)"]);
            assert.deepEqual(fields, { "Text4(2)": expected.E87, "Text4(3)": expected.N87, "Text4(4)": expected.H87 });
            assert.equal(await page.evaluate(() => document.body.dataset.points), "running",
                "the run ended before the window's command: it proves nothing");

            await page.click("#cancelPoints");
            const ended = await S.PointsEnded(page, runs);
            assert.equal(ended.state, "cancelled");
            assert.equal(ended.offered, false);
            assert.equal(ended.summary, "");
            assert.equal(await page.evaluate(() => document.getElementById("pointsDownload").hasAttribute("href")),
                false);
            assert.equal(await page.evaluate(() => document.getElementById("pointsProgress").value), 0);

            // A new run after the cancel starts a new worker and gives the converter's file again.
            const again = await ConvertPoints(page, small, { from: "tm07" });
            assert.equal(again.state, "done");
            assert.ok((await Download(page)).bytes.equals(Native(small, { from: "tm07" }).out));
        });
    });

// Runs that cannot write every row offer nothing: the summary says why, in the converter's words.
const Refused = [
    {
        name: "a UTF-16 file", state: "done",
        file: () => Fixture("utf16.csv", Buffer.from("\ufeff476543.210,2205432.100,150.000\n", "utf16le")),
        options: { from: "tm07" },
        summary: (native) => ExpectedSummary(native.err, "en"),
    },
    {
        name: "a column list the converter refuses", state: "done",
        file: () => path.join(S.Root, "docs/survey-files/points.txt"),
        options: { from: "xyz07", columns: "id,x,y" },
        summary: (native) => native.err.split("\n")[0].replace(/^htrs-egsa-convert: /, "") + "\n",
    },
    {
        name: "a file removed after it was chosen", state: "failed",
        file: () => Fixture("removed.csv", "476543.210,2205432.100,150.000\n"),
        options: { from: "tm07" }, remove: true,
    },
];

for (const r of Refused) {
    test(`${r.name}: nothing is offered`, async () => {
        await S.WithPage(browser, {}, async (page) => {
            await S.LoadDemoGrid(page);
            const file = r.file();
            const native = Native(file, r.options);
            await page.setInputFiles("#pointsFile", file);
            if (r.remove) fs.rmSync(file);
            const ended = await ConvertPoints(page, file, { ...r.options, chosen: true });
            assert.equal(ended.state, r.state);
            assert.equal(ended.offered, false);
            if (r.summary) {
                assert.equal(native.status, 2);
                assert.equal(ended.status, "2");
                assert.equal(ended.summary, r.summary(native));
            }
        });
    });
}

test("without a grid the points file shows the window's message and converts nothing", async () => {
    await S.WithPage(browser, { locale: "el-GR" }, async (page) => {
        const noGrid = await page.evaluate(() => document.body.dataset.points);
        assert.equal(noGrid, "idle");
        await page.setInputFiles("#pointsFile", path.join(S.Root, "docs/survey-files/points.txt"));
        await page.click("#convertPoints");
        await page.waitForFunction(() => document.getElementById("MessageBox").open);
        assert.equal(await page.locator("#MessageText").textContent(), "Βάλε πρώτα το όνομα αρχείου");
        await S.PressOk(page);
        await page.waitForFunction(() => !document.getElementById("MessageBox").open);
        assert.equal(await page.evaluate(() => document.body.dataset.points), "idle");
        assert.equal(await page.evaluate(() => document.getElementById("pointsDownload").hidden), true);
    });
});
