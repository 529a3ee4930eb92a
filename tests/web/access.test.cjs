// The page for every student, in the system's chromium: axe-core finds no WCAG 2.1 A or AA violation in
// Greek or in English, before and after a conversion and with the help and the steps open; on a 390 x 844
// phone the page is not zoomed out, its type is 16 px and its controls 44 px high, and taps give the
// desktop's digits; a field read only in part is named beside the window, and the steps read it as the
// window does; a pasted line fills its row; the results copy as name<TAB>value lines; a loaded grid can be
// kept in the browser and loaded from there; print keeps the fills and drops the panels' controls. Every
// wait is on the page's state.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const { after, before, test } = require("node:test");

const S = require("./support.cjs");

const AxeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const Wcag21 = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

let browser;
before(async () => {
    browser = await S.Launch();
});
after(async () => {
    await browser?.close();
});

function WithPage(options, body) {
    return S.WithPage(browser, options, body);
}

// axe's WCAG 2.1 A and AA violations on the page, as "rule: targets" lines. The steps' frame runs no script,
// so its document is checked as a page of its own, as the frame shows it.
async function Violations(page) {
    await page.evaluate(AxeSource);
    const found = await page.evaluate(async (tags) => {
        const result = await axe.run(document, { iframes: false, runOnly: { type: "tag", values: tags } });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    }, Wcag21);
    const frame = await page.evaluate(() => {
        const f = document.getElementById("StepsFrame");
        return f && !f.hidden && f.contentDocument ? f.contentDocument.documentElement.outerHTML : null;
    });
    if (frame) {
        const steps = await page.context().newPage();
        try {
            await steps.setContent(frame);
            await steps.evaluate(AxeSource);
            found.push(...(await steps.evaluate(async (tags) => {
                const result = await axe.run(document, { runOnly: { type: "tag", values: tags } });
                return result.violations.map((v) => `steps ${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
            }, Wcag21)));
        } finally {
            await steps.close();
        }
    }
    return found;
}

async function TypeTm07(page, texts) {
    for (const [k, name] of ["Text2(5)", "Text2(6)", "Text2(7)"].entries()) await S.Type(page, name, texts[k]);
}

for (const locale of ["el-GR", "en-US"]) {
    test(`axe finds no WCAG 2.1 A or AA violation on the ${locale} page, in every state`, async () => {
        await WithPage({ locale }, async (page) => {
            assert.equal(await page.evaluate(() => document.documentElement.lang), locale.slice(0, 2));
            assert.deepEqual(await Violations(page), [], "before a conversion");
            await S.LoadDemoGrid(page);
            await TypeTm07(page, ["476543.210", "2205432.100", "150"]);
            await S.Press(page, "Command4");
            assert.deepEqual(await Violations(page), [], "after a conversion");
            await S.Press(page, "Command3");
            const shown = Number(await page.evaluate(() => document.body.dataset.stepsShown || 0));
            await page.locator("#Steps").click();
            await page.waitForFunction((n) => Number(document.body.dataset.stepsShown || 0) > n, shown);
            assert.deepEqual(await Violations(page), [], "with the help and the steps open");
            // The message box, named by its title and described by its text.
            await S.Type(page, "Text2(5)", "1000");
            await page.locator("#Command4").click();
            await page.waitForFunction(() => document.getElementById("MessageBox").open);
            assert.deepEqual(await Violations(page), [], "with a message box up");
            await S.PressOk(page);
        });
    });
}

test("the window's first row and the sketch as a screen reader gets them, and the live region", async () => {
    await WithPage({ locale: "en-US" }, async (page) => {
        const row = await page.locator("#Frame1").ariaSnapshot();
        for (const line of ['textbox "HTRS07 X"', 'textbox "HTRS07 Y"', 'textbox "HTRS07 Z"', 'textbox "TM07 E"',
            'textbox "Δe at node (i, j)"', 'textbox "Δn at node (i+1, j+1)"', 'textbox "cell row i"',
            'img "Cell sketch: no point drawn yet."', 'button "HTRS07 (X,Y,Z) --> All others"']) {
            assert.ok(row.includes(line), `${line} in\n${row}`);
        }
        const entry = await page.evaluate(() => ({
            described: document.getElementById(document.getElementById("Text2(0)").getAttribute("aria-describedby"))
                .textContent,
            decimal: [...document.querySelectorAll("#Frame1 input")].filter((f) => f.inputMode === "decimal")
                .map((f) => f.id),
        }));
        assert.equal(entry.described, "entry field");
        assert.deepEqual(entry.decimal.sort(), ["Text2(0)", "Text2(1)", "Text2(4)", "Text2(5)", "Text2(6)",
            "Text2(7)", "Text4(2)", "Text4(3)", "Text4(4)"]);
        await S.LoadDemoGrid(page);
        assert.match(await page.locator("#Announce").textContent(), /^Grid synthetic-demo-grid\.dne loaded/);
        await TypeTm07(page, ["476543.210", "2205432.100", "150"]);
        await S.Press(page, "Command4");
        const texts = await S.FieldTexts(page, ["Text3(0)", "Text3(1)", "Text2(2)", "Text2(3)", "Text4(2)"]);
        assert.match(await page.locator("#Picture1").getAttribute("aria-label"), new RegExp(
            `^Cell sketch: cell i = ${texts["Text3(0)"]}, j = ${texts["Text3(1)"]}; the point lies ` +
            `${texts["Text2(2)"]} m east and ${texts["Text2(3)"]} m north of node \\(i, j\\), in the ` +
            "(south|north)-(west|east) quarter of the cell\\.$"));
        assert.ok((await page.locator("#Announce").textContent()).startsWith(
            `Converted: HTRS07 X `), "the conversion is announced");
        assert.ok((await page.locator("#Announce").textContent()).includes(`TM87 E ${texts["Text4(2)"]}`));
    });
});

// A phone, held upright and sideways, and the window's fields and buttons as a finger meets them.
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Sideways = { ...Phone, viewport: { width: 844, height: 390 } };

async function PhoneMeasures(page) {
    return page.evaluate(() => {
        const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
        // A check box is reached through its label, which holds it.
        const controls = [...document.querySelectorAll("button, input, select, a[href], canvas, label")]
            .filter((e) => shown(e) && !(e.type === "checkbox" && e.closest("label")))
            .map((e) => ({ id: e.id || e.textContent.trim().slice(0, 20), height: e.getBoundingClientRect().height,
                width: e.getBoundingClientRect().width }));
        return {
            scale: visualViewport.scale, width: document.documentElement.scrollWidth, viewport: innerWidth,
            fieldType: Math.min(...[...document.querySelectorAll("#Frame1 input")]
                .map((f) => parseFloat(getComputedStyle(f).fontSize))),
            small: controls.filter((c) => c.height < 44 || c.width < 44),
        };
    });
}

test("on a 390 x 844 phone the page is not zoomed out, its type is 16 px and its controls 44 px", async () => {
    const [tm07] = S.Convert("tm07", ["476543.210 2205432.100 150"]);
    await WithPage({ device: Phone }, async (page) => {
        const m = await PhoneMeasures(page);
        assert.equal(m.scale, 1);
        assert.ok(m.width <= m.viewport, `the document is ${m.width} px wide on a ${m.viewport} px screen`);
        assert.ok(m.fieldType >= 16, `field text of ${m.fieldType} px`);
        assert.deepEqual(m.small, []);
        // The rows stack: each row's caption, then its fields, each on a line of its own after its name, then
        // its button.
        const box = async (name) => page.locator(`[id="${name}"]`).boundingBox();
        const row = [];
        for (const name of ["Label7(7)", "Text2(5)", "Text2(6)", "Text2(7)", "Command4"]) row.push(await box(name));
        for (let k = 1; k < row.length; ++k) assert.ok(row[k - 1].y + row[k - 1].height <= row[k].y, `line ${k}`);
        const name = page.locator('label[for="Text2(5)"]');
        assert.equal(await name.textContent(), "TM07 E");
        const named = await name.boundingBox();
        assert.ok(named.x + named.width <= row[1].x && named.y === row[1].y, "the name before its field");

        // A conversion by taps alone gives the desktop's digits.
        await page.tap("#MakeDemoGrid");
        await S.WaitFinished(page, 1);
        for (const [name, text] of [["Text2(5)", "476543.210"], ["Text2(6)", "2205432.100"], ["Text2(7)", "150"]]) {
            await page.tap(`[id="${name}"]`);
            await page.keyboard.type(text);
        }
        await page.tap("#Command4");
        await S.WaitFinished(page, 2);
        const texts = await S.FieldTexts(page, Object.values(S.Columns));
        for (const [column, name] of Object.entries(S.Columns)) {
            if (!S.Inputs.tm07.includes(column)) assert.equal(texts[name], tm07[column], `${column} (${name})`);
        }
        // With the help and the steps open too.
        await page.tap("#Command3");
        await page.tap("#Steps");
        await page.waitForFunction(() => Number(document.body.dataset.stepsShown || 0) >= 1);
        const open = await PhoneMeasures(page);
        assert.ok(open.width <= open.viewport, `with the panels open the document is ${open.width} px wide`);
        assert.deepEqual(open.small, []);
    });
    await WithPage({ device: Sideways }, async (page) => {
        const m = await PhoneMeasures(page);
        assert.equal(m.scale, 1);
        assert.ok(m.width <= m.viewport, `sideways the document is ${m.width} px wide on ${m.viewport} px`);
        // 844 px wide: the window as the layout table places it.
        const client = await page.locator("#Form1").boundingBox();
        assert.deepEqual([client.width, client.height], [641, 383]);
    });
});

test("on the English page 476543,210 is named as read in part, and the steps read it as the window", async () => {
    await WithPage({ locale: "en-US" }, async (page) => {
        await S.LoadDemoGrid(page);
        await TypeTm07(page, ["476543,210", "2205432.100", "150abc"]);
        await S.Press(page, "Command4");
        assert.equal(await page.locator("#readingNote").textContent(),
            "TM07 E: read 476543; the text after ',' is not part of a number here\n" +
            "TM07 H: read 150; the text after 'a' is not part of a number here");
        // The window's digits are those of 476543 …
        const [read] = S.Convert("tm07", ["476543 2205432.100 150"]);
        const window = await S.FieldTexts(page, Object.values(S.Columns));
        assert.equal(window["Text2(0)"], read.X07);
        // … and the steps agree with every field the window filled.
        await page.locator("#Steps").click();
        await page.waitForFunction(() => Number(document.body.dataset.stepsShown || 0) >= 1);
        const steps = await page.evaluate(() => {
            const doc = document.getElementById("StepsFrame").contentDocument;
            const tables = doc.querySelectorAll("table");
            const fields = {};
            for (const row of tables[tables.length - 1].tBodies[0].rows) {
                const code = row.cells[1].querySelector("code");
                fields[row.cells[2].textContent] = code ? code.textContent : "";
            }
            return fields;
        });
        for (const [column, name] of Object.entries(S.Columns)) {
            if (!S.Inputs.tm07.includes(column)) assert.equal(steps[name], window[name], `${column} (${name})`);
        }
        // A text read whole hides the note again.
        await S.Type(page, "Text2(5)", "476543.210");
        await S.Type(page, "Text2(7)", "150");
        await S.Press(page, "Command4");
        assert.equal(await page.locator("#readingNote").isHidden(), true);
    });
});

// Pastes text into a field as the browser hands a paste to the page; true when the page took it.
async function Paste(page, name, text) {
    return page.evaluate(([id, t]) => {
        const data = new DataTransfer();
        data.setData("text/plain", t);
        const e = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true });
        document.getElementById(id).dispatchEvent(e);
        return e.defaultPrevented;
    }, [name, text]);
}

test("a whole line pasted into a row's first field fills the row, and converts as typed", async () => {
    const [tm07] = S.Convert("tm07", ["476543.210 2205432.100 150"]);
    await WithPage({ locale: "el-GR" }, async (page) => {
        await S.LoadDemoGrid(page);
        const cases = [
            ["Text2(5)", "476543,210 2205432,100 150", ["Text2(5)", "Text2(6)", "Text2(7)"]],
            ["Text2(0)", "4607190,162\t2100105,322\t3900470,001\n", ["Text2(0)", "Text2(1)", "Text2(4)"]],
            ["Text4(2)", "476000;2205000;100", ["Text4(2)", "Text4(3)", "Text4(4)"]],
        ];
        for (const [name, line, row] of cases) {
            assert.equal(await Paste(page, name, line), true, `${name} took ${line}`);
            const parts = line.trim().split(/\t|;| +/);
            assert.deepEqual(Object.values(await S.FieldTexts(page, row)), parts, name);
        }
        // Not a row's first field, or not three numbers: the browser's own paste.
        assert.equal(await Paste(page, "Text2(6)", "1 2 3"), false);
        assert.equal(await Paste(page, "Text2(5)", "1 2"), false);
        assert.equal(await Paste(page, "Text2(5)", "P1 1 2 3"), false);
        await Paste(page, "Text2(5)", "476543,210 2205432,100 150");
        await S.Press(page, "Command4");
        assert.equal(await page.locator('[id="Text4(2)"]').inputValue(), tm07.E87.replace(".", ","));
    });
});

test("'copy the results' copies every field as name<TAB>value lines", async () => {
    await WithPage({ locale: "en-US" }, async (page) => {
        await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
        await S.LoadDemoGrid(page);
        await TypeTm07(page, ["476543.210", "2205432.100", "150"]);
        await S.Press(page, "Command4");
        assert.equal(await page.locator("#CopyResults").textContent(), "Copy the results");
        await page.locator("#CopyResults").click();
        await page.waitForFunction(() => document.body.dataset.copied !== undefined);
        const copied = await page.evaluate(() => document.body.dataset.copied);
        const lines = copied.trimEnd().split("\n");
        assert.equal(lines.length, 26);
        const texts = await S.FieldTexts(page, ["Text2(5)", "Text4(2)", "Text1(0)", "Text3(0)"]);
        for (const [label, name] of [["TM07 E", "Text2(5)"], ["TM87 E", "Text4(2)"], ["Δe at node (i, j)", "Text1(0)"],
            ["cell row i", "Text3(0)"]]) {
            assert.ok(lines.includes(`${label}\t${texts[name]}`), `${label}\t${texts[name]}`);
        }
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), copied);
    });
});

test("a loaded grid kept in the browser is offered and loaded on the next visit, and can be forgotten", async () => {
    const context = await browser.newContext({ locale: "en-US", viewport: { width: 1280, height: 720 } });
    try {
        const first = await S.OpenPage(browser, { context });
        await first.page.waitForFunction(() => document.body.dataset.kept === "none");
        await S.LoadDemoGrid(first.page);
        await first.page.locator("#KeepGrid").click();
        await first.page.waitForFunction(() => document.body.dataset.kept === "kept");
        assert.equal(await first.page.locator("#KeepNote").textContent(),
            "The grid synthetic-demo-grid.dne is kept in this browser.");
        await first.page.close();

        const next = await S.OpenPage(browser, { context });
        await next.page.waitForFunction(() => document.body.dataset.kept === "found");
        assert.equal(await next.page.locator("#UseKept").textContent(), "Load the kept grid: synthetic-demo-grid.dne");
        await next.page.locator("#UseKept").click();
        await S.WaitFinished(next.page, 1);
        assert.equal(await next.page.locator("#Label1").textContent(), "synthetic-demo-grid.dne");
        assert.equal(await next.page.locator('[id="Label13(0)"]').textContent(), "401 x 491");
        // Loaded from the browser, it is not offered for keeping again.
        assert.equal(await next.page.locator("#KeepGrid").isHidden(), true);
        assert.equal(await next.page.evaluate(() => document.body.dataset.kept), "kept");
        await next.page.close();

        const third = await S.OpenPage(browser, { context });
        await third.page.waitForFunction(() => document.body.dataset.kept === "found");
        await third.page.locator("#ForgetKept").click();
        await third.page.waitForFunction(() => document.body.dataset.kept === "forgotten");
        assert.deepEqual([...first.errors, ...next.errors, ...third.errors], []);
    } finally {
        await context.close();
    }
});

test("without storage for the page, the page says it cannot keep the grid", async () => {
    await WithPage({}, async (page) => {
        // A browser that refuses storage to file pages throws on open.
        await page.addInitScript(() => {
            Object.defineProperty(window, "indexedDB", {
                get() { throw new DOMException("refused", "SecurityError"); },
            });
        });
        await page.reload();
        await page.waitForFunction(() => document.body.dataset.kept === "unavailable");
        await S.LoadDemoGrid(page);
        assert.equal(await page.locator("#KeepNote").textContent(),
            "This browser does not let the page keep the grid; choose the file again next time.");
        assert.equal(await page.locator("#KeepGrid").isHidden(), true);
    });
});

test("printed, the window keeps its fills and the panels' controls are left out", async () => {
    await WithPage({ locale: "en-US" }, async (page) => {
        await S.LoadDemoGrid(page);
        await TypeTm07(page, ["476543.210", "2205432.100", "150"]);
        await S.Press(page, "Command4");
        await page.locator("#Steps").click();
        await page.waitForFunction(() => Number(document.body.dataset.stepsShown || 0) >= 1);
        await page.emulateMedia({ media: "print" });
        await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
        const printed = await page.evaluate(() => {
            const shown = (id) => document.getElementById(id).getClientRects().length > 0;
            const frame = document.getElementById("StepsFrame");
            return {
                adjust: getComputedStyle(document.getElementById("Text2(5)")).printColorAdjust,
                fill: getComputedStyle(document.getElementById("Text2(5)")).backgroundColor,
                window: shown("Form1Window"), demo: shown("DemoLine"), copy: shown("CopyLine"),
                points: shown("convertPoints"), close: shown("StepsWindow.Close"),
                stepsWhole: frame.getBoundingClientRect().height >= frame.contentDocument.documentElement.scrollHeight,
            };
        });
        assert.deepEqual(printed, { adjust: "exact", fill: "rgb(192, 255, 192)", window: true, demo: false, copy: false,
            points: false, close: false, stepsWhole: true });
    });
});
