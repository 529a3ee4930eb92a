// The window of the browser edition, the first of the page's four scripts (the help, the worked steps and
// the points file follow; page.html puts all four in one scope, and Assemble.cmake inlines them). The
// engine (HteEngine, the desktop's C++ compiled to WebAssembly) runs every command; this part builds the
// controls from the engine's layout table, copies what the user typed into the engine before a command and
// applies the command's effects afterwards, in their order, waiting at each message box for its OK. It
// holds the state that the other parts read, and calls each of them through a few named functions:
// ShowHelp and EndHelp, ShowSteps, StepsFollow and EndSteps, BuildPoints and EndPoints.

    const $ = (id) => document.getElementById(id);
    const body = document.body;
    const Slots = []; // field names by slot: Text1(0..7), Text2(0..7), Text3(0..1), Text4(0..7)
    for (const [group, count] of [["Text1", 8], ["Text2", 8], ["Text3", 2], ["Text4", 8]]) {
        for (let i = 0; i < count; ++i) Slots.push(`${group}(${i})`);
    }
    const DefaultBackground = "rgb(239, 239, 239)";
    const EntryRgb = "192,255,192";
    // The largest grid file the page reads into its memory: a grid of Greece is under a megabyte, and a file
    // above the limit is refused before it is read, in the window's language (the README says so too).
    const MaxGridBytes = 64 * 1024 * 1024;
    const TooLargeReason = "πάνω από 64 MiB, το όριο της σελίδας για ένα αρχείο κανάβου";

    let engine = null;
    let data = null;
    let api = null;
    let busy = false;  // a command is running or waiting for a file
    let ended = false;
    let finished = 0;  // commands completed, for anyone who waits on the page's state
    let shown = 0;     // message boxes shown
    let language = "en"; // of the worked steps: Greek for a Greek browser, as htrs-egsa-explain's --lang

    // The decimal separator of the browser's language, as the desktop takes it from the regional settings.
    function DecimalSeparator() {
        try {
            const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
            const decimal = parts.find((p) => p.type === "decimal");
            if (decimal && decimal.value) return decimal.value;
        } catch (e) { /* an unknown language tag keeps "." */ }
        return ".";
    }

    function Rgb(rgb) { return `rgb(${rgb[0]}, ${rgb[1]}, ${rgb[2]})`; }

    // ---- Words of the page around the window, in its language ----------------------------------------------

    // The fields' accessible names, from the layout table's rows and columns: the row's form and the column's
    // letter, the node of a corner from its label.
    const FieldNames = {
        "Text2(0)": ["HTRS07 X"], "Text2(1)": ["HTRS07 Y"], "Text2(4)": ["HTRS07 Z"],
        "Text2(5)": ["TM07 E"], "Text2(6)": ["TM07 N"], "Text2(7)": ["TM07 H"],
        "Text2(2)": ["u in the cell", "u στο κελί"], "Text2(3)": ["v in the cell", "v στο κελί"],
        "Text4(0)": ["Δe interpolated", "Δe παρεμβολής"], "Text4(1)": ["Δn interpolated", "Δn παρεμβολής"],
        "Text4(5)": ["ΕΓΣΑ-87 X"], "Text4(6)": ["ΕΓΣΑ-87 Y"], "Text4(7)": ["ΕΓΣΑ-87 Z"],
        "Text4(2)": ["TM87 E"], "Text4(3)": ["TM87 N"], "Text4(4)": ["TM87 H"],
        "Text3(0)": ["cell row i", "γραμμή κελιού i"], "Text3(1)": ["cell column j", "στήλη κελιού j"],
    };
    const NodeLabels = ["Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)"];

    const PageTexts = {
        el: {
            node: (d, node) => `${d} στην κορυφή ${node}`,
            entry: "πεδίο εισαγωγής",
            legend: "Πράσινα πεδία: εκεί πληκτρολογείται ένα σημείο (HTRS07 X, Y, Z· TM07 E, N, H· TM87 E, N, H). " +
                "Πορτοκαλί πεδία: αποτελέσματα.",
            copy: "Αντιγραφή των αποτελεσμάτων", copied: (n) => `Αντιγράφηκαν ${n} γραμμές.`,
            copyFailed: "Η αντιγραφή δεν επιτράπηκε από τον φυλλομετρητή.",
            noPoint: "Σκαρίφημα κελιού: δεν έχει σχεδιαστεί σημείο.",
            point: (i, j, u, v, where) => `Σκαρίφημα κελιού: κελί i = ${i}, j = ${j}· το σημείο απέχει ${u} m ` +
                `ανατολικά και ${v} m βόρεια από την κορυφή (i, j)${where}.`,
            quarter: { sw: "νοτιοδυτικό", se: "νοτιοανατολικό", nw: "βορειοδυτικό", ne: "βορειοανατολικό" },
            inQuarter: (q) => `, στο ${q} τεταρτημόριο του κελιού`,
            converted: (list) => `Έγινε η μετατροπή: ${list}.`,
            loaded: (name, size) => `Φορτώθηκε ο κάναβος ${name}, ${size} κόμβοι.`,
            pasted: (names) => `Επικολλήθηκαν ${names}.`,
            readPart: (name, read, ch) =>
                `${name}: διαβάστηκε ${read}· το κείμενο μετά το '${ch}' δεν είναι μέρος αριθμού εδώ`,
            readNone: (name, text) => `${name}: διαβάστηκε 0· το '${text}' δεν αρχίζει με αριθμό`,
            endQuestion: "Να τερματιστεί το πρόγραμμα; Τα πεδία και ο κάναβος που φορτώθηκε θα χαθούν.",
            endYes: "Τέλος", endNo: "Άκυρο",
            keep: "Κράτα τον κάναβο σε αυτόν τον φυλλομετρητή για την επόμενη φορά",
            kept: (name) => `Ο κάναβος ${name} κρατήθηκε σε αυτόν τον φυλλομετρητή.`,
            useKept: (name) => `Φόρτωσε τον κάναβο που κρατήθηκε: ${name}`, forget: "Ξέχασέ τον",
            forgotten: "Ο κάναβος που κρατήθηκε σβήστηκε από τον φυλλομετρητή.",
            cannotKeep: "Αυτός ο φυλλομετρητής δεν αφήνει τη σελίδα να κρατήσει τον κάναβο· την επόμενη φορά " +
                "επιλέξτε ξανά το αρχείο.",
        },
        en: {
            node: (d, node) => `${d} at node ${node}`,
            entry: "entry field",
            legend: "Green fields: where a point is typed in (HTRS07 X, Y, Z; TM07 E, N, H; TM87 E, N, H). " +
                "Orange fields: results.",
            copy: "Copy the results", copied: (n) => `Copied ${n} lines.`,
            copyFailed: "The browser did not allow the copy.",
            noPoint: "Cell sketch: no point drawn yet.",
            point: (i, j, u, v, where) => `Cell sketch: cell i = ${i}, j = ${j}; the point lies ${u} m east and ` +
                `${v} m north of node (i, j)${where}.`,
            quarter: { sw: "south-west", se: "south-east", nw: "north-west", ne: "north-east" },
            inQuarter: (q) => `, in the ${q} quarter of the cell`,
            converted: (list) => `Converted: ${list}.`,
            loaded: (name, size) => `Grid ${name} loaded, ${size} nodes.`,
            pasted: (names) => `Pasted into ${names}.`,
            readPart: (name, read, ch) => `${name}: read ${read}; the text after '${ch}' is not part of a number here`,
            readNone: (name, text) => `${name}: read 0; '${text}' holds no number at its front`,
            endQuestion: "End the program? The fields and the loaded grid will be lost.",
            endYes: "End", endNo: "Cancel",
            keep: "Keep this grid in this browser for next time",
            kept: (name) => `The grid ${name} is kept in this browser.`,
            useKept: (name) => `Load the kept grid: ${name}`, forget: "Forget it",
            forgotten: "The kept grid is removed from this browser.",
            cannotKeep: "This browser does not let the page keep the grid; choose the file again next time.",
        },
    };
    function Words() { return PageTexts[language]; }

    // The field's name in the page's language.
    function FieldLabel(name) {
        const k = NodeLabels.findIndex((_, n) => name === `Text1(${n})` || name === `Text1(${n + 4})`);
        if (k >= 0) {
            const d = Number(name.slice(6, -1)) < 4 ? "Δe" : "Δn";
            return Words().node(d, $(NodeLabels[k]).textContent.trim());
        }
        const names = FieldNames[name];
        return language === "el" && names[1] ? names[1] : names[0];
    }

    // The polite live region: a conversion's result, a loaded grid, the points panel's state. The same text
    // twice in a row is still announced: it alternates a trailing no-break space.
    function Announce(text) {
        const region = $("Announce");
        region.textContent = region.textContent === text ? text + "\u00a0" : text;
    }

    function Place(element, px) {
        element.style.left = px[0] + "px";
        element.style.top = px[1] + "px";
        element.style.width = px[2] + "px";
        element.style.height = px[3] + "px";
    }

    // ---- The main window ---------------------------------------------------------------------------------

    function BuildWindow() {
        document.title = data.caption;
        $("Form1Title").textContent = data.caption;
        const form1 = $("Form1");
        form1.style.width = data.form1.width + "px";
        form1.style.height = data.form1.height + "px";
        let frame = null;
        for (const c of data.controls) {
            let element;
            switch (c.kind) {
            case "frame": {
                element = document.createElement("div");
                const line = document.createElement("div");
                line.className = "frame-line";
                const caption = document.createElement("span");
                caption.className = "frame-caption";
                caption.textContent = c.caption;
                element.append(line, caption);
                form1.append(element);
                frame = element;
                break;
            }
            case "label":
                element = document.createElement("div");
                element.className = "label" + (c.border ? " border" : "");
                element.textContent = c.caption;
                break;
            case "field":
                element = document.createElement("input");
                element.type = "text";
                element.className = "field";
                element.autocomplete = "off";
                element.spellcheck = false;
                element.maxLength = 32767; // as a desktop text field
                // The nine light-green fields of the layout table are where a point is typed in.
                if (c.rgb && c.rgb.join() === EntryRgb) {
                    element.inputMode = "decimal";
                    element.classList.add("entry");
                    element.setAttribute("aria-describedby", "EntryWord");
                }
                break;
            case "button":
                element = document.createElement("button");
                element.type = "button"; // never a default button: Enter presses nothing
                // Nor does Enter press the focused button, as on the desktop; Space does.
                element.addEventListener("keydown", (e) => {
                    if (e.key === "Enter") e.preventDefault();
                });
                element.className = "button" + (c.name === "Command2" ? " wrap" : "");
                element.textContent = c.caption;
                break;
            case "picture":
                element = document.createElement("canvas");
                element.width = c.px[2];
                element.height = c.px[3];
                element.setAttribute("role", "img");
                break;
            }
            element.id = c.name;
            element.classList.add("control");
            element.tabIndex = -1;
            Place(element, c.px);
            Stack(element);
            if (c.rgb) {
                element.style.backgroundColor = Rgb(c.rgb);
            }
            if (c.kind !== "frame") frame.append(element);
        }
        data.tabOrder.forEach((name, i) => { $(name).tabIndex = i + 1; });
        // On the narrowest screens each field has a line of its own, after its name (page.css).
        for (const name of Slots) {
            const field = $(name);
            const label = document.createElement("label");
            label.className = "stack-name";
            label.htmlFor = name;
            label.textContent = FieldLabel(name);
            label.lang = language;
            label.style.order = String(Number(field.style.order) - 1);
            field.before(label);
        }
        // The captions are Greek, the conversion buttons' words English; names and notes in the page's.
        $("Form1Window").lang = "el";
        for (const name of ConversionButtonNames) $(name).lang = "en";
        for (const name of Slots) {
            $(name).setAttribute("aria-label", FieldLabel(name));
            $(name).lang = language;
        }
        $("Picture1").lang = language;
        $("EntryWord").textContent = Words().entry;
        $("Legend").textContent = Words().legend;
        $("CopyResults").textContent = Words().copy;
        ClearSketch();
        DescribeSketch();
        $("Form1Window").hidden = false;
        $("Legend").hidden = false;
        $("CopyLine").hidden = false;
        $("DemoLine").hidden = false;
        $("StepsLine").hidden = false;
    }

    // Below 700 pixels of width the window's rows stack (page.css): each control's place in that order, and
    // how many share its line. Each worksheet row is its caption, its fields and its button; then the cell,
    // the nodes, the grid's information and its file line, and the other buttons.
    const ConversionButtonNames = ["Command4", "Command6", "Command7"];
    const StackedRows = [
        ["Label8"], ["Label7(2)", "Label7(3)", "Label7(4)"],
        ["Label7(6)"], ["Text2(0)", "Text2(1)", "Text2(4)"], ["Command6"],
        ["Label7(7)"], ["Text2(5)", "Text2(6)", "Text2(7)"], ["Command4"],
        ["Label7(1)"], ["Text2(2)", "Text2(3)"],
        ["Label7(0)"], ["Text4(0)", "Text4(1)"],
        ["Label7(8)"], ["Text4(5)", "Text4(6)", "Text4(7)"],
        ["Label7(5)"], ["Text4(2)", "Text4(3)", "Text4(4)"], ["Command7"],
        ["Command8"],
        ["Label6"], ["Label3(2)", "Label3(3)"], ["Picture1"], ["Label3(0)", "Label3(1)"],
        ["Label9(0)"], ["Text3(0)", "Text3(1)"],
        ["Label5(0)", "Label5(1)"],
        ["Label2(0)", "Text1(0)", "Text1(4)"], ["Label2(1)", "Text1(1)", "Text1(5)"],
        ["Label2(2)", "Text1(2)", "Text1(6)"], ["Label2(3)", "Text1(3)", "Text1(7)"],
        ["Label12(0)", "Label13(0)"], ["Label12(1)", "Label13(1)"], ["Label12(2)", "Label13(2)"],
        ["Label4(0)"], ["Label1"],
        ["Command1", "Command3"], ["Command2"], ["Command5"],
    ];
    const StackedPlace = new Map();
    StackedRows.forEach((row, r) => row.forEach((name, k) => StackedPlace.set(name, [r * 10 + 2 * k + 1, row.length])));

    function Stack(element) {
        const place = StackedPlace.get(element.id);
        if (!place) return;
        element.style.order = String(place[0]);
        element.dataset.span = String(place[1]);
    }

    // The sketch's text alternative: the cell and where the point lies in it, from the fields that the
    // conversion has filled beside it.
    let pointDrawn = false;
    function DescribeSketch() {
        const canvas = $("Picture1");
        const text = (name) => $(name).value.trim();
        if (!pointDrawn || !text("Text3(0)")) {
            canvas.setAttribute("aria-label", Words().noPoint);
            return;
        }
        const number = (t) => Number(t.replace(body.dataset.separator, "."));
        const [u, v] = [text("Text2(2)"), text("Text2(3)")];
        const spacing = Number($("Label13(1)").textContent);
        let where = "";
        if (spacing > 0 && Number.isFinite(number(u)) && Number.isFinite(number(v))) {
            const quarter = (number(v) < spacing / 2 ? "s" : "n") + (number(u) < spacing / 2 ? "w" : "e");
            where = Words().inQuarter(Words().quarter[quarter]);
        }
        canvas.setAttribute("aria-label", Words().point(text("Text3(0)"), text("Text3(1)"), u, v, where));
    }

    function Wire() {
        const commands = {
            Command1: () => LoadGrid(null),
            Command2: () => Run(2),
            Command3: () => ShowHelp(),
            Command4: () => Run(4),
            Command5: () => AskEnd(),
            Command6: () => Run(6),
            Command7: () => Run(7),
            Command8: () => Run(8),
        };
        for (const [name, command] of Object.entries(commands)) {
            $(name).addEventListener("click", () => {
                if (!busy && !ended) command();
            });
        }
        $("MakeDemoGrid").addEventListener("click", () => {
            if (!busy && !ended) LoadGrid("demo");
        });
        $("Steps").addEventListener("click", () => {
            if (!busy && !ended) ShowSteps();
        });
        const input = $("CommonDialog1");
        input.addEventListener("change", () => {
            const file = input.files && input.files[0];
            input.value = "";
            if (file) ReadChosen(file); else Cancelled();
        });
        input.addEventListener("cancel", () => Cancelled());
        $("MessageBox.OK").addEventListener("click", () => $("MessageBox").close());
        $("EndBox.Yes").addEventListener("click", () => $("EndBox").close("yes"));
        $("EndBox.No").addEventListener("click", () => $("EndBox").close("no"));
        for (const name of Slots) {
            const field = $(name);
            field.addEventListener("paste", (e) => PasteLine(e, field));
        }
        $("CopyResults").addEventListener("click", () => CopyResults());
        window.addEventListener("beforeunload", (e) => {
            if (!ended && HoldsWork(true)) {
                e.preventDefault();
                e.returnValue = "";
            }
        });
    }

    // The fields' texts or a loaded grid; with results, only a grid together with a filled result field.
    function HoldsWork(results) {
        const filled = Slots.some((name) => $(name).value !== "" && (!results || !$(name).classList.contains("entry")));
        return results ? api.gridLoaded() && filled : api.gridLoaded() || filled;
    }

    // "Τέλος" clears the work: the page asks first, when there is work to lose.
    async function AskEnd() {
        if (HoldsWork(false) && !(await Ask(Words().endQuestion, Words().endYes, Words().endNo))) {
            body.dataset.finished = String(++finished);
            return;
        }
        await Run(5);
    }

    // A modal question with two answers; resolves true for yes.
    function Ask(question, yes, no) {
        const box = $("EndBox");
        $("EndText").textContent = question;
        $("EndBox.Yes").textContent = yes;
        $("EndBox.No").textContent = no;
        box.lang = language;
        busy = true;
        body.dataset.busy = "1";
        return new Promise((resolve) => {
            box.addEventListener("close", () => {
                busy = false;
                body.dataset.busy = "0";
                resolve(box.returnValue === "yes");
            }, { once: true });
            box.returnValue = "no";
            box.showModal();
            $("EndBox.No").focus();
        });
    }

    // A whole line of a point pasted into an entry row's first field fills the row's three fields, by the
    // window's own rule (window/PastedLine.h in the engine); any other paste is the browser's.
    function PasteLine(e, field) {
        const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
        if (!text || busy || ended) return;
        const row = JSON.parse(api.pasteLine(Slots.indexOf(field.id), text));
        if (!row) return;
        e.preventDefault();
        row.slots.forEach((slot, k) => { $(Slots[slot]).value = row.texts[k]; });
        body.dataset.pasted = String(Number(body.dataset.pasted || 0) + 1);
        Announce(Words().pasted(row.slots.map((slot) => FieldLabel(Slots[slot])).join(", ")));
    }

    // "name<TAB>value" for every field, one line each, in the order of the layout table.
    async function CopyResults() {
        const lines = data.controls.filter((c) => c.kind === "field")
            .map((c) => `${FieldLabel(c.name)}\t${$(c.name).value}`);
        const text = lines.join("\n") + "\n";
        let done = false;
        try {
            await navigator.clipboard.writeText(text);
            done = true;
        } catch (e) {
            // A page opened from a file may not reach the clipboard's API; the older copy command may.
            const area = document.createElement("textarea");
            area.value = text;
            area.className = "offscreen";
            document.body.append(area);
            area.select();
            done = document.execCommand("copy");
            area.remove();
        }
        body.dataset.copied = done ? text : "";
        Announce(done ? Words().copied(lines.length) : Words().copyFailed);
    }

    // When a field's text is read only in part, the note beside the window says which field and what the
    // window read, by the window's own reading rule: blanks ignored, a sign, digits with one "." or the
    // page's separator, an exponent E or D with digits (core/NumberText.h).
    function ReadingOf(text, separator) {
        let pos = 0;
        let read = "";
        const blank = (c) => c === " " || c === "\t" || c === "\n";
        const skip = () => { while (pos < text.length && blank(text[pos])) ++pos; };
        const digit = (c) => c >= "0" && c <= "9";
        skip();
        if (text[pos] === "+" || text[pos] === "-") read += text[pos++];
        let digits = false;
        let point = false;
        for (;;) {
            skip();
            if (pos >= text.length) break;
            if (digit(text[pos])) { digits = true; read += text[pos++]; }
            else if (!point && text[pos] === ".") { point = true; read += text[pos++]; }
            else if (!point && separator !== "." && separator && text.startsWith(separator, pos)) {
                point = true;
                read += separator;
                pos += separator.length;
            } else break;
        }
        if (digits && pos < text.length && "EeDd".includes(text[pos])) {
            const before = pos;
            let exponent = text[pos++];
            skip();
            if (text[pos] === "+" || text[pos] === "-") exponent += text[pos++];
            let any = false;
            for (;;) {
                skip();
                if (pos < text.length && digit(text[pos])) { any = true; exponent += text[pos++]; } else break;
            }
            if (any) read += exponent; else pos = before;
        }
        skip();
        return { whole: pos === text.length && (digits || text.trim() === ""), digits, read, stop: text[pos] };
    }

    const ConversionInputs = {
        4: ["Text2(5)", "Text2(6)", "Text2(7)"], 6: ["Text2(0)", "Text2(1)", "Text2(4)"],
        7: ["Text4(2)", "Text4(3)", "Text4(4)"],
    };

    function ShowReadingNote(button) {
        const note = $("readingNote");
        const lines = [];
        for (const name of ConversionInputs[button] || []) {
            const text = $(name).value;
            const r = ReadingOf(text, body.dataset.separator);
            if (r.whole) continue;
            lines.push(r.digits ? Words().readPart(FieldLabel(name), r.read, r.stop) : Words().readNone(FieldLabel(name), text));
        }
        note.textContent = lines.join("\n");
        note.lang = language;
        note.hidden = lines.length === 0;
    }

    // What a conversion gave, for the live region: the two entry rows that were not typed.
    function AnnounceConversion(button) {
        const typed = ConversionInputs[button];
        const rows = Object.values(ConversionInputs).filter((row) => row !== typed);
        Announce(Words().converted(rows.map((row) => row.map((name) => `${FieldLabel(name)} ${$(name).value}`)
            .join(", ")).join("; ")));
    }

    // ---- Commands ------------------------------------------------------------------------------------------

    // Copies the 26 fields into the engine, runs the command and applies its effects.
    async function Run(button) {
        busy = true;
        body.dataset.busy = "1";
        try {
            Slots.forEach((name, slot) => api.setField(slot, $(name).value));
            const hadGrid = api.gridLoaded();
            const messages = shown;
            const effects = JSON.parse(api.command(button));
            await Apply(effects);
            if (!ended) {
                AfterCommand(button, hadGrid, messages === shown);
                StepsFollow(button);
            }
        } finally {
            Finish();
        }
    }

    // What the page adds to a command: the reading note, the sketch's text, the announcement, the offer to
    // keep a grid just loaded.
    function AfterCommand(button, hadGrid, quiet) {
        if (ConversionInputs[button] && hadGrid) ShowReadingNote(button);
        if (button === 8) $("readingNote").hidden = true;
        DescribeSketch();
        if (ConversionInputs[button] && hadGrid && quiet) AnnounceConversion(button);
        if (button === 1 && !hadGrid && api.gridLoaded()) {
            Announce(Words().loaded(api.gridName(), $("Label13(0)").textContent));
            OfferToKeep();
        }
    }

    function Finish() {
        busy = false;
        body.dataset.busy = "0";
        body.dataset.finished = String(++finished);
    }

    async function Apply(effects) {
        for (const e of effects) {
            switch (e.do) {
            case "field": {
                const field = $(e.name);
                field.value = e.text;
                // The start of the text in view and the caret there, as the desktop does; a field without
                // the focus only scrolls, so that no browser moves the focus to it.
                if (document.activeElement === field) field.setSelectionRange(0, 0);
                else field.scrollLeft = 0;
                break;
            }
            case "label": $(e.name).textContent = e.text; break;
            case "clear": ClearSketch(); pointDrawn = false; break;
            case "circle": DrawCircle(e.x, e.y, e.r, e.rgb); break;
            case "point": SetPoint(e.x, e.y, e.rgb); pointDrawn = true; break;
            case "message": await ShowMessage(e.text); break;
            case "end": EndProgram(); return;
            }
        }
    }

    // Command1: the engine refuses a second grid itself; otherwise the file dialog comes first, and its
    // answer goes to the engine's LoadGrid. source "demo" answers with the demo grid made in the engine.
    function LoadGrid(source) {
        if (api.gridLoaded()) {
            Run(1);
            return;
        }
        if (source === "demo") {
            api.offerDemoGrid();
            Run(1);
            return;
        }
        // Not busy while the dialog is up: a browser that reports no cancel must not leave the page stuck.
        $("CommonDialog1").click();
    }

    // A cancelled dialog changes nothing.
    function Cancelled() {
        body.dataset.finished = String(++finished);
    }

    async function ReadChosen(file) {
        busy = true;
        body.dataset.busy = "1";
        let bytes = null;
        let error = "";
        if (file.size > MaxGridBytes) {
            error = TooLargeReason;
        } else {
            try {
                bytes = new Uint8Array(await file.arrayBuffer());
            } catch (e) {
                error = (e && e.message) || "Input/output error";
            }
        }
        if (ended) return;
        OfferFile(file.name, bytes, error);
        await Run(1);
    }

    function OfferFile(name, bytes, error) {
        const size = bytes ? bytes.length : 0;
        const pointer = engine._malloc(Math.max(size, 1));
        try {
            if (size > 0) engine.HEAPU8.set(bytes, pointer);
            api.offerFile(name, pointer, size, error);
        } finally {
            engine._free(pointer);
        }
    }

    // The grid the window has loaded, copied out of the engine (for the points file and the kept grid).
    function GridBytes() {
        const size = api.gridCopy(0, 0);
        const pointer = engine._malloc(Math.max(size, 1));
        try {
            api.gridCopy(pointer, size);
            return engine.HEAPU8.slice(pointer, pointer + size).buffer;
        } finally {
            engine._free(pointer);
        }
    }

    // ---- The kept grid -------------------------------------------------------------------------------------

    // A loaded grid may be kept in the browser's own storage (IndexedDB), where the browser allows it for
    // this page, and loaded from there on a later visit as if chosen in the file dialog. The page says so
    // when the browser refuses. body.dataset.kept: "none", "found", "kept", "forgotten" or "unavailable".
    const KeptDatabase = "htrs-egsa-page";
    let keptName = null; // the grid loaded from the browser's storage

    function OpenKept() {
        return new Promise((resolve, reject) => {
            let request;
            try {
                request = indexedDB.open(KeptDatabase, 1);
            } catch (e) {
                reject(e);
                return;
            }
            request.onupgradeneeded = () => request.result.createObjectStore("grids");
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
            request.onblocked = () => reject(new Error("blocked"));
        });
    }

    // Runs one request on the store and gives its result once the transaction is complete.
    async function Kept(mode, request) {
        const db = await OpenKept();
        try {
            return await new Promise((resolve, reject) => {
                const transaction = db.transaction("grids", mode);
                const r = request(transaction.objectStore("grids"));
                transaction.oncomplete = () => resolve(r.result);
                transaction.onerror = () => reject(transaction.error);
                transaction.onabort = () => reject(transaction.error);
            });
        } finally {
            db.close();
        }
    }

    function KeptState(state, text) {
        $("KeepNote").textContent = text;
        $("KeepNote").lang = language;
        $("KeepLine").hidden = false;
        body.dataset.kept = state;
    }

    async function LookForKept() {
        let grid = null;
        try {
            grid = await Kept("readonly", (store) => store.get("grid"));
        } catch (e) {
            body.dataset.kept = "unavailable"; // said when a grid is loaded and could be kept
            return;
        }
        if (!grid || ended) {
            body.dataset.kept = "none";
            return;
        }
        const use = $("UseKept");
        use.textContent = Words().useKept(grid.name);
        use.hidden = false;
        $("ForgetKept").textContent = Words().forget;
        $("ForgetKept").hidden = false;
        use.onclick = () => {
            if (busy || ended) return;
            keptName = grid.name;
            if (!api.gridLoaded()) OfferFile(grid.name, new Uint8Array(grid.bytes), "");
            Run(1);
        };
        $("ForgetKept").onclick = async () => {
            try {
                await Kept("readwrite", (store) => store.delete("grid"));
                use.hidden = true;
                $("ForgetKept").hidden = true;
                KeptState("forgotten", Words().forgotten);
            } catch (e) {
                KeptState("unavailable", Words().cannotKeep);
            }
        };
        KeptState("found", "");
    }

    function OfferToKeep() {
        $("UseKept").hidden = true;
        $("ForgetKept").hidden = true;
        if (keptName !== null && keptName === api.gridName()) {
            KeptState("kept", Words().kept(keptName));
            return;
        }
        const keep = $("KeepGrid");
        keep.textContent = Words().keep;
        keep.hidden = false;
        KeptState(body.dataset.kept === "unavailable" ? "unavailable" : "offered",
            body.dataset.kept === "unavailable" ? Words().cannotKeep : "");
        if (body.dataset.kept === "unavailable") keep.hidden = true;
        keep.onclick = async () => {
            const name = api.gridName();
            try {
                await Kept("readwrite", (store) => store.put({ name, bytes: GridBytes() }, "grid"));
                keep.hidden = true;
                KeptState("kept", Words().kept(name));
            } catch (e) {
                keep.hidden = true;
                KeptState("unavailable", Words().cannotKeep);
            }
        };
    }

    // ---- The cell sketch ---------------------------------------------------------------------------------

    function Sketch() { return $("Picture1").getContext("2d"); }

    function ClearSketch() {
        const canvas = $("Picture1");
        const g = Sketch();
        g.fillStyle = Rgb([255, 255, 0]);
        g.fillRect(0, 0, canvas.width, canvas.height);
    }

    function Pixel(g, x, y, rgb) {
        g.fillStyle = Rgb(rgb);
        g.fillRect(x, y, 1, 1);
    }

    // A one-pixel outline, not smoothed, centred on the pixel that SetPoint marks; coordinates in twips.
    function DrawCircle(x, y, r, rgb) {
        if (x === null || y === null || r === null || r < 0) return;
        const tpp = data.twipsPerPixel;
        const cx = Math.floor(x / tpp) + 0.5;
        const cy = Math.floor(y / tpp) + 0.5;
        const radius = r / tpp;
        const g = Sketch();
        const canvas = $("Picture1");
        if (cx + radius < 0 || cy + radius < 0 || cx - radius > canvas.width || cy - radius > canvas.height) return;
        const steps = Math.max(16, Math.ceil(radius * 8));
        const seen = new Set();
        for (let k = 0; k < steps; ++k) {
            const t = (2 * Math.PI * k) / steps;
            const px = Math.floor(cx + radius * Math.cos(t));
            const py = Math.floor(cy + radius * Math.sin(t));
            const key = px * 100000 + py;
            if (!seen.has(key)) {
                seen.add(key);
                Pixel(g, px, py, rgb);
            }
        }
    }

    function SetPoint(x, y, rgb) {
        if (x === null || y === null) return;
        const canvas = $("Picture1");
        const px = Math.floor(x / data.twipsPerPixel);
        const py = Math.floor(y / data.twipsPerPixel);
        if (px >= 0 && px < canvas.width && py >= 0 && py < canvas.height) Pixel(Sketch(), px, py, rgb);
    }

    // ---- The message box -----------------------------------------------------------------------------------

    // Modal: resolves when OK is pressed (or Escape, which on a box with one button means OK).
    function ShowMessage(text) {
        const box = $("MessageBox");
        $("MessageBoxTitle").textContent = data.title;
        $("MessageText").textContent = text;
        body.dataset.message = "1";
        body.dataset.shown = String(++shown);
        return new Promise((resolve) => {
            box.addEventListener("close", () => {
                body.dataset.message = "0";
                resolve();
            }, { once: true });
            box.showModal();
            $("MessageBox.OK").focus();
        });
    }

    // ---- The end ---------------------------------------------------------------------------------------

    // "Τέλος": the engine has closed the grid; the page drops the session and every text, and says so. A
    // page cannot close a tab that it did not open.
    function EndProgram() {
        ended = true;
        api.stop();
        EndHelp();
        EndSteps();
        $("Form1Window").remove();
        for (const id of ["readingNote", "Legend", "CopyLine", "KeepLine"]) $(id).remove();
        $("DemoLine").remove();
        $("StepsLine").remove();
        EndPoints();
        $("Ended").hidden = false;
        body.dataset.state = "ended";
    }

    // ---- Start-up --------------------------------------------------------------------------------------

    async function Start() {
        engine = await HteEngine();
        body.dataset.engineMs = performance.now().toFixed(1); // the wasm compiled and instantiated
        api = {
            pageData: engine.cwrap("hte_page_data", "string", []),
            start: engine.cwrap("hte_start", null, ["string"]),
            stop: engine.cwrap("hte_stop", null, []),
            setField: engine.cwrap("hte_set_field", null, ["number", "string"]),
            gridLoaded: engine.cwrap("hte_grid_loaded", "number", []),
            offerFile: engine.cwrap("hte_offer_file", null, ["string", "number", "number", "string"]),
            offerDemoGrid: engine.cwrap("hte_offer_demo_grid", null, []),
            command: engine.cwrap("hte_command", "string", ["number"]),
            explain: engine.cwrap("hte_explain", "string", ["string", "string"]),
            gridName: engine.cwrap("hte_grid_name", "string", []),
            gridCopy: engine.cwrap("hte_grid_copy", "number", ["number", "number"]),
            noGridMessage: engine.cwrap("hte_no_grid_message", "string", []),
            pasteLine: engine.cwrap("hte_paste_line", "string", ["number", "string"]),
        };
        data = JSON.parse(api.pageData());
        language = (navigator.language || "").toLowerCase().split("-")[0] === "el" ? "el" : "en";
        body.dataset.language = language;
        document.documentElement.lang = language;
        const separator = DecimalSeparator();
        body.dataset.separator = separator;
        BuildWindow();
        Wire();
        api.start(separator);
        BuildPoints();
        LookForKept();
        body.dataset.finished = "0";
        $("Text2(0)").focus();
        body.dataset.readyMs = performance.now().toFixed(1); // since the navigation began
        body.dataset.state = "ready";
    }

    // Called once all four parts are read: the other parts' declarations are in place before any of this
    // part's code reaches them.
    function StartPage() {
        Start().catch((e) => {
            const failed = $("Failed");
            failed.textContent = "Η σελίδα δεν μπόρεσε να ξεκινήσει: " + ((e && e.message) || e);
            failed.hidden = false;
            body.dataset.state = "failed";
        });
    }
