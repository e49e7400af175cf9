#!/usr/bin/env node
// The browser build's smoke test, in headless Chromium:
//   node smoke.js WWW_DIR [NATIVE_BINARY]
// 1. the start menu draws (the gold play disc on the background);
// 2. a quick tap on the play disc starts a run (the field's walls show);
// 3. a hidden page pauses the run, and the canvas follows the window's size
//    and pixel ratio;
//    a seeded autoplay run ends with its summary line;
// 4. its money survives a reload (IndexedDB);
//    a watched demo video revives a run (its reward crosses the inbox);
// 5. a damaged save is kept aside and the game starts from a fresh profile
//    (the reader throws: exceptions work in the browser);
// 6. the app is installable, and after this first visit starts offline;
// 7. with NATIVE_BINARY: a 10 800-frame seeded autoplay run prints the same
//    --print-state record in the browser as on the desktop.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const [www, native] = process.argv.slice(2);
if (!www) {
  console.error('usage: smoke.js WWW_DIR [NATIVE_BINARY]');
  process.exit(2);
}

// Colours of the game's palette (src/scenes/Palette.hpp).
const kBackground = [14, 16, 30], kGold = [255, 196, 46], kWall = [44, 48, 78];
const kGreen = [46, 204, 113];  // the revive button

// Where a point of the 540 x 960 reference window (origin top left) lands on
// a page of this viewport: the game keeps 9:16 with bars (letterboxing).
function onPage(viewport, x, y) {
  const scale = Math.min(viewport.width / 540, viewport.height / 960);
  return {x: (viewport.width - 540 * scale) / 2 + x * scale, y: (viewport.height - 960 * scale) / 2 + y * scale};
}

function field(lines, key) {
  const line = lines.find((l) => l.startsWith(key + '='));
  if (!line) throw new Error(`no ${key} in:\n${lines.join('\n')}`);
  return line.slice(key.length + 1);
}

let failures = 0;
async function step(name, fn) {
  const started = Date.now();
  try {
    await fn();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failures;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function check(condition, message) {
  if (!condition) throw new Error(message);
}

(async () => {
  const server = await h.serve(www);
  const browser = await h.launch();
  const game = await h.openPage(browser);
  const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-smoke-'));
  const base = server.url;
  let money = null;
  try {
    await step('the start menu draws', async () => {
      await game.page.goto(base + 'index.html');
      await h.waitForData(game.page, 'firstFrame', 30000);
      await new Promise((r) => setTimeout(r, 1200));  // past the page's fade-in
      const shot = await h.screenshot(game.page, path.join(shots, 'menu.png'));
      const disc = onPage(h.phone, 270, 584), r = h.phone.deviceScaleFactor;
      check(h.near(shot.at(Math.round((disc.x - 40) * r), Math.round(disc.y * r)), kGold),
            `no gold play disc at ${JSON.stringify(disc)}: ${shot.at(Math.round((disc.x - 40) * r), Math.round(disc.y * r))}`);
      check(h.near(shot.at(4, 4), kBackground), `corner is ${shot.at(4, 4)}, not the background`);
    });

    await step('a quick tap on the play disc starts a run', async () => {
      const disc = onPage(h.phone, 270, 584);
      await game.page.touchscreen.tap(disc.x, disc.y);
      await new Promise((r) => setTimeout(r, 1500));
      const shot = await h.screenshot(game.page, path.join(shots, 'run.png'));
      // The game's field stands between two walls; the menu has none.
      const r = h.phone.deviceScaleFactor, wall = onPage(h.phone, 8, 480);
      const seen = shot.at(Math.round(wall.x * r), Math.round(wall.y * r));
      check(h.near(seen, kWall, 8), `no wall of the field at the left edge (${seen}) after the tap`);
      check(game.log.includes('Handle Touch'), 'the tap was not handled');
    });

    await step('a hidden page pauses the run', async () => {
      check(!game.log.includes('pause'), 'paused before the page was hidden');
      // What the browser does when the player switches away, and back.
      await game.page.evaluate(() => {
        const set = (hidden) => {
          Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
          Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
          document.dispatchEvent(new Event('visibilitychange'));
        };
        set(true);
        set(false);
      });
      await new Promise((r) => setTimeout(r, 500));
      check(game.log.includes('pause'), 'the run went on after the page was hidden');
    });

    await step('the canvas follows the window and its pixel ratio', async () => {
      for (const viewport of [{width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
                              {width: 1000, height: 700, deviceScaleFactor: 1}, h.phone]) {
        await game.page.setViewport(viewport);
        await new Promise((r) => setTimeout(r, 400));
        const [w, hgt] = await game.page.evaluate(() => [document.getElementById('canvas').width,
                                                          document.getElementById('canvas').height]);
        check(w === viewport.width * viewport.deviceScaleFactor && hgt === viewport.height * viewport.deviceScaleFactor,
              `canvas ${w}x${hgt} for ${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}`);
      }
    });

    // The long run on a small page: SwiftShader draws it in real time.
    const small = await h.openPage(browser, {width: 270, height: 480, deviceScaleFactor: 1});
    await step('a seeded autoplay run ends with its summary', async () => {
      const out = await h.runToExit(small, base, ['--scene', '1', '--seed', '3', '--autoplay', '--frames', '2400',
                                                 '--print-state'], 120000);
      const summary = out.find((l) => l.startsWith('summary: frames=2400 '));
      check(summary, `no summary line in:\n${out.join('\n')}`);
      money = Number(field(out, 'SceneTransition.money'));
      console.log(`     ${summary}; money ${money}`);
      check(money > 0, 'the run earned no money, so a reload proves nothing');
    });

    await step('its money survives a reload', async () => {
      check(money !== null, 'no run before');
      const out = await h.runToExit(small, base, ['--headless', '--frames', '1', '--print-state'], 30000);
      const after = Number(field(out, 'SceneTransition.money'));
      check(after === money, `money ${after} after the reload, ${money} before`);
    });

    await step('a watched video revives the run', async () => {
      // Without the bot the shapes reach the danger line in about half a
      // minute; the revive panel's green button then shows.
      small.log.length = 0;
      await small.page.goto(base + h.argsQuery(['--scene', '1', '--seed', '1']));
      await h.waitForData(small.page, 'firstFrame', 30000);
      const button = onPage(small.viewport, 200, 480);
      const started = Date.now();
      for (;;) {
        await new Promise((r) => setTimeout(r, 1000));
        if (h.near((await h.screenshot(small.page)).at(Math.round(button.x), Math.round(button.y)), kGreen, 30)) break;
        check(Date.now() - started < 180000, 'no revive panel within three minutes');
      }
      await small.page.touchscreen.tap(button.x, button.y);
      // The demo video lasts five seconds; its reward comes a frame later.
      const deadline = Date.now() + 20000;
      const rewarded = () => small.log.some((l) => l.startsWith('HandleRewardedAdRewarded event received for 1 '));
      while (!rewarded()) {
        check(Date.now() < deadline, `no reward: ${small.log.slice(-5).join(' | ')}`);
        await new Promise((r) => setTimeout(r, 250));
      }
    });

    await small.page.close();
    await game.page.bringToFront();  // a tab behind another gets no frames

    const damaged = await browser.newPage();
    await step('a damaged save is kept aside and the game starts', async () => {
      const log = [];
      damaged.on('console', (m) => log.push(m.text()));
      // A folder outside IndexedDB, filled before main runs.
      await damaged.evaluateOnNewDocument(() => {
        window.Module = {preRun: [() => {
          FS.mkdirTree('/damaged');
          FS.writeFile('/damaged/save33.fun', 'not a profile');
        }]};
      });
      await damaged.goto(base + h.argsQuery(['--headless', '--frames', '2', '--data-dir', '/damaged']));
      const code = await h.waitForData(damaged, 'exit', 30000);
      check(code === '0', `exit ${code}: ${log.slice(-5).join(' | ')}`);
      check(log.some((l) => l.startsWith('error: save file damaged')), `no damage reported: ${log.join(' | ')}`);
      // Kept as save33.fun.damaged-<UTC time>.
      const kept = await damaged.evaluate(() => FS.readdir('/damaged')
        .filter((f) => f.startsWith('save33.fun.damaged'))
        .map((f) => FS.readFile('/damaged/' + f, {encoding: 'utf8'})));
      check(kept.length === 1 && kept[0] === 'not a profile', `the damaged copies hold ${JSON.stringify(kept)}`);
    });
    await damaged.close();
    await game.page.bringToFront();

    await step('installable, and starts offline after the first visit', async () => {
      const cdp = await game.page.createCDPSession();
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
      await game.page.goto(base + 'index.html');
      await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await game.page.setOfflineMode(true);
      try {
        await game.page.goto(base + 'index.html?args=--scene+2');
        await h.waitForData(game.page, 'firstFrame', 30000);
      } finally {
        await game.page.setOfflineMode(false);
      }
    });

    if (native) {
      await step('a seeded run gives the same record on the desktop and in the browser', async () => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-native-'));
        const args = ['--headless', '--frames', '10800', '--scene', '1', '--seed', '2', '--autoplay', '--print-state'];
        const desktop = execFileSync(native, [...args, '--data-dir', dir], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']})
          .split('\n').filter((l) => l.length > 0);
        fs.rmSync(dir, {recursive: true, force: true});
        const browserOut = await h.runToExit(game, base, [...args, '--data-dir', '/tmp/same-seed'], 300000);
        check(desktop.length > 10, 'the desktop printed no record');
        const diff = desktop.findIndex((l, i) => l !== browserOut[i]);
        check(diff < 0 && desktop.length === browserOut.length,
              `first difference at line ${diff}: desktop "${desktop[diff]}", browser "${browserOut[diff]}"`);
        console.log(`     ${desktop.length} lines alike; ${desktop.find((l) => l.startsWith('summary:'))}`);
      });
    }
  } finally {
    await h.close(browser);
    server.close();
  }
  if (failures) {
    console.log(`smoke: ${failures} failed; screenshots in ${shots}`);
    process.exit(1);
  }
  fs.rmSync(shots, {recursive: true, force: true});
  console.log('smoke: all passed');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
