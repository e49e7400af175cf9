#!/usr/bin/env node
// The game's own frame work in headless Chromium with the CPU throttled as a
// phone's (CDP's Emulation.setCPUThrottlingRate), and the load to the first
// frame:
//   node bench/web-frame-bench.js WWW_DIR [FRAMES] [RATES]
// WWW_DIR is scripts/web.sh's build-web/www; run `npm ci` in tests/web first
// (puppeteer-core). FRAMES defaults to 3600 (a minute), RATES to 1,4,6.
//
// Each rate plays the same seeded autoplay run of a strong profile (300
// balls) on a 540 x 960 page at 1x pixels and prints the game's --stats
// lines (median and p99 of frame, update, physics, draw, present; "frame" is
// the whole loop body, "present" the hand-over to the compositor, which
// SwiftShader runs in a process the throttling does not slow). Then the load
// to the first drawn frame at each rate, from 127.0.0.1, best of three fresh
// pages. The server and the browser are the smoke test's (tests/web/harness).
'use strict';
const path = require('path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'harness'));
const {strongProfile} = require(path.join(__dirname, '..', 'tests', 'web', 'strong-profile'));

const [www, framesArg, ratesArg] = process.argv.slice(2);
if (!www) {
  console.error('usage: web-frame-bench.js WWW_DIR [FRAMES] [RATES]');
  process.exit(2);
}
const frames = framesArg || '3600';
const rates = (ratesArg || '1,4,6').split(',').map(Number);
const page1x = {width: 540, height: 960, deviceScaleFactor: 1};

async function throttled(browser, rate) {
  const game = await h.openPage(browser, page1x);
  const cdp = await game.page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  return game;
}

(async () => {
  const profile = Array.from(strongProfile());
  const run = ['--scene', '1', '--seed', '4', '--autoplay', '--frames', frames, '--stats',
               '--data-dir', '/strong'];
  const server = await h.serve(www);
  const browser = await h.launch();
  try {
    for (const rate of rates) {
      const game = await throttled(browser, rate);
      await game.page.evaluateOnNewDocument((bytes) => {
        window.Module = {preRun: [() => {
          FS.mkdirTree('/strong');
          FS.writeFile('/strong/save33.fun', new Uint8Array(bytes));
        }]};
      }, profile);
      const out = await h.runToExit(game, server.url, run, 3600000);
      await game.page.close();
      console.log(`## CPU ${rate}x: ${frames} frames, strong profile, seed 4`);
      out.filter((l) => /^(summary|frame|update|physics|draw|present)\b/.test(l))
          .forEach((l) => console.log('  ' + l));
    }
    console.log('## load to the first frame (127.0.0.1, best of 3)');
    for (const rate of rates) {
      const loads = [];
      for (let i = 0; i < 3; ++i) {
        const game = await throttled(browser, rate);
        await game.page.goto(server.url + 'index.html');
        loads.push(Number(await h.waitForData(game.page, 'firstFrame', 60000)));
        await game.page.close();
      }
      console.log(`  CPU ${rate}x: ${Math.min(...loads).toFixed(0)} ms (${loads.map((t) => t.toFixed(0)).join(', ')})`);
    }
  } finally {
    await h.close(browser);
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
