// The engine compiled to WebAssembly, under node, against the native batch converter: the same points of
// each form on the synthetic demo grid give the same text in every field, byte for byte, the worked steps of
// a conversion are htrs-egsa-explain's page for the same point, byte for byte, and the demo grid made in the
// engine is the grid tool's file, byte for byte; and the points file's run, fed in slices of any size, writes
// the converter's output and record, byte for byte.
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");

const { Convert, ConvertPath, Explain, Columns, Inputs, LoadEngine, DemoGridPath, BuildDocDir } =
    require("./support.cjs");

const Slots = [];
for (const [group, count] of [["Text1", 8], ["Text2", 8], ["Text3", 2], ["Text4", 8]]) {
    for (let i = 0; i < count; ++i) Slots.push(`${group}(${i})`);
}
const SlotOf = Object.fromEntries(Slots.map((name, slot) => [name, slot]));
const Commands = { xyz07: 6, tm07: 4, tm87: 7 };

// A fixed pseudo-random sequence (a 32-bit LCG), so that every run converts the same points.
function Random(seed) {
    let state = seed >>> 0;
    return () => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return state / 4294967296;
    };
}

// TM07 points over the demo grid and a margin beyond it (out-of-grid rows), with 0 to 6 decimals and a few
// shapes that the reading rules treat specially.
function Tm07Points(count) {
    const random = Random(12);
    const lines = [];
    for (let k = 0; k < count; ++k) {
        const decimals = Math.floor(random() * 7);
        const e = (20000 + random() * 1020000).toFixed(decimals);
        const n = (1820000 + random() * 840000).toFixed(decimals);
        const h = (-100 + random() * 3000).toFixed(Math.floor(random() * 4));
        lines.push(`${e} ${n} ${h}`);
    }
    lines.push("0 2205432.1 150", "476543.21 0 150", "476543.210 2205432.100 1.5e2", "-476543.21 2205432.1 0");
    return lines;
}

test("every field of the wasm engine equals the batch converter's text, for each form", async () => {
    const engine = await LoadEngine();
    const start = engine.cwrap("hte_start", null, ["string"]);
    const setField = engine.cwrap("hte_set_field", null, ["number", "string"]);
    const field = engine.cwrap("hte_field", "string", ["number"]);
    const command = engine.cwrap("hte_command", "string", ["number"]);
    const offer = engine.cwrap("hte_offer_file", null, ["string", "number", "number", "string"]);

    start(".");
    const grid = fs.readFileSync(DemoGridPath);
    const pointer = engine._malloc(grid.length);
    engine.HEAPU8.set(grid, pointer);
    offer("synthetic-demo-grid.dne", pointer, grid.length, "");
    engine._free(pointer);
    assert.match(command(1), /"Label13\(0\)","text":"401 x 491"/);

    const tm07 = Tm07Points(3000);
    const reference = Convert("tm07", tm07);
    // The other two forms take the batch converter's own texts for the same points as their inputs.
    const ok = reference.filter((row) => row.status === "ok");
    const forms = {
        tm07,
        xyz07: ok.map((row) => `${row.X07} ${row.Y07} ${row.Z07}`),
        tm87: ok.map((row) => `${row.E87} ${row.N87} ${row.H87}`),
    };
    assert.ok(ok.length > 2000 && ok.length < reference.length, "both inside and outside the grid");

    for (const [form, lines] of Object.entries(forms)) {
        const expected = form === "tm07" ? reference : Convert(form, lines);
        assert.equal(expected.length, lines.length);
        let compared = 0;
        lines.forEach((line, k) => {
            // Each point starts from an empty window, as each batch line does.
            Slots.forEach((_, slot) => setField(slot, ""));
            line.split(" ").forEach((text, i) => setField(SlotOf[Columns[Inputs[form][i]]], text));
            command(Commands[form]);
            for (const [column, name] of Object.entries(Columns)) {
                assert.equal(field(SlotOf[name]), expected[k][column], `${form} line ${k + 1} "${line}": ${column}`);
                ++compared;
            }
        });
        assert.equal(compared, lines.length * 18);
    }
});

// Converts one point in a new session with the given separator, as the page runs a command: every field
// copied in (the inputs as typed, the rest empty), then the form's button.
async function ExplainSession(separator) {
    const engine = await LoadEngine();
    const command = engine.cwrap("hte_command", "string", ["number"]);
    const setField = engine.cwrap("hte_set_field", null, ["number", "string"]);
    const explainJson = engine.cwrap("hte_explain", "string", ["string", "string"]);
    const explain = (language, docDir) => JSON.parse(explainJson(language, docDir));
    engine.cwrap("hte_start", null, ["string"])(separator);
    const convert = (form, texts) => {
        Slots.forEach((_, slot) => setField(slot, ""));
        texts.forEach((text, i) => setField(SlotOf[Columns[Inputs[form][i]]], text));
        command(Commands[form]);
    };
    const loadGrid = () => {
        // Under the name the native tool is given, which both write into the steps.
        const grid = fs.readFileSync(DemoGridPath);
        const pointer = engine._malloc(grid.length);
        engine.HEAPU8.set(grid, pointer);
        engine.cwrap("hte_offer_file", null, ["string", "number", "number", "string"])(
            DemoGridPath, pointer, grid.length, "");
        engine._free(pointer);
        command(1);
    };
    const alterSteps = engine.cwrap("hte_test_alter_steps", null, ["number"]);
    return { convert, explain, loadGrid, alterSteps };
}

test("the worked steps of the last conversion are htrs-egsa-explain's page for the same point", async () => {
    const session = await ExplainSession(",");
    assert.deepEqual(session.explain("el", BuildDocDir), { state: "none" });
    session.convert("tm07", ["476543,21", "2205432,1", "150"]);
    assert.deepEqual(session.explain("el", BuildDocDir), { state: "nogrid" }, "converted before the grid");
    session.loadGrid();
    assert.deepEqual(session.explain("en", BuildDocDir), { state: "nogrid" }, "the grid came after it");

    // Typed with the session's separator ","; the native tool reads "." alone and is given "." texts. The
    // stopped points are explained as far as their command got.
    const cases = [
        { form: "tm07", typed: ["476543,21", "2205432,1", "150"], language: "el" },
        { form: "tm07", typed: ["476543,21", "2205432,1", "150"], language: "en" },
        { form: "xyz07", typed: ["4608439,946", "2026303,003", "3903411,446"], language: "en" },
        { form: "tm87", typed: ["603980,393", "3911205,236", "60"], language: "el" },
        { form: "tm07", typed: ["1000,5", "2205432,1", "1,5e2"], language: "el" }, // outside the grid
        { form: "tm87", typed: ["0", "3911205,236", "60"], language: "en" },       // a zero input
        { form: "xyz07", typed: ["1e400", "2026303", "3903411"], language: "el" }, // not finite
    ];
    for (const { form, typed, language } of cases) {
        session.convert(form, typed);
        const steps = session.explain(language, BuildDocDir);
        const label = `${form} ${typed.join(" ")} --lang ${language}`;
        assert.equal(steps.state, "done", label);
        assert.equal(steps.html, Explain(form, typed.map((t) => t.replace(",", ".")), language), label);
    }
});

test("steps that disagree with the command are refused with the reason, and the engine goes on", async () => {
    const session = await ExplainSession(".");
    session.loadGrid();
    session.convert("tm07", ["476543.21", "2205432.1", "150"]);
    session.alterSteps(1);
    assert.deepEqual(session.explain("en", BuildDocDir), {
        state: "failed",
        error: "the worked steps disagree with the command: " +
            'Text2(0): the command wrote "4607190.077?", the steps give "4607190.077"',
    });
    session.alterSteps(0);
    const steps = session.explain("en", BuildDocDir);
    assert.equal(steps.html, Explain("tm07", ["476543.21", "2205432.1", "150"], "en"));
});

test("the demo grid made in the engine is the grid tool's file", async () => {
    const engine = await LoadEngine();
    const demoGrid = engine.cwrap("hte_demo_grid", "number", ["number", "number"]);
    const size = demoGrid(0, 0);
    const pointer = engine._malloc(size);
    assert.equal(demoGrid(pointer, size), size);
    const made = Buffer.from(engine.HEAPU8.subarray(pointer, pointer + size));
    engine._free(pointer);
    assert.ok(made.equals(fs.readFileSync(DemoGridPath)), "the bytes differ");
});

test("a file name of any characters comes back intact in the effects the page applies", async () => {
    const engine = await LoadEngine();
    engine.cwrap("hte_start", null, ["string"])(",");
    const offer = engine.cwrap("hte_offer_file", null, ["string", "number", "number", "string"]);
    const command = engine.cwrap("hte_command", "string", ["number"]);
    const name = 'κάναβος "δοκιμή"\\\t\n\u0001.dne';
    offer(name, 0, 0, "File too large");
    assert.deepEqual(JSON.parse(command(1)), [{ do: "message", text: `Δεν ανοίγει το αρχείο: ${name} (File too large)` }]);
    // A header cut short: refused as wrong data, and no grid is left loaded.
    const pointer = engine._malloc(16);
    offer(name, pointer, 16, "");
    engine._free(pointer);
    assert.deepEqual(JSON.parse(command(1)), [
        { do: "message", text: "Το αρχείο που επιλέξατε περιέχει λάθος δεδομένα, επιλέξτε άλλο αρχείο" },
    ]);
    assert.equal(engine.cwrap("hte_grid_loaded", "number", [])(), 0);
    // Without an offer, LoadGrid's question gets no answer and nothing changes.
    assert.deepEqual(JSON.parse(command(1)), []);
});

// The points file's run (hte_points_run) with every read answered by at most `slice` bytes, so that line
// ends, CRLF pairs, UTF-8 and cp1253 characters and quoted fields that span lines are cut between reads.
function PointsRun(engine, input, slice, args) {
    const grid = fs.readFileSync(DemoGridPath);
    let offset = 0;
    const out = [];
    const err = [];
    engine.pointsRead = (pointer, room) => {
        const size = Math.min(room, slice, input.length - offset);
        engine.HEAPU8.set(input.subarray(offset, offset + size), pointer);
        offset += size;
        return size;
    };
    engine.pointsWrite = (stream, pointer, size) => {
        (stream === 1 ? out : err).push(Buffer.from(engine.HEAPU8.slice(pointer, pointer + size)));
    };
    const pointer = engine._malloc(grid.length);
    engine.HEAPU8.set(grid, pointer);
    const status = engine.ccall("hte_points_run", "number",
        ["string", "string", "number", "number", "string", "string", "string", "string", "number", "number",
            "number", "number"],
        ["htrs-egsa-convert", path.basename(DemoGridPath), pointer, grid.length, args.from, args.encoding,
            args.columns, args.output, 0, 0, args.keepHeight ? 1 : 0, input.length]);
    engine._free(pointer);
    return { status, out: Buffer.concat(out), err: Buffer.concat(err).toString() };
}

test("the points file's run, fed in slices of 1, 7 and 4096 bytes, writes the converter's bytes", async () => {
    const engine = await LoadEngine();
    const cases = [
        { file: "points-gr.csv", from: "tm87", encoding: "cp1253", columns: "", output: "spreadsheet",
            native: ["--encoding", "cp1253", "--spreadsheet"] },
        { file: "gnss.csv", from: "geo07", encoding: "utf-8", columns: "id,lat,lon,h", output: "csv",
            native: ["--columns", "id,lat,lon,h"] },
        { file: "gnss.csv", from: "geo07", encoding: "utf-8", columns: "id,lat,lon,h", output: "csv",
            keepHeight: true, native: ["--columns", "id,lat,lon,h", "--height", "keep"] },
        { text: "id;e;n;h\r\n\"Π1\r\nδεύτερη\";476543,210;2205432,100;150\r\nX;1;2\r\n\"ανοιχτό;1;2;3\r\n",
            from: "tm07", encoding: "utf-8", columns: "", output: "csv", native: [] },
    ];
    for (const c of cases) {
        const input = c.file ? fs.readFileSync(path.join(__dirname, "../../docs/survey-files", c.file))
            : Buffer.from(c.text);
        const native = spawnSync(ConvertPath, ["--grid", path.basename(DemoGridPath), "--from", c.from, ...c.native],
            { cwd: path.dirname(DemoGridPath), input });
        for (const slice of [1, 7, 4096]) {
            const run = PointsRun(engine, input, slice, c);
            const label = `${c.file || "quoted lines"}, slices of ${slice}`;
            assert.equal(run.status, native.status, label);
            assert.ok(run.out.equals(native.stdout), `${label}: the rows differ`);
            assert.equal(run.err, native.stderr.toString(), `${label}: the record differs`);
        }
    }
});

