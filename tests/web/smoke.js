#!/usr/bin/env node
// The browser build's smoke test, in headless Chromium:
//   node smoke.js WWW_DIR [NATIVE_BINARY]
// 1. the start menu draws (the gold play disc on the background), and the
//    tab's title is the game's for the whole visit;
// 2. a quick tap on the play disc starts a run (the field's walls show);
// 3. a hidden page pauses the run, and the canvas follows the window's size
//    and pixel ratio;
//    a seeded autoplay run ends with its summary line;
// 4. its money survives a reload (IndexedDB);
//    3x fast-forward runs three game frames a drawn frame;
//    a watched demo video revives a run (its reward crosses the inbox);
//    a run played in the page is watched from its game over to the same score;
//    ?replay= plays a file of the site to the record a headless run reached,
//    and refuses another site's or a damaged file with one line;
// 5. a purchase survives the page being closed at once;
//    two pages: the second is read-only and says so, nothing of the first is
//    lost, and the second writes once the first has closed;
//    without IndexedDB the game plays and says progress is not kept;
// 6. a damaged save is kept aside and the game starts from a fresh profile
//    (the reader throws: exceptions work in the browser);
// 7. the app is installable, after this first visit starts offline, and a
//    new build's service worker replaces the old cache;
// 8. with NATIVE_BINARY: a 10 800-frame seeded autoplay run prints the same
//    --print-state record in the browser as on the desktop;
//    our GL path draws the same picture as SDL's renderer (and, with
//    NATIVE_BINARY, as the desktop under Xvfb);
// 9. no console warning or error in the whole run but those listed.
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

// Console warnings and errors the fault cases cause on purpose; anything else
// fails the run.
const kExpectedNoise = [
  /^refused: shapefall: cannot play the replay: /,
  // Chromium's own word on the Web Audio node SDL 2.26 plays through, once a
  // page: SDL has no other way without threads.
  /: The ScriptProcessorNode is deprecated\. /,
  // SwiftShader's, when this test reads the canvas for a screenshot.
  /GL Driver Message .*GPU stall due to ReadPixels/,
  // The game server's API, asked for by the worker's test where no server runs.
  /^worker: Failed to load resource: the server responded with a status of 404/,
];

// Canvas points of the 540 x 960 reference window (top-left origin).
const kFastForward = [436, 48];
const kGiveUpRevive = [270, 140];
const kWatchReplay = [270, 622];  // on the game-over card
const kBuyBalls = [452, 496];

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

// SMOKE_ONLY=REGEX runs only the steps whose names match (while working on
// them; a later step may need what an earlier one left).
const only = process.env.SMOKE_ONLY ? new RegExp(process.env.SMOKE_ONLY) : null;
const steps = h.steps(only);
const step = steps.step;
const check = h.check;

(async () => {
  const server = await h.serve(www);
  const browser = await h.launch();
  const game = await h.openPage(browser, h.phone, 'game');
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
      check(await game.page.title() === 'Shapefall', `the title is "${await game.page.title()}"`);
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
      check(await game.page.title() === 'Shapefall', `the title is "${await game.page.title()}" in a run`);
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

    // The first page writes the profile while it is open: it leaves for the
    // steps on other pages and comes back at the end.
    await game.page.goto('about:blank');
    // The long run on a small page: SwiftShader draws it in real time.
    const small = await h.openPage(browser, {width: 270, height: 480, deviceScaleFactor: 1}, 'small');
    const tapAt = async (g, [x, y]) => {
      const p = onPage(g.viewport, x, y);
      await g.page.touchscreen.tap(p.x, p.y);
    };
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

    await step('3x fast-forward runs three game frames a drawn frame', async () => {
      await small.page.goto(base + h.argsQuery(['--scene', '1', '--seed', '5']));
      await h.waitForData(small.page, 'firstFrame', 30000);
      await new Promise((r) => setTimeout(r, 800));  // past the run's fade-in
      for (let i = 0; i < 2; ++i) {
        await tapAt(small, kFastForward);
        await new Promise((r) => setTimeout(r, 150));
      }
      const frames = () => small.page.evaluate(() => Object.assign({}, Module.shapefallFrames));
      const a = await frames();
      await new Promise((r) => setTimeout(r, 1500));
      const b = await frames();
      const drawn = b.drawn - a.drawn, played = b.game - a.game;
      console.log(`     ${drawn} drawn frames, ${played} game frames`);
      check(drawn > 20, `only ${drawn} frames drawn`);
      check(played === 3 * drawn, `${played} game frames for ${drawn} drawn ones`);
    });

    // Plays a run with these flags on the small page until the revive
    // panel's green button shows; answers where it is.
    const untilRevive = async (args) => {
      small.log.length = 0;
      await small.page.goto(base + h.argsQuery(args));
      await h.waitForData(small.page, 'firstFrame', 30000);
      const button = onPage(small.viewport, 200, 480);
      const started = Date.now();
      for (;;) {
        await new Promise((r) => setTimeout(r, 500));
        if (h.near((await h.screenshot(small.page)).at(Math.round(button.x), Math.round(button.y)), kGreen, 30)) return button;
        check(Date.now() - started < 180000, 'no revive panel within three minutes');
      }
    };

    await step('a watched video revives the run', async () => {
      // Without the bot the shapes reach the danger line in about half a
      // minute; the revive panel's green button then shows.
      const button = await untilRevive(['--scene', '1', '--seed', '1']);
      await small.page.touchscreen.tap(button.x, button.y);
      // The demo video lasts five seconds; its reward comes a frame later.
      const deadline = Date.now() + 20000;
      const rewarded = () => small.log.some((l) => l.startsWith('HandleRewardedAdRewarded event received for 1 '));
      while (!rewarded()) {
        check(Date.now() < deadline, `no reward: ${small.log.slice(-5).join(' | ')}`);
        await new Promise((r) => setTimeout(r, 250));
      }
    });

    await step('a run played in the page is watched to the same score', async () => {
      // At 3x the shapes reach the danger line in seconds; the revive is
      // given up with a tap beside its button, and the game-over panel's
      // WATCH REPLAY plays the run again, here at the viewer's 3x.
      await untilRevive(['--scene', '1', '--seed', '1', '--speed', '3']);
      await tapAt(small, kGiveUpRevive);
      await new Promise((r) => setTimeout(r, 1500));  // the game-over panel's fade
      await tapAt(small, kWatchReplay);
      const watching = await h.waitForLine(small.log, (l) => l.startsWith('watching the run just played, score '), 5000, 'replay');
      for (let i = 0; i < 2; ++i) {
        await new Promise((r) => setTimeout(r, 200));
        await tapAt(small, [270, 480]);  // a tap steps the viewer's speed
      }
      const over = await h.waitForLine(small.log, (l) => l.startsWith('replay over after '), 120000, 'end of the replay');
      const score = (l) => l.slice(l.lastIndexOf(' ') + 1);
      console.log(`     ${watching}; ${over}`);
      check(score(over) === score(watching), `the replay ended on ${score(over)}, the run on ${score(watching)}`);
    });

    await step('?replay= plays a file of this site, and refuses others', async () => {
      const out = await h.runToExit(small, base, ['--headless', '--frames', '3000', '--scene', '1', '--seed', '4',
                                                 '--autoplay', '--record', '/tmp/run.sfr', '--print-state'], 60000);
      const bytes = Buffer.from(await small.page.evaluate(() => Array.from(FS.readFile('/tmp/run.sfr'))));
      const replays = await h.serve(www, {'/replays/run.sfr': bytes, '/replays/bad.sfr': Buffer.from('not a replay')});
      try {
        small.out.length = 0;
        await small.page.goto(replays.url + 'index.html?replay=replays/run.sfr&args=--print-state');
        const line = await h.waitForLine(small.out, (l) => l.startsWith('GameManager.score='), 120000, 'record');
        check(line === out.find((l) => l.startsWith('GameManager.score=')), `${line}, the run had ${field(out, 'GameManager.score')}`);
        for (const bad of ['//example.com/run.sfr', 'https://example.com/run.sfr', 'replays/bad.sfr']) {
          const refused = await h.openPage(browser, small.viewport, 'refused');
          await refused.page.goto(replays.url + 'index.html?replay=' + encodeURIComponent(bad));
          await h.waitForData(refused.page, 'firstFrame', 30000);
          const said = refused.log.filter((l) => l.startsWith('shapefall: cannot play the replay: '));
          check(said.length === 1, `${bad}: ${JSON.stringify(refused.log.slice(-5))}`);
          // The start menu comes up with the same words on its card.
          const card = await h.waitForLine(refused.log, (l) => l.startsWith('save notice: This replay cannot be played: '), 5000, 'card');
          // It names what was asked for, not the page's own copy of it.
          check(card.includes(bad) && !card.includes('/replay/run.sfr'), card);
          await refused.page.close();
        }
      } finally {
        replays.close();
      }
    });

    await small.page.close();
    await game.page.bringToFront();  // a tab behind another gets no frames

    // Level of the main shooter's balls in the stored profile.
    const storedBallsLevel = async () => {
      const probe = await h.openPage(browser, {width: 270, height: 480, deviceScaleFactor: 1}, 'probe');
      const out = await h.runToExit(probe, base, ['--headless', '--frames', '1', '--print-state'], 30000);
      await probe.page.close();
      return Number(field(out, 'UpgradeMenu.numberBallsLevel'));
    };
    const upgrades = async (name, locks = true) => {
      const g = await h.openPage(browser, {width: 270, height: 480, deviceScaleFactor: 1}, name);
      if (!locks) {
        await g.page.evaluateOnNewDocument(() => {
          Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined, configurable: true});
        });
      }
      await g.page.goto(base + h.argsQuery(['--scene', '2']));
      await h.waitForData(g.page, 'firstFrame', 30000);
      await new Promise((r) => setTimeout(r, 800));  // past the page's cover
      return g;
    };
    const buyBalls = async (g) => {
      await g.page.bringToFront();  // a tab behind another gets no frames
      await tapAt(g, kBuyBalls);
      await h.waitForLine(g.log, (l) => l === 'stacked', 5000, 'purchase');
    };

    await step('a purchase survives the page closed at once', async () => {
      // Bot runs on this seed earn the coins for the purchases of this and
      // the next steps (each costs 10 more than the last).
      const rich = await h.openPage(browser, {width: 270, height: 480, deviceScaleFactor: 1}, 'rich');
      let coins = 0;
      for (let run = 0; run < 6 && coins < 110; ++run) {
        const out = await h.runToExit(rich, base, ['--headless', '--frames', '9000', '--scene', '1', '--seed', '2',
                                                  '--autoplay', '--print-state'], 120000);
        coins = Number(field(out, 'SceneTransition.money'));
      }
      check(coins >= 110, `only ${coins} coins`);
      await rich.page.close();
      const before = await storedBallsLevel();
      const shop = await upgrades('shop');
      await buyBalls(shop);
      await shop.page.close();
      const after = await storedBallsLevel();
      check(after === before + 1, `level ${after} after the purchase, ${before} before`);
    });

    // With the Web Locks API, and with the lease in localStorage a page
    // without it (plain http to another machine) uses instead.
    for (const locks of [true, false]) {
    await step(`two pages${locks ? '' : ' without Web Locks'}: the second is read-only until the first closes`, async () => {
      const before = await storedBallsLevel();
      const first = await upgrades('first', locks);
      const second = await upgrades('second', locks);
      await h.waitForLine(second.log, (l) => l === 'save marker: Progress is not being saved: Shapefall is open in another tab',
                          5000, 'strip on the second page');
      check(!first.log.some((l) => l.startsWith('save marker:')), `the first page shows a strip: ${first.log.join(' | ')}`);
      await buyBalls(second);  // on its stale copy, kept nowhere
      await buyBalls(first);
      await first.page.close();
      // The second takes the lock, loads what the first left, and writes
      // from its next page on, saying its own purchase was not kept.
      await new Promise((r) => setTimeout(r, 1500));
      await second.page.bringToFront();
      await second.page.keyboard.press('Escape');
      await h.waitForLine(second.log, (l) => l.startsWith('profile writable again'), 5000, 'take-over');
      await h.waitForLine(second.log, (l) => l.startsWith('save notice: ') && l.includes('was not kept'), 5000, 'card');
      await second.page.close();
      const after = await storedBallsLevel();
      check(after === before + 1, `level ${after}: the first page bought one from ${before}`);
    });
    }

    await step('without IndexedDB the game plays and says progress is not kept', async () => {
      const bare = await browser.newPage();
      const seen = h.watchConsole(bare, 'bare');
      await bare.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});
      });
      await bare.setViewport({width: 270, height: 480, deviceScaleFactor: 1});
      await bare.goto(base + h.argsQuery(['--scene', '1']));
      await h.waitForData(bare, 'firstFrame', 30000);
      await h.waitForLine(seen.log, (l) => l === 'save marker: Progress is not being saved: this browser keeps no storage for the page',
                          5000, 'strip');
      await bare.close();
    });

    await step('a browser that blocks storage is named in the strip', async () => {
      const blocked = await browser.newPage();
      const seen = h.watchConsole(blocked, 'blocked');
      // As a browser with the site's storage blocked: every open fails.
      await blocked.evaluateOnNewDocument(() => {
        const open = () => {
          const request = {};
          setTimeout(() => {
            request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
            if (request.onerror) request.onerror({target: request, preventDefault() {}});
          });
          return request;
        };
        Object.defineProperty(window, 'indexedDB', {value: {open}, configurable: true});
      });
      await blocked.setViewport({width: 270, height: 480, deviceScaleFactor: 1});
      await blocked.goto(base + h.argsQuery(['--scene', '1']));
      await h.waitForData(blocked, 'firstFrame', 30000);
      await h.waitForLine(seen.log, (l) => l === 'save marker: Progress is not being saved: your browser blocks storage for this page',
                          5000, 'strip');
      await blocked.close();
    });

    const damaged = await browser.newPage();
    await step('a damaged save is kept aside and the game starts', async () => {
      const {log} = h.watchConsole(damaged, 'damaged');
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
      await game.page.goto(base + 'index.html');
      await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      const cdp = await game.page.createCDPSession();
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
      await game.page.setOfflineMode(true);
      try {
        await game.page.goto(base + 'index.html?args=--scene+2');
        await h.waitForData(game.page, 'firstFrame', 30000);
      } finally {
        await game.page.setOfflineMode(false);
      }
    });

    await step("a new build's service worker replaces the old cache", async () => {
      // A copy of the page whose worker is then swapped for a new build's.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-sw-'));
      for (const f of fs.readdirSync(www)) fs.copyFileSync(path.join(www, f), path.join(dir, f));
      const copy = await h.serve(dir);
      const page = await browser.newPage();
      h.watchConsole(page, 'worker');
      const caches = () => page.evaluate(() => caches.keys());
      try {
        await page.goto(copy.url + 'index.html');
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
        const old = await caches();
        check(old.length === 1, `caches ${JSON.stringify(old)} after the first visit`);
        // The game server's API is live: even an answer in the cache is not used.
        const api = await page.evaluate(async (name) => {
          await (await caches.open(name)).put('/api/boards', new Response('stale'));
          const r = await fetch('/api/boards');
          return r.status;
        }, old[0]);
        check(api === 404, `/api/ answered ${api} through the worker, not by the server`);
        const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
        fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(/shapefall-[0-9a-f]{16}/, 'shapefall-0123456789abcdef'));
        await page.goto(copy.url + 'index.html');
        // As a visit does when its worker's script has changed.
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        const deadline = Date.now() + 15000;
        let now = await caches();
        while (!(now.length === 1 && now[0] === 'shapefall-0123456789abcdef') && Date.now() < deadline) {
          await new Promise((r) => setTimeout(r, 200));
          now = await caches();
        }
        check(now.length === 1 && now[0] === 'shapefall-0123456789abcdef', `caches ${JSON.stringify(now)} after the new build`);
      } finally {
        await page.close();
        copy.close();
        fs.rmSync(dir, {recursive: true, force: true});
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
    await step('our GL path draws what SDL\'s renderer draws, and what the desktop draws', async () => {
      // --screenshot in the page: the fixed frame time, the last frame read
      // back into a PNG file of the page's memory.
      const args = ['--frames', '600', '--scene', '1', '--seed', '12', '--autoplay', '--stats'];
      const shoot = async (sdlPath) => {
        const shot = await h.openPage(browser, {width: 540, height: 960, deviceScaleFactor: 1}, 'shot');
        try {
          if (sdlPath) {
            await shot.page.evaluateOnNewDocument(() => {
              window.Module = {preRun: [() => { ENV.SHAPEFALL_DRAW = 'sdl'; }]};
            });
          }
          const out = await h.runToExit(shot, base, ['--screenshot', '/shot.png', ...args, '--data-dir', '/shot'], 120000);
          const bytes = await shot.page.evaluate(() => Array.from(FS.readFile('/shot.png')));
          return {image: h.decodePng(Buffer.from(bytes)), renderer: out.find((l) => l.startsWith('stats: renderer')) || ''};
        } finally {
          await shot.page.close();
        }
      };
      const ours = await shoot(false), sdls = await shoot(true);
      check(ours.renderer.includes('(our GL path)'), `the page drew without our GL path: ${ours.renderer}`);
      check(!sdls.renderer.includes('(our GL path)'), `SHAPEFALL_DRAW=sdl still drew with our GL path: ${sdls.renderer}`);
      const same = h.comparePixels(ours.image, sdls.image);
      check(same.largest <= 2 && same.differing <= same.pixels / 1000,
            `against SDL's renderer: ${same.differing} pixels differ, by up to ${same.largest}`);
      if (native && fs.existsSync('/usr/bin/xvfb-run')) {
        // Another rasteriser (Mesa's llvmpipe, not SwiftShader) draws some
        // shapes' edges a pixel apart and rounds some blends by a step.
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-shot-'));
        try {
          execFileSync('xvfb-run', ['-a', native, '--screenshot', path.join(dir, 'shot.png'), ...args,
                                    '--data-dir', path.join(dir, 'data')], {stdio: 'ignore'});
          const desktop = h.decodePng(fs.readFileSync(path.join(dir, 'shot.png')));
          const near = h.comparePixels(ours.image, desktop, 32);
          check(near.differing <= near.pixels / 1000,
                `against the desktop: ${near.differing} pixels differ by more than 32`);
          console.log(`     the desktop's picture: ${near.differing} pixels apart by more than 32, ` +
                      `${h.comparePixels(ours.image, desktop).differing} by any amount`);
        } finally {
          fs.rmSync(dir, {recursive: true, force: true});
        }
      }
    });
    await step('no console warning or error but those expected', async () => {
      const unexpected = h.noise.filter((n) => !kExpectedNoise.some((re) => re.test(n)));
      check(unexpected.length === 0, unexpected.slice(0, 10).join('\n'));
    });
  } finally {
    await h.close(browser);
    server.close();
  }
  if (steps.failures) {
    console.log(`smoke: ${steps.failures} failed; screenshots in ${shots}`);
    process.exit(1);
  }
  fs.rmSync(shots, {recursive: true, force: true});
  console.log('smoke: all passed');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
