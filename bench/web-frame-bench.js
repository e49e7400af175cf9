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
// pages. With SHAPEFALL_BENCH_REPLAY=FILE (a recording kept by
// build/ReplayBench), also the time of `--headless --replay` of it in the
// page at 1x, less that of its first frame alone (the load).
// The server and the browser are the smoke test's (tests/web/harness).
'use strict';
const fs = require('fs');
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
    const replay = process.env.SHAPEFALL_BENCH_REPLAY;
    if (replay) {
      const bytes = Array.from(fs.readFileSync(replay));
      const timed = async (frames) => {
        const game = await throttled(browser, 1);
        await game.page.evaluateOnNewDocument((b) => {
          window.Module = {preRun: [() => FS.writeFile('/strong.replay', new Uint8Array(b))]};
        }, bytes);
        const t0 = Date.now();
        const out = await h.runToExit(game, server.url,
                                      ['--headless', '--replay', '/strong.replay', ...frames], 600000);
        const seconds = (Date.now() - t0) / 1000;
        await game.page.close();
        return {seconds, out};
      };
      const load = await timed(['--frames', '1']);
      const whole = await timed([]);
      const summary = whole.out.find((l) => l.startsWith('summary:')) || '';
      const frames = Number((summary.match(/frames=(\d+)/) || [0, 0])[1]);
      const play = whole.seconds - load.seconds;
      console.log(`## --replay in the page, CPU 1x: ${play.toFixed(2)} s for ${frames} frames` +
                  ` (${(frames / 60 / play).toFixed(0)}x real time; the load, ${load.seconds.toFixed(2)} s, taken off)`);
      console.log('  ' + summary);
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
