// quiz.gift of a class of 25 parsed by gift-pegjs, a parser of the GIFT format: one category per student's
// sheet, then a numerical question for each field the student computes, whose answer is the key's value in
// key.csv and whose tolerance is half a unit of its last digit; the text keeps the given point, colons
// included, once GIFT's escapes are read.
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test } = require("node:test");
const gift = require("gift-pegjs");

const Given = { xyz07: ["X07", "Y07", "Z07"], tm07: ["E07", "N07", "H07"], tm87: ["E87", "N87", "H87"] };

function ReadKey(file) {
    const key = {};
    for (const line of fs.readFileSync(file, "utf8").trim().split("\n").slice(1)) {
        const [student, field, value] = line.split(",");
        (key[student] ??= {})[field] = value;
    }
    return key;
}

for (const lang of ["el", "en"]) {
    test(`the GIFT file of a class of 25 (${lang}) parses and holds the key`, () => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gift-"));
        try {
            const run = spawnSync(process.env.HTE_EXERCISES, ["make", "--grid", process.env.HTE_DEMO_GRID, "--count",
                "25", "--seed", "2026", "--from", "mixed", "--lang", lang, "--out", dir], { encoding: "utf8" });
            assert.equal(run.status, 0, run.stderr);
            const key = ReadKey(path.join(dir, "key.csv"));
            const questions = gift.parse(fs.readFileSync(path.join(dir, "quiz.gift"), "utf8"));
            let sheet = null;
            let asked = 0;
            for (const q of questions) {
                if (q.type === "Category") {
                    const match = q.title.match(/^\$course\$\/.*\/(?:Φύλλο|Sheet) (\d+)$/);
                    assert.ok(match, q.title);
                    sheet = match[1];
                    continue;
                }
                assert.equal(q.type, "Numerical", JSON.stringify(q));
                assert.ok(sheet !== null);
                const field = q.title.split(" ").pop();
                const value = key[sheet][field];
                assert.ok(value !== undefined, q.title);
                assert.ok(!Given[key[sheet].from].includes(field), q.title);
                assert.equal(q.choices.type, "range");
                assert.equal(q.choices.number, Number(value), q.title);
                const decimals = value.includes(".") ? value.split(".")[1].length : 0;
                assert.equal(q.choices.range, 0.5 / 10 ** decimals, q.title);
                for (const g of Given[key[sheet].from]) {
                    assert.ok(q.stem.text.includes(`${key[sheet][g]}`), `${q.title}: ${q.stem.text}`);
                }
                assert.ok(q.stem.text.includes(": "), q.stem.text); // the escaped colon read back
                ++asked;
            }
            assert.equal(questions.filter((q) => q.type === "Category").length, 25);
            assert.equal(asked, 25 * 27); // every field of the key but the three given
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });
}
