// The help window of the page (the second of its four scripts; see page-window.js), and the panels' frame
// that the worked steps share: a title bar with a close control, placed beside the window and movable.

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
        panel.lang = "el";
        panel.setAttribute("role", "region");
        panel.setAttribute("aria-label", data.help.caption);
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

    // "Τέλος" removes the panel with its text.
    function EndHelp() {
        if (help) help.remove();
        help = null;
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
