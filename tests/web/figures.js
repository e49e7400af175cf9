#!/usr/bin/env node
// Figures of the browser version beside the desktop build, for the notes:
//   node figures.js WWW_DIR NATIVE_BINARY [FRAMES]
// - frame work (--stats) of the same seeded autoplay run with a strong
//   profile (100 balls and both side shooters at 100: 300 balls), on the
//   desktop in a window under Xvfb and in headless Chromium on a phone page;
// - the download, plain, gzipped and as served (brotli), file by file;
// - load to the first drawn frame from 127.0.0.1, cold and from the
//   service worker's copy;
// - memory: the wasm heap and the JS heap, sampled during the run, and the
//   desktop's peak resident set.
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');
const {strongProfile} = require('./strong-profile');

const [www, native, framesArg] = process.argv.slice(2);
if (!native) {
  console.error('usage: figures.js WWW_DIR NATIVE_BINARY [FRAMES]');
  process.exit(2);
}
const frames = framesArg || '3600';

function statsOf(lines) {
  const parts = {};
  for (const l of lines) {
    const m = l.match(/^(\w+)\s+median\s+([\d.]+) ms\s+p99\s+([\d.]+) ms/);
    if (m) parts[m[1]] = {median: Number(m[2]), p99: Number(m[3])};
  }
  return parts;
}

const run = ['--scene', '1', '--seed', '4', '--autoplay', '--frames', frames, '--stats'];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

(async () => {
  const profile = strongProfile();

  // The desktop: a window under Xvfb, paced by its own loop as a player's.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-strong-'));
  fs.writeFileSync(path.join(dir, 'save33.fun'), profile);
  const child = spawnSync('xvfb-run', ['-a', '/usr/bin/time', '-v', native, ...run, '--data-dir', dir],
                          {encoding: 'utf8', maxBuffer: 1 << 26});
  const desktopText = child.stdout, timeText = child.stderr;
  fs.rmSync(dir, {recursive: true, force: true});
  const desktop = desktopText.split('\n');

  const server = await h.serve(www);
  const browser = await h.launch();
  const result = {};
  try {
    // The same run in the browser, the profile placed in a folder before main.
    // As many pixels as the desktop's window: the same drawing work.
    const game = await h.openPage(browser, {width: 540, height: 960, deviceScaleFactor: 1});
    await game.page.evaluateOnNewDocument((bytes) => {
      window.Module = {preRun: [() => {
        FS.mkdirTree('/strong');
        FS.writeFile('/strong/save33.fun', new Uint8Array(bytes));
      }]};
    }, Array.from(profile));
    const memory = [];
    const sampler = setInterval(async () => {
      try {
        memory.push(await game.page.evaluate(() => ({
          wasm: typeof HEAPU8 !== 'undefined' ? HEAPU8.length : 0,
          js: performance.memory ? performance.memory.usedJSHeapSize : 0,
        })));
      } catch (e) { /* between pages */ }
    }, 5000);
    const out = await h.runToExit(game, server.url, [...run, '--data-dir', '/strong'], 1800000);
    clearInterval(sampler);
    result.browser = out;
    result.memory = memory;
    await game.page.close();

    // Load to the first frame: a fresh page each time; the first visit of a
    // fresh browser fetches everything, later ones find the service worker.
    const loads = [];
    for (let i = 0; i < 4; ++i) {
      const page = (await h.openPage(browser)).page;
      await page.goto(server.url + 'index.html');
      loads.push(Number(await h.waitForData(page, 'firstFrame', 30000)));
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.close();
    }
    result.loads = loads;
  } finally {
    await h.close(browser);
    server.close();
  }

  console.log('## frame work, strong profile, ' + frames + ' frames of autoplay, seed 4');
  console.log('desktop (Xvfb window):');
  desktop.filter((l) => /^(summary|stats|frame|update|physics|draw|present|text cache)/.test(l)).forEach((l) => console.log('  ' + l));
  const rss = timeText.match(/Maximum resident set size \(kbytes\): (\d+)/);
  console.log('browser (headless Chromium, SwiftShader, a 540x960 page):');
  result.browser.filter((l) => /^(summary|stats|frame|update|physics|draw|present|text cache)/.test(l)).forEach((l) => console.log('  ' + l));
  const d = statsOf(desktop), b = statsOf(result.browser);
  for (const part of ['update', 'physics', 'draw']) {
    if (d[part] && b[part]) console.log(`  ${part}: p99 browser/desktop = ${(b[part].p99 / Math.max(d[part].p99, 0.001)).toFixed(2)}`);
  }
  const work = (s) => ['update', 'physics', 'draw'].reduce((sum, p) => sum + (s[p] ? s[p].p99 : 0), 0);
  console.log(`  work (update+physics+draw) p99 sums: desktop ${work(d).toFixed(2)} ms, browser ${work(b).toFixed(2)} ms`);

  console.log('## download (what scripts/web.sh serve sends: the brotli twin where there is one)');
  let plain = 0, gz = 0, br = 0;
  const twins = /\.(gz|br)$/;
  for (const f of fs.readdirSync(www).sort().filter((f) => !twins.test(f))) {
    const bytes = fs.readFileSync(path.join(www, f));
    const z = zlib.gzipSync(bytes, {level: 9}).length;
    const b = fs.existsSync(path.join(www, f + '.br')) ? fs.statSync(path.join(www, f + '.br')).size : bytes.length;
    plain += bytes.length; gz += z; br += b;
    console.log(`  ${f.padEnd(22)} ${kb(bytes.length).padStart(8)}  gzipped ${kb(z).padStart(8)}  brotli ${kb(b).padStart(8)}`);
  }
  console.log(`  ${'total'.padEnd(22)} ${kb(plain).padStart(8)}  gzipped ${kb(gz).padStart(8)}  brotli ${kb(br).padStart(8)}`);

  console.log('## load to the first frame (127.0.0.1)');
  console.log(`  first visit ${result.loads[0].toFixed(0)} ms; with the service worker's copy ${result.loads.slice(1).map((t) => t.toFixed(0)).join(', ')} ms`);

  console.log('## memory');
  const mb = (n) => (n / 1048576).toFixed(1) + ' MiB';
  const wasm = result.memory.map((m) => m.wasm), js = result.memory.map((m) => m.js);
  if (wasm.length) console.log(`  browser wasm heap ${mb(Math.min(...wasm))} .. ${mb(Math.max(...wasm))}; JS heap ${mb(Math.min(...js))} .. ${mb(Math.max(...js))} (${wasm.length} samples)`);
  if (rss) console.log(`  desktop peak resident set ${mb(Number(rss[1]) * 1024)}`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
