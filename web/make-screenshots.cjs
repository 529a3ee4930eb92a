// Screenshots of the page in headless chromium: after a conversion from TM07 on the demo grid made in the
// page (the README's picture), with the worked steps of that conversion beside the window, with the help
// panel open, with a message box up, and the points file panel after a run, in Greek and in English.
//   NODE_PATH=build/web/node/node_modules node web/make-screenshots.cjs OUT_DIR [README_PNG]
"use strict";

const path = require("node:path");
const fs = require("node:fs");

const S = require("../tests/web/support.cjs");

(async () => {
    const out = path.resolve(process.argv[2] || "build/web/shots");
    fs.mkdirSync(out, { recursive: true });
    const browser = await S.Launch();
    const { page, context, requests } = await S.OpenPage(browser);
    await page.setViewportSize({ width: 1200, height: 560 });
    const window = () => page.locator("#Desktop").boundingBox();
    await S.LoadDemoGrid(page);
    await S.Type(page, "Text2(5)", "476543.210");
    await S.Type(page, "Text2(6)", "2205432.100");
    await S.Type(page, "Text2(7)", "150.000");
    await S.Press(page, "Command4");
    const box = await window();
    const conversion = path.join(out, "page-after-conversion.png");
    await page.screenshot({ path: conversion, clip: { x: 0, y: 0, width: 670, height: box.height } });
    if (process.argv[3]) fs.copyFileSync(conversion, path.resolve(process.argv[3]));

    // Wide enough for the steps panel beside the window.
    await page.setViewportSize({ width: 1280, height: 600 });
    const shown = Number(await page.evaluate(() => document.body.dataset.stepsShown || 0));
    await page.locator("#Steps").click();
    await page.waitForFunction((n) => Number(document.body.dataset.stepsShown) > n, shown);
    await page.screenshot({ path: path.join(out, "page-steps-open.png") });
    await page.locator('[id="StepsWindow.Close"]').click();
    await page.setViewportSize({ width: 1200, height: 560 });

    await S.Press(page, "Command3");
    await page.screenshot({ path: path.join(out, "page-help-open.png") });
    await page.locator('[id="Form2.Command1"]').click();

    await page.locator("#Command2").click();
    await page.waitForFunction(() => document.getElementById("MessageBox").open);
    await page.screenshot({ path: path.join(out, "page-message-box.png") });
    await page.locator('[id="MessageBox.OK"]').click();
    await context.close();

    // The points file after a run: the Greek spreadsheet in a Greek browser, a 2D file with a code column
    // and --columns in an English one.
    const runs = [
        { locale: "el-GR", name: "page-points-file-el.png", file: "points-gr.csv", from: "tm87", encoding: "cp1253" },
        { locale: "en-US", name: "page-points-file-en.png", file: "parcel.csv", from: "tm87", columns: "id,e,n,-" },
    ];
    for (const run of runs) {
        const opened = await S.OpenPage(browser, { locale: run.locale });
        await opened.page.setViewportSize({ width: 960, height: 720 });
        await S.LoadDemoGrid(opened.page);
        await opened.page.setInputFiles("#pointsFile", path.join(S.Root, "docs/survey-files", run.file));
        await opened.page.selectOption("#pointsFrom", run.from);
        await opened.page.selectOption("#pointsEncoding", run.encoding || "utf-8");
        await opened.page.fill("#pointsColumns", run.columns || "");
        await opened.page.click("#convertPoints");
        await opened.page.waitForFunction(() => document.body.dataset.points === "done");
        await opened.page.screenshot({ path: path.join(out, run.name), fullPage: true });
        requests.push(...opened.requests);
        await opened.context.close();
    }
    await browser.close();
    if (requests.length) throw new Error(`the page made requests: ${requests}`);
    console.log(`screenshots in ${out}`);
})();
