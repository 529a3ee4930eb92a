// The worked steps of the page (the third of its four scripts; see page-window.js).

    // ---- The worked steps ------------------------------------------------------------------------------

    // The steps of the last conversion, written by the engine's copy of htrs-egsa-explain as one HTML page,
    // shown in a frame that runs no script (sandboxed without allow-scripts; the page's own policy holds in
    // it too). The texts a user typed are escaped by the library; the frame keeps even a fault there inert.
    let steps = null; // the panel while it is open
    let stepsShown = 0; // contents put into the steps panel
    // Where the package installs the formulas; the worked steps name their sections there, as the desktop's
    // htrs-egsa-explain does on an installed system.
    const DocDir = "/usr/share/doc/htrs-egsa";
    const ConversionButtons = [4, 6, 7];

    const StepsNotes = {
        none: "Δεν έχει μετατραπεί ακόμη κανένα σημείο· τα βήματα της επόμενης μετατροπής θα εμφανιστούν εδώ.\n" +
            "No point has been converted yet; the steps of the next conversion will show here.",
        nogrid: "Η τελευταία μετατροπή δεν έγινε, γιατί δεν είχε φορτωθεί κάναβος: φορτώστε έναν κάναβο και " +
            "μετατρέψτε ξανά το σημείο.\n" +
            "The last conversion did not run, because no grid was loaded: load a grid and convert the point again.",
        failed: "Τα βήματα δεν γράφτηκαν, γιατί δεν συμφωνούν με την εντολή. / " +
            "The steps were not written, because they disagree with the command: ",
    };

    // Printed, the frame is as tall as its steps, so that they run on across pages instead of being cut.
    window.addEventListener("beforeprint", () => {
        const frame = steps && $("StepsFrame");
        const doc = frame && !frame.hidden && frame.contentDocument;
        if (doc) frame.style.height = doc.documentElement.scrollHeight + "px";
    });
    window.addEventListener("afterprint", () => {
        if (steps) $("StepsFrame").style.height = "";
    });

    // An open steps panel follows the conversions: it never shows a point other than the last one.
    function StepsFollow(button) {
        if (steps && ConversionButtons.includes(button)) FillSteps();
    }

    // "Τέλος" closes the panel.
    function EndSteps() {
        if (steps) steps.remove();
        steps = null;
    }

    function ShowSteps() {
        if (!steps) steps = CreateSteps();
        steps.style.zIndex = String(++panelZ);
        FillSteps();
    }

    function CreateSteps() {
        const panel = document.createElement("div");
        panel.id = "StepsWindow";
        panel.className = "window";
        panel.setAttribute("role", "region");
        panel.setAttribute("aria-label", "Βήματα / Steps");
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
    // frame would show an error instead of the steps). They stay in the text as plain text: without their
    // targets they are no links, for the mouse, the keyboard and a screen reader alike, and a click on one
    // leaves the steps where they are. The page's margins narrow to the panel's.
    function KeepLinksInert(doc) {
        const style = doc.createElement("style");
        style.textContent = "body { margin: 0.8em 1em; } a.ref { color: inherit; text-decoration: none; }";
        doc.head.append(style);
        for (const a of doc.querySelectorAll("a[href]")) a.removeAttribute("href");
    }

    // The notes are a Greek line and its English one; each is marked with its language.
    function SetNote(note, text) {
        const lines = text.split("\n");
        note.replaceChildren(...lines.map((line, k) => {
            const span = document.createElement("span");
            span.textContent = line + (k + 1 < lines.length ? "\n" : "");
            if (lines.length === 2) span.lang = k === 0 ? "el" : "en";
            return span;
        }));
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
            SetNote(note, note.hidden ? "" :
                `Τα βήματα γράφουν τους αριθμούς με «${written}» ως υποδιαστολή· το παράθυρο με «${separator}».\n` +
                `The steps write numbers with "${written}" as the decimal mark; the window with "${separator}".`);
            frame.hidden = false;
            frame.parentElement.classList.remove("note-only");
            frame.srcdoc = result.html; // shown once the frame has loaded it
            return;
        }
        SetNote(note, result.state === "failed" ? StepsNotes.failed + result.error : StepsNotes[result.state]);
        note.hidden = false;
        frame.hidden = true;
        frame.parentElement.classList.add("note-only");
        frame.removeAttribute("srcdoc");
        body.dataset.stepsShown = String(++stepsShown);
    }
