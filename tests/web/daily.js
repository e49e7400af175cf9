#!/usr/bin/env node
// The daily board in the browser, in headless Chromium with touch, on the
// page served by a real shapefall-server (the page and the API on one
// origin, 127.0.0.1, a free port):
//   node daily.js WWW_DIR SERVER_BINARY
// 1. DAILY on the start menu, tapped, starts the day's run;
// 2. a bot's daily run at the page's own, uneven frame times is sent at its
//    end and verified by the native server;
// 3. with the network cut (DevTools offline) at the run's end it waits in
//    the outbox (IndexedDB), and goes out once the network returns;
// 4. the page joins a desktop game's player by a link code and ends with the
//    coins the desktop holds.
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const h = require('./harness');

const [www, serverBinary] = process.argv.slice(2);
if (!www || !serverBinary) {
  console.error('usage: daily.js WWW_DIR SERVER_BINARY');
  process.exit(2);
}

// The server on a free loopback port with a data folder of its own; it dies
// with this process.
async function startServer() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-daily-'));
  const child = spawn(serverBinary, ['--bind', '127.0.0.1', '--port', '0', '--data', data,
                                     '--www', path.resolve(www), '--workers', '1', '--threads', '2'],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  process.on('exit', () => child.kill('SIGKILL'));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server did not start:\n' + log)), 20000);
    const look = setInterval(() => {
      const m = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) {
        clearInterval(look);
        clearTimeout(timer);
        resolve(m[1]);
      }
    }, 50);
  });
  return {url, log: () => log, stop: () => {
    child.kill('SIGTERM');
    fs.rmSync(data, {recursive: true, force: true});
  }};
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => { try { resolve(JSON.parse(body)); } catch (e) { reject(e); } });
    }).on('error', reject);
  });
}

// One JSON exchange with the server, with a bearer token when given.
function requestJson(method, url, body, token) {
  return new Promise((resolve, reject) => {
    const data = body === null ? '' : JSON.stringify(body);
    const req = http.request(url, {method, headers: {
      'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data),
      ...(token ? {Authorization: 'Bearer ' + token} : {})}}, (res) => {
      let text = '';
      res.on('data', (d) => (text += d));
      res.on('end', () => { try { resolve(JSON.parse(text)); } catch (e) { reject(new Error(text)); } });
    });
    req.on('error', reject);
    req.end(data);
  });
}

function onPage(viewport, x, y) {
  const scale = Math.min(viewport.width / 540, viewport.height / 960);
  return {x: (viewport.width - 540 * scale) / 2 + x * scale, y: (viewport.height - 960 * scale) / 2 + y * scale};
}

async function until(what, fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const steps = h.steps();
const step = steps.step;
const check = h.check;

(async () => {
  const server = await startServer();
  const browser = await h.launch();
  const today = (await getJson(server.url + 'api/v1/daily')).board;
  const board = async () => getJson(server.url + 'api/v1/boards/' + today);
  try {
    const game = await h.openPage(browser);
    const logged = (text) => game.log.concat(game.out).some((l) => l.includes(text));

    await step('DAILY on the start menu, tapped, starts the day\'s run', async () => {
      await game.page.goto(server.url + 'index.html');
      await h.waitForData(game.page, 'firstFrame', 60000).catch(() => {});
      await new Promise((r) => setTimeout(r, 1500));
      const at = onPage(game.viewport, 270, 960 - 132);
      await game.page.touchscreen.tap(at.x, at.y);
      await until('the daily run', async () => logged('selected ball is'), 20000);
    });

    await step('a bot\'s daily run in the page is verified by the native server', async () => {
      await game.page.goto(server.url + h.argsQuery(['--daily', '--autoplay', '--ads', 'none']));
      await until('the run sent', async () => logged('online: run '), 480000);
      const b = await until('a verified entry', async () => {
        const b = await board();
        return b.count >= 1 ? b : null;
      }, 30000).catch((e) => { throw new Error(e.message + '\n' + server.log().split('\n').filter((l) => /verify| run \d+ board/.test(l)).join('\n')); });
      check(b.entries[0].rank === 1, JSON.stringify(b));
      // The page copies its files to IndexedDB off the frame; a player on the
      // panel gives it that moment before leaving.
      await new Promise((r) => setTimeout(r, 3000));
    });

    await step('offline at the run\'s end: it waits, then goes out once the network returns', async () => {
      game.log.length = 0;
      game.out.length = 0;
      await game.page.goto(server.url + h.argsQuery(['--daily', '--autoplay', '--ads', 'none']));
      await h.waitForData(game.page, 'firstFrame', 60000).catch(() => {});
      await game.page.setOfflineMode(true);
      await until('the run queued', async () => logged('online: waiting to send (offline)'), 480000);
      check(!logged('online: run '), 'sent while offline');
      await game.page.setOfflineMode(false);
      await until('the run sent after the network returned', async () => logged('online: run '), 30000);
      if (process.env.DAILY_DEBUG) console.log(game.log.concat(game.out).filter((l) => l.includes('online') || l.includes('game over')).join('\n'));
      const sent = server.log().split('\n').filter((l) => l.includes('POST /api/v1/boards/')).length;
      check(sent === 2, `${sent} submissions:\n${server.log()}`);
      // A run of its own (run 2), not the first one sent again.
      await until('its verdict', async () => / run 2 board \S+: (verified|rejected)/.test(server.log()), 60000);
    });

    await step('the page joins a desktop player by its code and takes its profile', async () => {
      // The desktop game beside the server binary, with a data folder of its own.
      const native = path.join(path.dirname(serverBinary), 'shapefall');
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-desktop-'));
      const address = server.url.replace(/\/$/, '');
      const desktop = (args) => execFileSync(native, ['--headless', '--ads', 'none', '--data-dir', dir,
                                                      '--server', address, ...args], {timeout: 120000});
      try {
        // A desktop player who sent daily runs before; a bot's run earns
        // coins, and the next start sends them.
        const made = await requestJson('POST', server.url + 'api/v1/players', {}, null);
        fs.writeFileSync(path.join(dir, 'online-player.txt'), `id=${made.id}\ntoken=${made.token}\n`,
                         {mode: 0o600});
        desktop(['--scene', '1', '--autoplay', '--frames', '3600', '--seed', '5']);
        desktop(['--frames', '5']);
        const who = Object.fromEntries(fs.readFileSync(path.join(dir, 'online-player.txt'), 'utf8')
                                         .trim().split('\n').map((l) => l.split('=')));
        const device = fs.readFileSync(path.join(dir, 'device.txt'), 'utf8').trim();
        const save = fs.readFileSync(path.join(dir, 'save33.fun'));
        // The save ends with money, the best score (int32 each) and the end byte.
        const money = save.readInt32LE(save.length - 9);
        check(money > 0, 'the bot earned nothing');
        const link = await requestJson('POST', server.url + `api/v1/players/${who.id}/links`,
                                       {device}, who.token);
        check(typeof link.code === 'string', JSON.stringify(link));
        game.log.length = 0;
        game.out.length = 0;
        await game.page.goto(server.url + h.argsQuery(['--link', link.code, '--ads', 'none']));
        const merged = await until('the merged profile', async () => game.log.concat(game.out)
          .find((l) => l.includes('sync: the profile now holds')), 60000);
        check(merged.includes(`(${money} coins)`), `${merged}, the desktop holds ${money}`);
        const list = await requestJson('GET', server.url + `api/v1/players/${who.id}/devices`, null,
                                       who.token);
        check(list.devices.length === 2, JSON.stringify(list));
      } finally {
        fs.rmSync(dir, {recursive: true, force: true});
      }
    });
  } finally {
    await h.close(browser);
    server.stop();
  }
  process.exit(steps.failures ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
