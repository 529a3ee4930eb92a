// The page in the system's chromium, opened from file://: the controls where the layout table puts them,
// conversions that give the batch converter's texts under "." and ",", the modal message box, the help
// panel's life cycle, the worked steps of the last conversion, a bad grid refused, the demo grid made in the
// page, the end of the program, and not one network request in a whole session. Every wait is on the page's
// state, never on a timer.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");

const S = require("./support.cjs");

let browser;
let layout; // the layout table as the engine holds it, read under node
before(async () => {
    browser = await S.Launch();
    const engine = await S.LoadEngine();
    layout = JSON.parse(engine.cwrap("hte_page_data", "string", [])());
});
after(async () => {
    await browser?.close();
});

// Opens the page for a test and checks at the end that it made no request and raised no script error.
function WithPage(options, body) {
    return S.WithPage(browser, options, body);
}

function Px(twips) {
    return Math.ceil(twips / layout.twipsPerPixel);
}

async function MessageState(page) {
    return page.evaluate(() => ({
        open: document.getElementById("MessageBox").open,
        title: document.getElementById("MessageBoxTitle").textContent,
        text: document.getElementById("MessageText").textContent,
    }));
}

async function ExpectMessage(page, text) {
    await page.waitForFunction(() => document.getElementById("MessageBox").open);
    const box = await MessageState(page);
    assert.equal(box.title, layout.title);
    assert.equal(box.text, text);
    // Gone, or replaced at once by the command's next message.
    const shown = await page.evaluate(() => Number(document.body.dataset.shown));
    await S.PressOk(page);
    await page.waitForFunction(
        (n) => !document.getElementById("MessageBox").open || Number(document.body.dataset.shown) > n, shown);
}

test("every control has the place, size, caption, colour and border of the layout table", async () => {
    await WithPage({}, async (page) => {
        const measured = await page.evaluate((names) => {
            const client = document.getElementById("Form1").getBoundingClientRect();
            const frame = document.getElementById("Frame1").getBoundingClientRect();
            return names.map((name) => {
                const e = document.getElementById(name);
                const r = e.getBoundingClientRect();
                const origin = name === "Frame1" ? client : frame;
                const style = getComputedStyle(e);
                return {
                    name, x: r.left - origin.left, y: r.top - origin.top, width: r.width, height: r.height,
                    text: e.tagName === "INPUT" ? e.value
                        : name === "Frame1" ? e.querySelector(".frame-caption").textContent : e.textContent,
                    background: style.backgroundColor, border: style.borderTopWidth + " " + style.borderTopStyle,
                    tag: e.tagName,
                };
            });
        }, layout.controls.map((c) => c.name));
        const client = await page.locator("#Form1").boundingBox();
        assert.deepEqual([client.width, client.height], [Px(9615), Px(5745)]);
        // The caption keeps its two blanks after HTRS07 (a document title would fold them into one).
        assert.equal(await page.locator("#Form1Title").textContent(), layout.caption);

        const Tags = { frame: "DIV", label: "DIV", field: "INPUT", button: "BUTTON", picture: "CANVAS" };
        const Dialog = "rgb(239, 239, 239)";
        for (const [k, c] of layout.controls.entries()) {
            const m = measured[k];
            const [x, y, w, h] = c.twips.map(Px);
            assert.deepEqual([m.x, m.y, m.width, m.height], [x, y, w, h], `${c.name} place and size`);
            assert.equal(m.tag, Tags[c.kind], c.name);
            if (c.kind === "label" || c.kind === "button") assert.equal(m.text, c.caption, `${c.name} caption`);
            if (c.kind === "field") assert.equal(m.text, "", `${c.name} starts empty`);
            if (c.kind === "frame") assert.equal(m.text, c.caption, "the frame's caption");
            const expected = c.rgb ? `rgb(${c.rgb.join(", ")})` : c.kind === "field" ? "rgb(255, 255, 255)" : null;
            if (expected) assert.equal(m.background, expected, `${c.name} colour`);
            if (c.kind === "label") {
                assert.equal(m.border, c.border ? "1px solid" : "0px none", `${c.name} border`);
                if (!c.rgb) assert.equal(m.background, "rgba(0, 0, 0, 0)", `${c.name} shows the dialog colour`);
            }
        }
        // Every caption is seen whole, as on the desktop at the same font size.
        const cut = await page.evaluate(() => [...document.querySelectorAll("#Form1 .label, #Form1 .button")]
            .filter((e) => e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight).map((e) => e.id));
        assert.deepEqual(cut, []);
        const form1 = await page.evaluate(() => getComputedStyle(document.getElementById("Form1")).backgroundColor);
        assert.equal(form1, Dialog);
        // The sketch area starts plain yellow.
        const sketch = await page.evaluate(() => {
            const c = document.getElementById("Picture1");
            const pixels = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            const colours = new Set();
            for (let i = 0; i < pixels.length; i += 4) colours.add(`${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`);
            return [...colours];
        });
        assert.deepEqual(sketch, ["255,255,0"]);
    });
});

test("the focus starts in Text2(0) and Tab walks the desktop's order; no button is a default", async () => {
    await WithPage({}, async (page) => {
        const seen = [await page.evaluate(() => document.activeElement.id)];
        for (let k = 1; k < layout.tabOrder.length; ++k) {
            await page.keyboard.press("Tab");
            seen.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(seen, layout.tabOrder);
        // Enter in a field and Escape press nothing: no command runs, no message comes.
        await page.locator('[id="Text2(5)"]').focus();
        await page.keyboard.press("Enter");
        await page.keyboard.press("Escape");
        // Nor on a focused button; without a grid, Command6 would show its message.
        await page.locator("#Command6").focus();
        await page.keyboard.press("Enter");
        assert.equal(await S.Finished(page), 0);
        assert.equal((await MessageState(page)).open, false);
        await page.keyboard.press("Space");
        await ExpectMessage(page, "Βάλε πρώτα το όνομα αρχείου");
    });
});

// The batch converter's texts for one TM07 point, and the other two forms of it as inputs.
function Reference() {
    const [row] = S.Convert("tm07", ["476543.210 2205432.100 150.25"]);
    assert.equal(row.status, "ok");
    return row;
}

for (const [locale, separator] of [["en-US", "."], ["el-GR", ","]]) {
    test(`a conversion from each form gives the batch converter's texts with "${separator}"`, async () => {
        const tm07 = Reference();
        await WithPage({ locale }, async (page) => {
            assert.equal(await page.evaluate(() => document.body.dataset.separator), separator);
            await S.LoadDemoGrid(page);
            let last = null;
            for (const form of ["tm07", "xyz07", "tm87"]) {
                const inputs = S.Inputs[form].map((column) => tm07[column]);
                const [expected] = S.Convert(form, [inputs.join(" ")]);
                await S.Press(page, "Command8"); // the coordinate fields emptied first
                // Typed with the user's separator; the engine reads it back beside ".".
                for (const [i, column] of S.Inputs[form].entries()) {
                    await S.Type(page, S.Columns[column], inputs[i].replace(".", separator));
                }
                await S.Press(page, S.Buttons[form]);
                assert.equal((await MessageState(page)).open, false, `${form}: no message`);
                const texts = await S.FieldTexts(page, Object.values(S.Columns));
                for (const [column, name] of Object.entries(S.Columns)) {
                    const want = S.Inputs[form].includes(column)
                        ? inputs[S.Inputs[form].indexOf(column)].replace(".", separator) // the user's own text
                        : expected[column].replace(".", separator);
                    assert.equal(texts[name], want, `${form} ${column} (${name})`);
                }
                last = expected;
            }
            // The sketch shows the last point only: one blue pixel where the cell offsets put it, inside a red
            // circle of 50 units (3.3 pixels), on yellow.
            const [u, v] = [Number(last.u), Number(last.v)];
            const centre = [Math.floor((u * 0.45) / 15), Math.floor((800 - v * 0.4) / 15)];
            const pixels = await page.evaluate(() => {
                const c = document.getElementById("Picture1");
                const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
                const found = [];
                for (let i = 0; i < d.length; i += 4) {
                    const rgb = `${d[i]},${d[i + 1]},${d[i + 2]}`;
                    if (rgb !== "255,255,0") found.push({ x: (i / 4) % c.width, y: Math.floor(i / 4 / c.width), rgb });
                }
                return found;
            });
            const blue = pixels.filter((p) => p.rgb === "0,0,255");
            const red = pixels.filter((p) => p.rgb === "255,0,0");
            assert.deepEqual(blue.map((p) => [p.x, p.y]), [centre]);
            assert.equal(red.length + blue.length, pixels.length, "only the circle and the point on yellow");
            assert.ok(red.length >= 12, `a closed outline, not ${red.length} pixels`);
            for (const p of red) {
                const r = Math.hypot(p.x + 0.5 - (centre[0] + 0.5), p.y + 0.5 - (centre[1] + 0.5));
                assert.ok(r > 2.3 && r < 4.3, `red pixel ${p.x},${p.y} at ${r.toFixed(2)} px from the centre`);
            }
        });
    });
}

test("without a grid a conversion shows its message, and the modal box blocks every other input", async () => {
    await WithPage({}, async (page) => {
        await S.Type(page, "Text2(5)", "476543.21");
        await page.locator("#Command4").click();
        await page.waitForFunction(() => document.getElementById("MessageBox").open);
        assert.equal((await MessageState(page)).text, "Βάλε πρώτα το όνομα αρχείου");
        // Clicks on the window's buttons and fields, and typing, reach nothing while the box is up.
        for (const name of ["Command8", "Command3", "Text2(6)", "MakeDemoGrid"]) {
            const box = await page.locator(`[id="${name}"]`).boundingBox();
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        }
        await page.keyboard.type("123");
        const state = await page.evaluate(() => ({
            help: document.getElementById("Form2Window") !== null,
            e: document.getElementById("Text2(5)").value,
            n: document.getElementById("Text2(6)").value,
            label: document.getElementById("Label1").textContent,
            focus: document.activeElement.closest("dialog")?.id,
        }));
        assert.deepEqual(state, { help: false, e: "476543.21", n: "", label: "", focus: "MessageBox" });
        assert.equal((await MessageState(page)).open, true);
        await S.PressOk(page);
        await S.WaitFinished(page, 1);
        assert.equal(await page.locator('[id="Text2(5)"]').inputValue(), "476543.21");
        // The three information texts come strictly one after the other.
        await page.locator("#Command2").click();
        for (const text of layout.information) await ExpectMessage(page, text);
        await S.WaitFinished(page, 2);
    });
});

test("the help panel opens, grows by 40 lines a press, hides, moves, and starts afresh once closed", async () => {
    await WithPage({}, async (page) => {
        const lines = () => page.evaluate(() => {
            const panel = document.getElementById("Form2Window");
            if (!panel) return null;
            return { shown: !panel.hidden, text: panel.querySelector(".lines").textContent };
        });
        const expectLines = (presses) => layout.help.lines.join("\n").concat("\n").repeat(presses);

        await S.Press(page, "Command3");
        assert.deepEqual(await lines(), { shown: true, text: expectLines(1) });
        const client = await page.locator("#Form2").boundingBox();
        assert.deepEqual([client.width, client.height], [521, 498]);
        assert.equal(await page.locator("#Form2Window .titlebar span").textContent(), "Βοήθεια");
        const back = await page.locator('[id="Form2.Command1"]').boundingBox();
        assert.deepEqual([back.x - client.x, back.y - client.y, back.width, back.height], [8, 8, 73, 25]);
        assert.equal(await page.locator('[id="Form2.Command1"]').textContent(), "Επιστροφή");

        // Non-modal: the main window still works while the panel is up.
        await S.Press(page, "Command8");
        await S.Press(page, "Command3");
        assert.deepEqual(await lines(), { shown: true, text: expectLines(2) });

        // Dragged by its title bar.
        const bar = await page.locator("#Form2Window .titlebar span").boundingBox();
        await page.mouse.move(bar.x + 20, bar.y + 5);
        await page.mouse.down();
        await page.mouse.move(bar.x + 120, bar.y + 45, { steps: 4 });
        await page.mouse.up();
        const moved = await page.locator("#Form2").boundingBox();
        assert.deepEqual([moved.x - client.x, moved.y - client.y], [100, 40]);

        await page.locator('[id="Form2.Command1"]').click();
        assert.deepEqual(await lines(), { shown: false, text: expectLines(2) });
        await S.Press(page, "Command3");
        assert.deepEqual(await lines(), { shown: true, text: expectLines(3) });

        await page.locator('[id="Form2.Close"]').click();
        assert.equal(await lines(), null);
        await S.Press(page, "Command3");
        assert.deepEqual(await lines(), { shown: true, text: expectLines(1) });
    });
});

// ---- The worked steps ------------------------------------------------------------------------------------

async function StepsShown(page) {
    return Number(await page.evaluate(() => document.body.dataset.stepsShown || 0));
}

// Waits until the steps panel has put in its content for the n-th time.
async function WaitSteps(page, n) {
    await page.waitForFunction((k) => Number(document.body.dataset.stepsShown || 0) >= k, n);
}

// What the steps panel shows: its note, and from the frame the page's language, the heading of the example,
// the window's table at the end (field name -> text, and which are marked typed) and any element that
// could run or load something.
async function StepsState(page) {
    return page.evaluate(() => {
        const note = document.getElementById("StepsNote");
        const frame = document.getElementById("StepsFrame");
        const doc = frame.hidden ? null : frame.contentDocument;
        const state = { note: note.hidden ? null : note.textContent, doc: null };
        if (!doc) return state;
        const tables = doc.querySelectorAll("table");
        const fields = {};
        const typed = [];
        for (const row of tables[tables.length - 1].tBodies[0].rows) {
            const [, text, name] = row.cells;
            const code = text.querySelector("code");
            fields[name.textContent] = code ? code.textContent : "";
            if (text.querySelector("em") && code) typed.push(name.textContent);
        }
        state.doc = {
            url: doc.URL, lang: doc.documentElement.lang, example: doc.querySelector("h2").textContent, fields, typed,
            stopped: doc.querySelector(".stop") !== null,
            active: doc.querySelectorAll("script, img, iframe, object, embed, [onerror], [onload]").length,
        };
        return state;
    });
}

function Overlap(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

test("Βήματα / Steps shows the last conversion's steps, whose last table is the window's fields", async () => {
    await WithPage({}, async (page) => {
        await page.locator("#Steps").click();
        await WaitSteps(page, 1);
        const none = await StepsState(page);
        assert.equal(none.doc, null);
        assert.match(none.note, /^Δεν έχει μετατραπεί ακόμη κανένα σημείο.*\nNo point has been converted yet/s);
        const [panel, form1] = [await page.locator("#StepsWindow").boundingBox(),
            await page.locator("#Form1Window").boundingBox()];
        assert.ok(!Overlap(panel, form1), "beside the window, not over it");

        // The open panel follows a conversion.
        await S.LoadDemoGrid(page);
        await S.Type(page, "Text2(5)", "476543.21");
        await S.Type(page, "Text2(6)", "2205432.1");
        await S.Type(page, "Text2(7)", "150");
        await S.Press(page, "Command4");
        await WaitSteps(page, 2);
        const steps = await StepsState(page);
        assert.equal(steps.note, null, 'no note under the separator "."');
        assert.deepEqual([steps.doc.url, steps.doc.lang, steps.doc.example],
            ["about:srcdoc", "en", "From TM07 E, N, H"]);
        const window = await S.FieldTexts(page, Object.keys(steps.doc.fields));
        assert.equal(Object.keys(window).length, 26);
        assert.deepEqual(steps.doc.fields, window);
        assert.deepEqual(steps.doc.typed, ["Text2(5)", "Text2(6)", "Text2(7)"]);

        // A section link (into the installed docs, which a frame of this page may not load) is plain text
        // there: no target left, and a click or Enter on it leaves the steps.
        const links = await page.evaluate(() => {
            const doc = document.getElementById("StepsFrame").contentDocument;
            return { refs: doc.querySelectorAll("a.ref").length, targets: doc.querySelectorAll("a[href]").length };
        });
        assert.ok(links.refs > 0, "the section names stay in the text");
        assert.equal(links.targets, 0, "a section link kept its target");
        const link = page.frameLocator("#StepsFrame").locator("a.ref").first();
        await link.click();
        await link.press("Enter");
        assert.equal((await StepsState(page)).doc.url, "about:srcdoc");

        // Closed, and opened again: the same point.
        await page.locator('[id="StepsWindow.Close"]').click();
        assert.equal(await page.locator("#StepsWindow").count(), 0);
        const shown = await StepsShown(page);
        await page.locator("#Steps").click();
        await WaitSteps(page, shown + 1);
        assert.deepEqual((await StepsState(page)).doc.fields, window);
    });
});

test("the steps in Greek read the typed \",\", run no typed script, and stay under the message box", async () => {
    await WithPage({ locale: "el-GR" }, async (page) => {
        await S.LoadDemoGrid(page);
        const typed = [
            "476543,21<script>document.body.dataset.ran = 1</script>",
            '2205432,1<img src=x onerror="document.body.dataset.ran = 2">',
            "150",
        ];
        for (const [k, name] of ["Text2(5)", "Text2(6)", "Text2(7)"].entries()) await S.Type(page, name, typed[k]);
        await S.Press(page, "Command4");
        await page.locator("#Steps").click();
        await WaitSteps(page, 1);
        const steps = await StepsState(page);
        assert.deepEqual([steps.doc.lang, steps.doc.example, steps.doc.active], ["el", "Από TM07 E, N, H", 0]);
        // The Greek steps write "," as the Greek window does, so no note; the typed texts are handed over with
        // "," written as ".".
        assert.equal(steps.note, null);
        const inputs = ["Text2(5)", "Text2(6)", "Text2(7)"];
        const window = await S.FieldTexts(page, Object.keys(steps.doc.fields));
        const dotted = Object.fromEntries(Object.entries(window).map(
            ([n, t]) => [n, inputs.includes(n) ? t.replace(",", ".") : t]));
        assert.deepEqual(steps.doc.fields, dotted);
        assert.equal(steps.doc.fields["Text2(5)"], typed[0].replace(",", "."));
        assert.equal(await page.evaluate(() => document.body.dataset.ran), undefined);

        // A point outside the grid: its message box is above the open panel, and then the panel explains
        // the point as far as the command got.
        await S.Type(page, "Text2(5)", "1000");
        const shown = await StepsShown(page);
        await page.locator("#Command4").click();
        await page.waitForFunction(() => document.getElementById("MessageBox").open);
        const ok = await page.locator('[id="MessageBox.OK"]').boundingBox();
        assert.ok(Overlap(ok, await page.locator("#StepsWindow").boundingBox()), "the box must be over the panel");
        const top = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).id,
            [ok.x + ok.width / 2, ok.y + ok.height / 2]);
        assert.equal(top, "MessageBox.OK");
        await S.PressOk(page);
        await WaitSteps(page, shown + 1);
        const stopped = await StepsState(page);
        assert.equal(stopped.doc.stopped, true);
        assert.equal(stopped.doc.fields["Text2(5)"], "1000");
        assert.deepEqual(stopped.doc.fields, Object.fromEntries(Object.entries(
            await S.FieldTexts(page, Object.keys(stopped.doc.fields))).map(
            ([n, t]) => [n, inputs.includes(n) ? t.replace(",", ".") : t])));
    });
});

// A grid file of the test's own: 3 x 4 nodes with the given spacing.
function SmallGrid(spacing) {
    const bytes = Buffer.alloc(32 + 4 * 12);
    bytes.writeInt32LE(3, 0);
    bytes.writeInt32LE(4, 4);
    bytes.writeDoubleLE(spacing, 8);
    bytes.writeDoubleLE(2100000, 16);
    bytes.writeDoubleLE(400000, 24);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "hte-web-")), `spacing-${spacing}.dne`);
    fs.writeFileSync(file, bytes);
    return file;
}

async function ChooseFile(page, file) {
    const before = await S.Finished(page);
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.locator("#Command1").click()]);
    await chooser.setFiles(file);
    await page.waitForFunction(
        (n) => Number(document.body.dataset.finished) > n || document.body.dataset.message === "1", before);
}

test("a bad grid is refused with its message; a good one is read once and a second load refused", async () => {
    await WithPage({}, async (page) => {
        await ChooseFile(page, SmallGrid(1000));
        await ExpectMessage(page, "Το αρχείο που επιλέξατε περιέχει λάθος δεδομένα, επιλέξτε άλλο αρχείο");
        // A file far larger than any grid is not read into the page at all.
        const huge = path.join(path.dirname(SmallGrid(2000)), "huge.dne");
        fs.writeFileSync(huge, "");
        fs.truncateSync(huge, 65 * 1024 * 1024);
        await ChooseFile(page, huge);
        await ExpectMessage(page,
            "Δεν ανοίγει το αρχείο: huge.dne (πάνω από 64 MiB, το όριο της σελίδας για ένα αρχείο κανάβου)");
        await page.locator("#Command4").click();
        await ExpectMessage(page, "Βάλε πρώτα το όνομα αρχείου");

        const good = SmallGrid(2000);
        await ChooseFile(page, good);
        const labels = await page.evaluate(() =>
            ["Label1", "Label13(0)", "Label13(1)", "Label13(2)"].map((n) => document.getElementById(n).textContent));
        assert.deepEqual(labels, [path.basename(good), "3 x 4", "2000", "400000, 2100000"]);
        // Gone from disk, the grid still converts: it was read into memory once.
        fs.rmSync(good);
        await S.Type(page, "Text2(5)", "403234.567");
        await S.Type(page, "Text2(6)", "2101076.543");
        await S.Type(page, "Text2(7)", "150.25");
        await S.Press(page, "Command4");
        assert.equal((await MessageState(page)).open, false);
        assert.deepEqual(Object.values(await S.FieldTexts(page, ["Text3(0)", "Text3(1)"])), ["1", "2"]);

        await page.locator("#Command1").click(); // no dialog: the engine refuses a second grid first
        await ExpectMessage(page, " Το αρχείο υπάρχει ήδη");
        await page.locator("#MakeDemoGrid").click();
        await ExpectMessage(page, " Το αρχείο υπάρχει ήδη");
    });
});

test("a cancelled file dialog changes nothing", async () => {
    await WithPage({}, async (page) => {
        const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.locator("#Command1").click()]);
        await chooser.setFiles([]);
        await S.WaitFinished(page, 1);
        assert.equal(await page.locator("#Label1").textContent(), "");
        await page.locator("#Command6").click();
        await ExpectMessage(page, "Βάλε πρώτα το όνομα αρχείου");
    });
});

test("the demo grid is made in the page, and Τέλος ends the session", async () => {
    await WithPage({}, async (page) => {
        await S.LoadDemoGrid(page);
        const labels = await page.evaluate(() =>
            ["Label1", "Label13(0)", "Label13(1)", "Label13(2)"].map((n) => document.getElementById(n).textContent));
        assert.deepEqual(labels, ["synthetic-demo-grid.dne", "401 x 491", "2000", "40000, 1840000"]);
        assert.match(await page.locator("#DemoLine").textContent(), /make the synthetic demo grid.*SYNTHETIC/s);

        await S.Press(page, "Command3");
        await page.locator("#Steps").click();
        await WaitSteps(page, 1);
        // With a grid loaded the page asks first; "Άκυρο" keeps everything, "Τέλος" ends.
        await page.locator("#Command5").click();
        await page.waitForFunction(() => document.getElementById("EndBox").open);
        assert.equal(await page.locator("#EndText").textContent(),
            "End the program? The fields and the loaded grid will be lost.");
        await page.locator('[id="EndBox.No"]').click();
        await S.WaitFinished(page, await S.Finished(page));
        assert.equal(await page.evaluate(() => document.body.dataset.state), "ready");
        assert.equal(await page.locator("#Label1").textContent(), "synthetic-demo-grid.dne");
        await page.locator("#Command5").click();
        await page.waitForFunction(() => document.getElementById("EndBox").open);
        await page.locator('[id="EndBox.Yes"]').click();
        await page.waitForFunction(() => document.body.dataset.state === "ended");
        const left = await page.evaluate(() => ({
            window: document.getElementById("Form1Window"),
            help: document.getElementById("Form2Window"),
            steps: document.getElementById("StepsWindow") ?? document.getElementById("Steps"),
            fields: document.querySelectorAll("input[type=text]").length,
            ended: !document.getElementById("Ended").hidden,
        }));
        assert.deepEqual(left, { window: null, help: null, steps: null, fields: 0, ended: true });
    });
});

test("served over HTTP, the server sees one request in a whole session: the page itself", async () => {
    const seen = [];
    const server = http.createServer((request, response) => {
        seen.push(`${request.method} ${request.url}`);
        if (request.url === "/htrs-egsa.html") {
            response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
            response.end(fs.readFileSync(S.PagePath));
        } else {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const url = `http://127.0.0.1:${server.address().port}/htrs-egsa.html`;
    try {
        const { context, page, errors } = await S.OpenPage(browser, { url, locale: "el-GR", intercept: false });
        await S.LoadDemoGrid(page);
        await S.Type(page, "Text2(5)", "476543,210");
        await S.Type(page, "Text2(6)", "2205432,100");
        await S.Type(page, "Text2(7)", "150,25");
        await S.Press(page, "Command4");
        assert.equal(await page.locator('[id="Text4(2)"]').inputValue(), Reference().E87.replace(".", ","));
        // The steps' section links point to /usr/share/doc/..., which here would be a path on this server.
        await page.locator("#Steps").click();
        await WaitSteps(page, 1);
        await page.frameLocator("#StepsFrame").locator("a.ref").first().click();
        await S.Press(page, "Command3");
        // A grid and results on the page: the browser asks before the reload, and it goes on once accepted.
        const asked = [];
        page.on("dialog", (dialog) => {
            asked.push(dialog.type());
            dialog.accept();
        });
        await page.reload();
        await page.waitForFunction(() => document.body.dataset.state === "ready");
        await context.close();
        assert.deepEqual(errors, []);
        assert.deepEqual(asked, ["beforeunload"]);
        assert.deepEqual(seen, ["GET /htrs-egsa.html", "GET /htrs-egsa.html"]);
    } finally {
        server.close();
    }
});

