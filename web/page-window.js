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
            if (!ended) StepsFollow(button);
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

    // ---- The end ---------------------------------------------------------------------------------------

    // "Τέλος": the engine has closed the grid; the page drops the session and every text, and says so. A
    // page cannot close a tab that it did not open.
    function EndProgram() {
        ended = true;
        api.stop();
        EndHelp();
        EndSteps();
        $("Form1Window").remove();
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
