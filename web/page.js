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
    const MaxGridBytes = 64 * 1024 * 1024; // a grid of Greece is under a megabyte

    let engine = null;
    let data = null;
    let api = null;
    let busy = false;  // a command is running or waiting for a file
    let ended = false;
    let finished = 0;  // commands completed, for anyone who waits on the page's state
    let shown = 0;     // message boxes shown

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
            error = "File too large";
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
    let helpZ = 10;

    function ShowHelp() {
        if (!help) help = CreateHelp();
        help.hidden = false;
        help.style.zIndex = String(++helpZ);
        const lines = help.querySelector(".lines");
        lines.append(data.help.lines.join("\n") + "\n");
        body.dataset.finished = String(++finished);
    }

    function CreateHelp() {
        const panel = document.createElement("div");
        panel.id = "Form2Window";
        panel.className = "window";
        const bar = document.createElement("div");
        bar.className = "titlebar";
        const caption = document.createElement("span");
        caption.textContent = data.help.caption;
        const close = document.createElement("button");
        close.type = "button";
        close.className = "close";
        close.id = "Form2.Close";
        close.title = "Κλείσιμο";
        close.textContent = "×";
        bar.append(caption, close);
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
        // Beside the main window where the page is wide enough, else over it, a little down and right.
        document.body.append(panel);
        const origin = $("Form1Window").getBoundingClientRect();
        const beside = origin.right + 12 + panel.offsetWidth <= document.documentElement.clientWidth;
        panel.style.left = Math.round(window.scrollX + (beside ? origin.right + 12 : origin.left + 60)) + "px";
        panel.style.top = Math.round(window.scrollY + origin.top + (beside ? 0 : 40)) + "px";

        back.addEventListener("click", () => { panel.hidden = true; });
        close.addEventListener("click", () => { // closing discards it with its text
            panel.remove();
            if (help === panel) help = null;
        });
        Movable(panel, bar);
        return panel;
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

    // ---- The end ---------------------------------------------------------------------------------------

    // "Τέλος": the engine has closed the grid; the page drops the session and every text, and says so. A
    // page cannot close a tab that it did not open.
    function EndProgram() {
        ended = true;
        api.stop();
        if (help) help.remove();
        help = null;
        $("Form1Window").remove();
        $("DemoLine").remove();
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
        };
        data = JSON.parse(api.pageData());
        BuildWindow();
        Wire();
        const separator = DecimalSeparator();
        api.start(separator);
        body.dataset.separator = separator;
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
