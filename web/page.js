// The window of the browser edition. The engine (HteEngine, the desktop's C++ compiled to WebAssembly) runs
// every command; this script builds the controls from the engine's layout table, copies what the user typed
// into the engine before a command and applies the command's effects afterwards, in their order, waiting at
// each message box for its OK.
"use strict";

(() => {
    const $ = (id) => document.getElementById(id);
    const body = document.body;
    const Slots = []; // field names by slot: Text1(0..7), Text2(0..7), Text3(0..1), Text4(0..7)
    for (const [group, count] of [["Text1", 8], ["Text2", 8], ["Text3", 2], ["Text4", 8]]) {
        for (let i = 0; i < count; ++i) Slots.push(`${group}(${i})`);
    }
    const DefaultBackground = "rgb(239, 239, 239)";
    // The largest grid file the page reads into its memory: a grid of Greece is under a megabyte, and a file
    // above the limit is refused before it is read, in the window's language (the README says so too).
    const MaxGridBytes = 64 * 1024 * 1024;
    const TooLargeReason = "πάνω από 64 MiB, το όριο της σελίδας για ένα αρχείο κανάβου";
    // Where the package installs the formulas; the worked steps name their sections there, as the desktop's
    // htrs-egsa-explain does on an installed system.
    const DocDir = "/usr/share/doc/htrs-egsa";
    const ConversionButtons = [4, 6, 7];

    let engine = null;
    let data = null;
    let api = null;
    let busy = false;  // a command is running or waiting for a file
    let ended = false;
    let finished = 0;  // commands completed, for anyone who waits on the page's state
    let shown = 0;     // message boxes shown
    let stepsShown = 0; // contents put into the steps panel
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
                break;
            }
            element.id = c.name;
            element.classList.add("control");
            element.tabIndex = -1;
            Place(element, c.px);
            if (c.rgb) {
                element.style.backgroundColor = Rgb(c.rgb);
            }
            if (c.kind !== "frame") frame.append(element);
        }
        data.tabOrder.forEach((name, i) => { $(name).tabIndex = i + 1; });
        ClearSketch();
        $("Form1Window").hidden = false;
        $("DemoLine").hidden = false;
        $("StepsLine").hidden = false;
    }

    function Wire() {
        const commands = {
            Command1: () => LoadGrid(null),
            Command2: () => Run(2),
            Command3: () => ShowHelp(),
            Command4: () => Run(4),
            Command5: () => Run(5),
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
    }

    // ---- Commands ------------------------------------------------------------------------------------------

    // Copies the 26 fields into the engine, runs the command and applies its effects.
    async function Run(button) {
        busy = true;
        body.dataset.busy = "1";
        try {
            Slots.forEach((name, slot) => api.setField(slot, $(name).value));
            const effects = JSON.parse(api.command(button));
            await Apply(effects);
            // An open steps panel follows the conversions: it never shows a point other than the last one.
            if (steps && !ended && ConversionButtons.includes(button)) FillSteps();
        } finally {
            Finish();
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
            case "clear": ClearSketch(); break;
            case "circle": DrawCircle(e.x, e.y, e.r, e.rgb); break;
            case "point": SetPoint(e.x, e.y, e.rgb); break;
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

    // ---- The help window -----------------------------------------------------------------------------------

    let help = null; // the panel while it exists; hidden, it keeps its text
    let panelZ = 10; // the help and steps panels: the one opened last is on top

    function ShowHelp() {
        if (!help) help = CreateHelp();
        help.hidden = false;
        help.style.zIndex = String(++panelZ);
        const lines = help.querySelector(".lines");
        lines.append(data.help.lines.join("\n") + "\n");
        body.dataset.finished = String(++finished);
    }

    function CreateHelp() {
        const panel = document.createElement("div");
        panel.id = "Form2Window";
        panel.className = "window";
        const { bar, close } = TitleBar(data.help.caption, "Form2.Close", "Κλείσιμο");
        const client = document.createElement("div");
        client.id = "Form2";
        client.className = "client";
        client.style.width = data.form2.width + "px";
        client.style.height = data.form2.height + "px";
        const lines = document.createElement("pre");
        lines.className = "lines";
        const back = document.createElement("button");
        back.type = "button";
        back.id = "Form2.Command1";
        back.className = "control button";
        back.textContent = data.help.returnCaption;
        Place(back, data.help.returnPx);
        client.append(lines, back);
        panel.append(bar, client);
        PlaceBeside(panel);

        back.addEventListener("click", () => { panel.hidden = true; });
        close.addEventListener("click", () => { // closing discards it with its text
            panel.remove();
            if (help === panel) help = null;
        });
        Movable(panel, bar);
        return panel;
    }

    // Beside the main window where the page is wide enough, else over it, a little down and right.
    function PlaceBeside(panel) {
        document.body.append(panel);
        const origin = $("Form1Window").getBoundingClientRect();
        const beside = origin.right + 12 + panel.offsetWidth <= document.documentElement.clientWidth;
        panel.style.left = Math.round(window.scrollX + (beside ? origin.right + 12 : origin.left + 60)) + "px";
        panel.style.top = Math.round(window.scrollY + origin.top + (beside ? 0 : 40)) + "px";
    }

    // A panel's title bar: its caption and a close control (×).
    function TitleBar(text, closeId, closeTitle) {
        const bar = document.createElement("div");
        bar.className = "titlebar";
        const caption = document.createElement("span");
        caption.textContent = text;
        const close = document.createElement("button");
        close.type = "button";
        close.className = "close";
        close.id = closeId;
        close.title = closeTitle;
        close.textContent = "×";
        bar.append(caption, close);
        return { bar, close };
    }

    function Movable(panel, handle) {
        let start = null;
        handle.addEventListener("pointerdown", (e) => {
            if (e.button !== 0 || e.target.closest("button")) return;
            start = { x: e.clientX, y: e.clientY, left: panel.offsetLeft, top: panel.offsetTop };
            handle.setPointerCapture(e.pointerId);
            e.preventDefault();
        });
        handle.addEventListener("pointermove", (e) => {
            if (!start) return;
            panel.style.left = Math.max(0, start.left + e.clientX - start.x) + "px";
            panel.style.top = Math.max(0, start.top + e.clientY - start.y) + "px";
        });
        const stop = () => { start = null; };
        handle.addEventListener("pointerup", stop);
        handle.addEventListener("pointercancel", stop);
    }

    // ---- The worked steps ------------------------------------------------------------------------------

    // The steps of the last conversion, written by the engine's copy of htrs-egsa-explain as one HTML page,
    // shown in a frame that runs no script (sandboxed without allow-scripts; the page's own policy holds in
    // it too). The texts a user typed are escaped by the library; the frame keeps even a fault there inert.
    let steps = null; // the panel while it is open

    const StepsNotes = {
        none: "Δεν έχει μετατραπεί ακόμη κανένα σημείο· τα βήματα της επόμενης μετατροπής θα εμφανιστούν εδώ.\n" +
            "No point has been converted yet; the steps of the next conversion will show here.",
        nogrid: "Η τελευταία μετατροπή δεν έγινε, γιατί δεν είχε φορτωθεί κάναβος: φορτώστε έναν κάναβο και " +
            "μετατρέψτε ξανά το σημείο.\n" +
            "The last conversion did not run, because no grid was loaded: load a grid and convert the point again.",
        failed: "Τα βήματα δεν γράφτηκαν, γιατί δεν συμφωνούν με την εντολή. / " +
            "The steps were not written, because they disagree with the command: ",
    };

    function ShowSteps() {
        if (!steps) steps = CreateSteps();
        steps.style.zIndex = String(++panelZ);
        FillSteps();
    }

    function CreateSteps() {
        const panel = document.createElement("div");
        panel.id = "StepsWindow";
        panel.className = "window";
        const { bar, close } = TitleBar("Βήματα / Steps", "StepsWindow.Close", "Κλείσιμο / Close");
        const client = document.createElement("div");
        client.id = "StepsClient";
        const note = document.createElement("p");
        note.id = "StepsNote";
        note.hidden = true;
        const frame = document.createElement("iframe");
        frame.id = "StepsFrame";
        frame.title = "Βήματα / Steps";
        // Same origin, so that this script can keep the frame's links from navigating; no scripts in it.
        frame.setAttribute("sandbox", "allow-same-origin");
        frame.hidden = true;
        frame.addEventListener("load", () => {
            const doc = frame.contentDocument;
            if (frame.hidden || !doc || doc.URL !== "about:srcdoc") return;
            KeepLinksInert(doc);
            body.dataset.stepsShown = String(++stepsShown);
        });
        client.append(note, frame);
        panel.append(bar, client);
        PlaceBeside(panel);
        close.addEventListener("click", () => {
            panel.remove();
            if (steps === panel) steps = null;
        });
        panel.addEventListener("pointerdown", () => { panel.style.zIndex = String(++panelZ); });
        Movable(panel, bar);
        return panel;
    }

    // The section links point into the installed documentation, which a page opened from disk or from a
    // server cannot count on reaching, and a frame of this page may load nothing (its policy forbids it: the
    // frame would show an error instead of the steps). They stay in the text, read as plain text, and a click
    // on one leaves the steps where they are. The page's margins narrow to the panel's.
    function KeepLinksInert(doc) {
        const style = doc.createElement("style");
        style.textContent =
            "body { margin: 0.8em 1em; } a[href] { color: inherit; text-decoration: none; cursor: text; }";
        doc.head.append(style);
        for (const a of doc.querySelectorAll("a[href]")) a.tabIndex = -1;
        const stay = (e) => {
            if (typeof e.target.closest === "function" && e.target.closest("a[href]")) e.preventDefault();
        };
        doc.addEventListener("click", stay);
        doc.addEventListener("auxclick", stay);
    }

    function FillSteps() {
        const note = $("StepsNote");
        const frame = $("StepsFrame");
        const result = JSON.parse(api.explain(language, DocDir));
        if (result.state === "done") {
            // The Greek steps write the Greek window's decimal comma, the English ones the point.
            const separator = body.dataset.separator;
            const written = language === "el" ? "," : ".";
            note.hidden = separator === written;
            note.textContent = note.hidden ? "" :
                `Τα βήματα γράφουν τους αριθμούς με «${written}» ως υποδιαστολή· το παράθυρο με «${separator}».\n` +
                `The steps write numbers with "${written}" as the decimal mark; the window with "${separator}".`;
            frame.hidden = false;
            frame.parentElement.classList.remove("note-only");
            frame.srcdoc = result.html; // shown once the frame has loaded it
            return;
        }
        note.textContent = result.state === "failed" ? StepsNotes.failed + result.error : StepsNotes[result.state];
        note.hidden = false;
        frame.hidden = true;
        frame.parentElement.classList.add("note-only");
        frame.removeAttribute("srcdoc");
        body.dataset.stepsShown = String(++stepsShown);
    }

    // ---- The points file ----------------------------------------------------------------------------------

    // A whole file of points converted by the batch converter's own code, in a Web Worker made from the
    // engine and the worker script inlined in this page; the grid is the one the window has loaded. The
    // record of the run is the converter's standard error without the program's name; the rows are offered
    // for download only when the run has written them all. Cancel terminates the worker.
    const PointsTexts = {
        el: {
            file: "Αρχείο:", drop: "(ή αφήστε ένα αρχείο πάνω σε αυτό το πλαίσιο)", from: "Περιέχει:",
            xyz07: "xyz07 — HTRS07 X, Y, Z", tm07: "tm07 — TM07 E, N, H", tm87: "tm87 — TM87 E, N, H",
            geo07: "geo07 — HTRS07 πλάτος, μήκος, ύψος", geo87: "geo87 — ΕΓΣΑ-87 πλάτος, μήκος, ύψος",
            encoding: "Κωδικοποίηση:", columns: "Στήλες:",
            columnsNote: "(όπως το --columns· κενό για τον προεπιλεγμένο κανόνα)", output: "Έξοδος:",
            csv: "CSV (, και .)", spreadsheet: "Υπολογιστικό φύλλο (; και ,)",
            roundTrip: "Μετάβαση και επιστροφή (rt_mm)", geodetic: "Γεωγραφικές συντεταγμένες",
            convert: "Μετατροπή αρχείου", cancel: "Ακύρωση", noFile: "Επιλέξτε πρώτα ένα αρχείο σημείων.",
            running: "Μετατροπή…", done: "Έτοιμο.", notOffered: "Δεν προσφέρεται αρχείο.",
            cancelled: "Η μετατροπή ακυρώθηκε· δεν προσφέρεται αρχείο.", download: "Λήψη ",
            readFailed: "Το αρχείο δεν διαβάστηκε: ", failed: "Η μετατροπή απέτυχε: ",
            more: (n) => `… και άλλες ${n} αναφορές, που δεν εμφανίζονται εδώ\n`,
        },
        en: {
            file: "File:", drop: "(or drop a file onto this panel)", from: "Holds:",
            xyz07: "xyz07 — HTRS07 X, Y, Z", tm07: "tm07 — TM07 E, N, H", tm87: "tm87 — TM87 E, N, H",
            geo07: "geo07 — HTRS07 latitude, longitude, height",
            geo87: "geo87 — ΕΓΣΑ-87 latitude, longitude, height",
            encoding: "Encoding:", columns: "Columns:", columnsNote: "(as --columns; empty for the default rule)",
            output: "Output:", csv: "CSV (, and .)", spreadsheet: "Spreadsheet (; and ,)",
            roundTrip: "Round trip (rt_mm)", geodetic: "Latitude and longitude",
            convert: "Convert file", cancel: "Cancel", noFile: "Choose a points file first.",
            running: "Converting…", done: "Done.", notOffered: "No file is offered.",
            cancelled: "Cancelled; no file is offered.", download: "Download ",
            readFailed: "The file could not be read: ", failed: "The conversion failed: ",
            more: (n) => `… and ${n} more reports, not shown here\n`,
        },
    };
    let pointsWorker = null;
    let pointsWorkerUrl = null; // the worker's script, made once
    let pointsFile = null;      // the file chosen or dropped
    let pointsUrl = null;       // the download offered
    let pointsRunName = "";     // the name of the file being converted
    let pointsRuns = 0;         // runs ended (done, failed or cancelled), for anyone who waits on the page

    // A text in the page's language; a form without words of its own shows its name.
    function PointsText(key) { return PointsTexts[language][key] ?? key; }

    function BuildPoints() {
        // The input forms from the engine's table, each with its words in the page's language.
        for (const name of data.forms) {
            const option = document.createElement("option");
            option.value = name;
            option.dataset.text = name;
            option.selected = name === "tm07";
            $("pointsFrom").append(option);
        }
        for (const e of $("PointsPanel").querySelectorAll("[data-text]")) e.textContent = PointsText(e.dataset.text);
        $("PointsPanel").lang = language;
        $("pointsFile").addEventListener("change", () => {
            pointsFile = $("pointsFile").files[0] || null;
        });
        const panel = $("PointsPanel");
        panel.addEventListener("dragover", (e) => {
            e.preventDefault();
            panel.classList.add("dropping");
        });
        panel.addEventListener("dragleave", () => panel.classList.remove("dropping"));
        panel.addEventListener("drop", (e) => {
            e.preventDefault();
            panel.classList.remove("dropping");
            const files = e.dataTransfer && e.dataTransfer.files;
            if (!files || files.length === 0) return;
            pointsFile = files[0];
            $("pointsFile").files = files;
        });
        $("convertPoints").addEventListener("click", () => {
            if (!ended && !pointsWorkerBusy()) ConvertPoints();
        });
        $("cancelPoints").addEventListener("click", () => CancelPoints());
        body.dataset.points = "idle";
        body.dataset.pointsRuns = "0";
        $("PointsPanel").hidden = false;
    }

    function pointsWorkerBusy() { return body.dataset.points === "running"; }

    function PointsWorker() {
        if (pointsWorker) return pointsWorker;
        if (!pointsWorkerUrl) {
            const source = $("Engine").textContent + "\n" + $("PointsWorker").textContent;
            pointsWorkerUrl = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        }
        pointsWorker = new Worker(pointsWorkerUrl);
        pointsWorker.onmessage = (e) => PointsMessage(e.data);
        pointsWorker.onerror = (e) => {
            e.preventDefault();
            PointsMessage({ type: "failed", error: e.message || "worker error" });
        };
        return pointsWorker;
    }

    // The grid the window has loaded, copied out of the engine.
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

    function WithdrawDownload() {
        const link = $("pointsDownload");
        link.hidden = true;
        link.removeAttribute("href");
        link.textContent = "";
        if (pointsUrl) URL.revokeObjectURL(pointsUrl);
        pointsUrl = null;
    }

    function PointsState(state, text) {
        $("pointsState").textContent = text;
        $("convertPoints").disabled = state === "running";
        $("cancelPoints").disabled = state !== "running";
        body.dataset.points = state;
        if (state !== "running") body.dataset.pointsRuns = String(++pointsRuns);
    }

    async function ConvertPoints() {
        // The window's own gate: without a grid its message, modal as for a conversion button.
        if (!api.gridLoaded()) {
            if (!busy) {
                busy = true;
                try { await ShowMessage(api.noGridMessage()); } finally { busy = false; }
            }
            return;
        }
        WithdrawDownload();
        $("pointsSummary").textContent = "";
        if (!pointsFile) {
            PointsState("idle", PointsText("noFile"));
            return;
        }
        $("pointsProgress").value = 0;
        body.dataset.pointsDone = "0";
        PointsState("running", PointsText("running"));
        const grid = GridBytes();
        PointsWorker().postMessage({
            file: pointsFile, grid, gridName: api.gridName(), from: $("pointsFrom").value,
            encoding: $("pointsEncoding").value, columns: $("pointsColumns").value.trim(),
            output: $("pointsOutput").value, roundTrip: $("pointsRoundTrip").checked,
            geodetic: $("pointsGeodetic").checked,
        }, [grid]);
        pointsRunName = pointsFile.name;
    }

    // NAME-converted.csv for NAME.ext.
    function ConvertedName(name) {
        const dot = name.lastIndexOf(".");
        return (dot > 0 ? name.slice(0, dot) : name) + "-converted.csv";
    }

    function PointsMessage(m) {
        if (body.dataset.points !== "running") return;
        if (m.type === "progress") {
            $("pointsProgress").value = m.total > 0 ? m.done / m.total : 1;
            body.dataset.pointsDone = String(m.done);
            return;
        }
        if (m.type === "failed") {
            pointsWorker.terminate();
            pointsWorker = null;
            PointsState("failed", PointsText("failed") + m.error);
            return;
        }
        $("pointsSummary").textContent = m.record + (m.more > 0 ? PointsText("more")(m.more) : "");
        if (m.status === 3) {
            PointsState("failed", PointsText("readFailed") + m.readError);
            return;
        }
        if (!m.rows) {
            PointsState("done", PointsText("notOffered"));
            body.dataset.pointsStatus = String(m.status);
            return;
        }
        const name = ConvertedName(pointsRunName);
        pointsUrl = URL.createObjectURL(m.rows);
        const link = $("pointsDownload");
        link.href = pointsUrl;
        link.download = name;
        link.textContent = PointsText("download") + name;
        link.hidden = false;
        body.dataset.pointsStatus = String(m.status);
        PointsState("done", PointsText("done"));
    }

    // Ends the run at once: the worker is terminated with whatever it held, and nothing is offered.
    function CancelPoints() {
        if (body.dataset.points !== "running") return;
        if (pointsWorker) pointsWorker.terminate();
        pointsWorker = null;
        WithdrawDownload();
        $("pointsProgress").value = 0;
        $("pointsSummary").textContent = "";
        PointsState("cancelled", PointsText("cancelled"));
    }

    // ---- The end ---------------------------------------------------------------------------------------

    // "Τέλος": the engine has closed the grid; the page drops the session and every text, and says so. A
    // page cannot close a tab that it did not open.
    function EndProgram() {
        ended = true;
        api.stop();
        if (help) help.remove();
        help = null;
        if (steps) steps.remove();
        steps = null;
        $("Form1Window").remove();
        $("DemoLine").remove();
        $("StepsLine").remove();
        if (pointsWorker) pointsWorker.terminate();
        pointsWorker = null;
        WithdrawDownload();
        $("PointsPanel").remove();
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
        };
        data = JSON.parse(api.pageData());
        BuildWindow();
        Wire();
        const separator = DecimalSeparator();
        api.start(separator);
        body.dataset.separator = separator;
        language = (navigator.language || "").toLowerCase().split("-")[0] === "el" ? "el" : "en";
        body.dataset.language = language;
        BuildPoints();
        body.dataset.finished = "0";
        $("Text2(0)").focus();
        body.dataset.readyMs = performance.now().toFixed(1); // since the navigation began
        body.dataset.state = "ready";
    }

    Start().catch((e) => {
        const failed = $("Failed");
        failed.textContent = "Η σελίδα δεν μπόρεσε να ξεκινήσει: " + ((e && e.message) || e);
        failed.hidden = false;
        body.dataset.state = "failed";
    });
})();
