// The points file's Web Worker: the page's engine (inlined in front of this script) runs the batch
// converter on a whole file while the window stays free. The file is read a slice at a time (Blob.slice,
// read synchronously as a worker may); each buffer of rows goes to the page as it is written, its bytes
// transferred rather than copied, and the page gathers them as Blobs while this worker converts on; the
// record of the run is kept as the converter writes it on standard error, without the program's name and
// with the first MaxReports reports of points that are not ok. Nothing leaves the machine: the page
// terminates this worker to cancel a run.
"use strict";

const Program = "htrs-egsa";
const MaxReports = 50;
// The engine starts as this worker does, which the page starts as soon as a file is chosen: its wasm is
// compiled while the user sets the options.
const engineReady = HteEngine();

// The record of a run, line by line: every line but the reports beyond the first MaxReports.
class Record {
    constructor() {
        this.decoder = new TextDecoder();
        this.pending = "";
        this.lines = [];
        this.reports = 0;
    }
    add(bytes, last) {
        this.pending += this.decoder.decode(bytes, { stream: !last });
        let end;
        while ((end = this.pending.indexOf("\n")) !== -1) {
            this.take(this.pending.slice(0, end + 1));
            this.pending = this.pending.slice(end + 1);
        }
        if (last && this.pending !== "") this.take(this.pending);
    }
    take(line) {
        const prefix = Program + ": ";
        const text = line.startsWith(prefix) ? line.slice(prefix.length) : line;
        if (/^line \d+: /.test(text) && ++this.reports > MaxReports) return;
        this.lines.push(text);
    }
    get more() { return Math.max(0, this.reports - MaxReports); }
}

function Convert(engine, job) {
    const file = job.file;
    const reader = new FileReaderSync();
    const record = new Record();
    let offset = 0;
    let readError = "";
    let lastProgress = 0;
    // How far the run has read its input, at most every 50 ms.
    const progress = (done) => {
        const now = performance.now();
        if (now - lastProgress >= 50) {
            lastProgress = now;
            postMessage({ type: "progress", done, total: file.size });
        }
    };
    engine.pointsRead = (pointer, room) => {
        if (offset >= file.size) {
            // A file removed since it was chosen shows a size of 0; reading it whole says whether it exists.
            if (offset === 0) {
                try {
                    reader.readAsArrayBuffer(file);
                } catch (e) {
                    readError = (e && e.message) || String(e);
                    return -1;
                }
            }
            return 0;
        }
        const end = Math.min(file.size, offset + room);
        let bytes;
        try {
            bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end)));
        } catch (e) {
            readError = (e && e.message) || String(e);
            return -1;
        }
        // A file removed or cut short since it was chosen reads as fewer bytes (none at all, in Chromium)
        // instead of failing: the run must not pass for a whole one.
        if (bytes.length !== end - offset) {
            readError = `${file.name}: ${end - offset} bytes asked for at byte ${offset}, ${bytes.length} read ` +
                "(the file was removed or changed after it was chosen)";
            return -1;
        }
        engine.HEAPU8.set(bytes, pointer);
        offset += bytes.length;
        return bytes.length;
    };
    engine.pointsWrite = (stream, pointer, size, consumed) => {
        const bytes = engine.HEAPU8.slice(pointer, pointer + size);
        if (stream === 1) postMessage({ type: "rows", bytes }, [bytes.buffer]);
        else record.add(bytes, false);
        progress(consumed);
    };
    const grid = new Uint8Array(job.grid);
    const gridPointer = engine._malloc(Math.max(grid.length, 1));
    let status;
    try {
        engine.HEAPU8.set(grid, gridPointer);
        status = engine.ccall("hte_points_run", "number",
            ["string", "string", "number", "number", "string", "string", "string", "string", "number", "number",
                "number", "number"],
            [Program, job.gridName, gridPointer, grid.length, job.from, job.encoding, job.columns, job.output,
                job.roundTrip ? 1 : 0, job.geodetic ? 1 : 0, job.keepHeight ? 1 : 0, file.size]);
    } finally {
        engine._free(gridPointer);
    }
    record.add(new Uint8Array(0), true);
    const result = { type: "done", status, record: record.lines.join(""), more: record.more, readError };
    postMessage({ type: "progress", done: offset, total: file.size });
    postMessage(result);
}

self.onmessage = async (event) => {
    try {
        Convert(await engineReady, event.data);
    } catch (e) {
        postMessage({ type: "failed", error: (e && e.message) || String(e) });
    }
};
