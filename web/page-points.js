// The points file of the page (the last of its four scripts; see page-window.js).

    // ---- The points file ----------------------------------------------------------------------------------

    // A whole file of points converted by the batch converter's own code, in a Web Worker made from the
    // engine and the worker script inlined in this page; the grid is the one the window has loaded. The
    // record of the run is the converter's standard error without the program's name; the rows come a buffer
    // at a time as the worker writes them, are gathered here as Blobs while it converts on, and are offered
    // for download only when the run has written them all. Cancel terminates the worker.
    const PointsTexts = {
        el: {
            file: "Αρχείο:", drop: "(ή αφήστε ένα αρχείο πάνω σε αυτό το πλαίσιο)", from: "Περιέχει:",
            xyz07: "xyz07 — HTRS07 X, Y, Z", tm07: "tm07 — TM07 E, N, H", tm87: "tm87 — TM87 E, N, H",
            geo07: "geo07 — HTRS07 πλάτος, μήκος, ύψος", geo87: "geo87 — ΕΓΣΑ-87 πλάτος, μήκος, ύψος",
            encoding: "Κωδικοποίηση:", columns: "Στήλες:",
            columnsNote: "(όπως το --columns· κενό για τον προεπιλεγμένο κανόνα)", output: "Έξοδος:",
            csv: "CSV (, και .)", spreadsheet: "Υπολογιστικό φύλλο (; και ,)",
            roundTrip: "Μετάβαση και επιστροφή (rt_mm)", geodetic: "Γεωδαιτικές συντεταγμένες",
            keepHeight: "Ύψη όπως δόθηκαν (--height keep)",
            convert: "Μετατροπή αρχείου", cancel: "Ακύρωση", noFile: "Επιλέξτε πρώτα ένα αρχείο σημείων.",
            running: "Μετατροπή…", done: "Έτοιμο.", notOffered: "Δεν προσφέρεται αρχείο.",
            cancelled: "Η μετατροπή ακυρώθηκε· δεν προσφέρεται αρχείο.", download: "Λήψη ",
            readFailed: "Το αρχείο δεν διαβάστηκε: ", failed: "Η μετατροπή απέτυχε: ",
            more: (n) => `… και άλλες ${n} αναφορές, που δεν εμφανίζονται εδώ\n`,
            progress: "Πρόοδος της μετατροπής του αρχείου",
        },
        en: {
            file: "File:", drop: "(or drop a file onto this panel)", from: "Holds:",
            xyz07: "xyz07 — HTRS07 X, Y, Z", tm07: "tm07 — TM07 E, N, H", tm87: "tm87 — TM87 E, N, H",
            geo07: "geo07 — HTRS07 latitude, longitude, height",
            geo87: "geo87 — ΕΓΣΑ-87 latitude, longitude, height",
            encoding: "Encoding:", columns: "Columns:", columnsNote: "(as --columns; empty for the default rule)",
            output: "Output:", csv: "CSV (, and .)", spreadsheet: "Spreadsheet (; and ,)",
            roundTrip: "Round trip (rt_mm)", geodetic: "Latitude and longitude",
            keepHeight: "Heights as given (--height keep)",
            convert: "Convert file", cancel: "Cancel", noFile: "Choose a points file first.",
            running: "Converting…", done: "Done.", notOffered: "No file is offered.",
            cancelled: "Cancelled; no file is offered.", download: "Download ",
            readFailed: "The file could not be read: ", failed: "The conversion failed: ",
            more: (n) => `… and ${n} more reports, not shown here\n`,
            progress: "Progress of the file's conversion",
        },
    };
    let pointsWorker = null;
    let pointsWorkerUrl = null; // the worker's script, made once
    let pointsFile = null;      // the file chosen or dropped
    let pointsUrl = null;       // the download offered
    let pointsRows = [];        // the rows of the run so far, a Blob for each buffer the worker sent
    let pointsRunName = "";     // the name of the file being converted
    let pointsRuns = 0;         // runs ended (done, failed or cancelled), for anyone who waits on the page

    // A text in the page's language; a form without words of its own shows its name.
    function PointsText(key) { return PointsTexts[language][key] ?? key; }

    // The record of the run in the page's language: on a Greek page the converter's grid line, its note on
    // the header and its closing summary in Greek (the reports on single lines, and the status names, which
    // are the values of the status column, stay as the converter writes them).
    function RecordText(record) {
        if (language !== "el") return record;
        return record.split(/(?<=\n)/).map(GreekRecordLine).join("");
    }

    function GreekRecordLine(line) {
        let m = line.match(/^grid (.*): (\d+) rows x (\d+) columns, (\S+) m apart; TM07 E (\S+) to (\S+) m, N (\S+) to (\S+) m(; SYNTHETIC demo grid: not for survey work)?\n$/);
        if (m) {
            return `κάναβος ${m[1]}: ${m[2]} γραμμές x ${m[3]} στήλες, ανά ${m[4]} m· TM07 E ${m[5]} έως ${m[6]} m, ` +
                `N ${m[7]} έως ${m[8]} m` + (m[9] ? "· ΣΥΝΘΕΤΙΚΟΣ κάναβος επίδειξης: όχι για τοπογραφικές εργασίες" : "") +
                "\n";
        }
        m = line.match(/^line (\d+) taken as the header \(no field is a number\)\n$/);
        if (m) return `η γραμμή ${m[1]} θεωρήθηκε επικεφαλίδα (κανένα πεδίο δεν είναι αριθμός)\n`;
        m = line.match(/^(\d+) points? read: ([^;\n]*)((?:; [^;\n]*)*)\n$/);
        if (!m) return line;
        const parts = [`${m[1]} ${m[1] === "1" ? "σημείο διαβάστηκε" : "σημεία διαβάστηκαν"}: ${m[2]}`];
        for (const part of m[3].split("; ").slice(1)) {
            let p;
            if ((p = part.match(/^(\d+) 2D points? given H = 0$/))) {
                parts.push(`${p[1]} ${p[1] === "1" ? "σημείο" : "σημεία"} 2D με H = 0`);
            } else if ((p = part.match(/^header line (\d+) skipped$/))) {
                parts.push(`παραλείφθηκε η γραμμή επικεφαλίδας ${p[1]}`);
            } else if ((p = part.match(/^(\d+) blank lines? skipped$/))) {
                parts.push(p[1] === "1" ? "παραλείφθηκε 1 κενή γραμμή" : `παραλείφθηκαν ${p[1]} κενές γραμμές`);
            } else if ((p = part.match(/^(\d+) rows? looks? like point number, E, N: if the first column is a point number, use (--columns \S+)$/))) {
                parts.push(`${p[1]} ${p[1] === "1" ? "γραμμή μοιάζει" : "γραμμές μοιάζουν"} με αριθμό σημείου, E, N: ` +
                    `αν η πρώτη στήλη είναι αριθμός σημείου, δώστε ${p[2]}`);
            } else {
                parts.push(part);
            }
        }
        return parts.join("· ") + "\n";
    }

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
        $("pointsProgress").setAttribute("aria-label", PointsText("progress"));
        // A file chosen starts the worker, whose engine then compiles while the options are set.
        $("pointsFile").addEventListener("change", () => {
            pointsFile = $("pointsFile").files[0] || null;
            if (pointsFile) PointsWorker();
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
            PointsWorker();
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
        const worker = new Worker(pointsWorkerUrl);
        pointsWorker = worker;
        // A terminated worker's last messages are not this run's.
        worker.onmessage = (e) => { if (worker === pointsWorker) PointsMessage(e.data); };
        worker.onerror = (e) => {
            e.preventDefault();
            if (worker === pointsWorker) PointsMessage({ type: "failed", error: e.message || "worker error" });
        };
        return pointsWorker;
    }

    // Withdraws the download offered, and any rows gathered for one.
    function WithdrawDownload() {
        pointsRows = [];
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
        Announce(text);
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
            geodetic: $("pointsGeodetic").checked, keepHeight: $("pointsKeepHeight").checked,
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
        if (m.type === "rows") {
            pointsRows.push(new Blob([m.bytes]));
            return;
        }
        if (m.type === "progress") {
            $("pointsProgress").value = m.total > 0 ? m.done / m.total : 1;
            body.dataset.pointsDone = String(m.done);
            return;
        }
        const rows = pointsRows;
        pointsRows = [];
        if (m.type === "failed") {
            pointsWorker.terminate();
            pointsWorker = null;
            PointsState("failed", PointsText("failed") + m.error);
            return;
        }
        $("pointsSummary").textContent = RecordText(m.record) + (m.more > 0 ? PointsText("more")(m.more) : "");
        if (m.status === 3) {
            PointsState("failed", PointsText("readFailed") + m.readError);
            return;
        }
        // Rows only from a run that wrote them all: exit status 0 or 1.
        if (m.status !== 0 && m.status !== 1) {
            PointsState("done", PointsText("notOffered"));
            body.dataset.pointsStatus = String(m.status);
            return;
        }
        const name = ConvertedName(pointsRunName);
        pointsUrl = URL.createObjectURL(new Blob(rows, { type: "text/csv" }));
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

    // "Τέλος": the worker ends with whatever it held, and the panel goes.
    function EndPoints() {
        if (pointsWorker) pointsWorker.terminate();
        pointsWorker = null;
        WithdrawDownload();
        $("PointsPanel").remove();
    }
