// What the browser tests share: a static server for build-web/www on
// 127.0.0.1, Debian's headless Chromium over the DevTools protocol, the game's
// page with its console split into standard output (console.log) and the
// rest, and a PNG reader for looking at pixels.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves dir on 127.0.0.1 at a free port, and the buffers of extra by their
// paths ('/replays/run.sfr'). Answers {url, close()}.
async function serve(dir, extra = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (extra[name]) {
      res.writeHead(200, {'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-cache'});
      res.end(extra[name]);
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache'});
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// Headless Chromium with a fresh profile (so IndexedDB starts empty) and
// SwiftShader's WebGL. The sandbox needs user namespaces a root CI lacks.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'shapefall-chromium-'));
  const args = ['--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    userDataDir: profile, protocolTimeout: 600000,
  });
  browser.profileDir = profile;
  return browser;
}

// Closes the browser and removes its profile.
async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profileDir, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
}

const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Every console warning and error of every page, and every uncaught
// exception: "NAME: text", for a test to hold against what it expects.
const noise = [];

// A page of the game. out collects standard output, log the rest.
async function openPage(browser, viewport = phone, name = 'page') {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const out = [], log = [];
  watchConsole(page, name, out, log);
  return {page, out, log, viewport};
}

// Splits a page's console into out (console.log) and log (the rest), and
// notes its warnings and errors in noise.
function watchConsole(page, name, out = [], log = []) {
  page.on('console', (m) => {
    (m.type() === 'log' ? out : log).push(m.text());
    if (m.type() === 'warn' || m.type() === 'warning' || m.type() === 'error') noise.push(`${name}: ${m.text()}`);
  });
  page.on('pageerror', (e) => {
    log.push('pageerror: ' + e.message);
    noise.push(`${name}: pageerror: ${e.message}`);
  });
  return {out, log};
}

// Waits until some line of lines passes test; answers it.
async function waitForLine(lines, test, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const line = lines.find(test);
    if (line !== undefined) return line;
    if (Date.now() > deadline) throw new Error(`no ${what} within ${timeoutMs / 1000} s: ${lines.slice(-6).join(' | ')}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

function argsQuery(args) {
  return args.length ? 'index.html?args=' + args.map(encodeURIComponent).join('+') : 'index.html';
}

async function waitForData(page, key, timeoutMs) {
  await page.waitForFunction((k) => document.documentElement.dataset[k] !== undefined,
                             {timeout: timeoutMs, polling: 100}, key);
  return page.evaluate((k) => document.documentElement.dataset[k], key);
}

// Runs the game with these flags to its end; answers its standard output.
async function runToExit(game, base, args, timeoutMs) {
  game.out.length = 0;
  await game.page.goto(base + argsQuery(args));
  const code = await waitForData(game.page, 'exit', timeoutMs);
  if (code !== '0') throw new Error(`exit ${code} for ${args.join(' ')}:\n${game.log.slice(-20).join('\n')}`);
  return game.out.slice();
}

function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, depth = 0, colour = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); depth = data[8]; colour = data[9];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  if (depth !== 8 || (colour !== 6 && colour !== 2)) throw new Error('unsupported PNG');
  const bpp = colour === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return {width, height, at: (x, y) => Array.from(px.subarray((y * width + x) * bpp, (y * width + x) * bpp + 3))};
}

// The pixels of the page as it shows now (CSS pixels x the device ratio).
async function screenshot(page, file) {
  const buffer = Buffer.from(await page.screenshot(file ? {path: file} : {}));
  return decodePng(buffer);
}

// Two pictures of one size, pixel by pixel: how many differ by more than
// over in some channel, and the largest difference.
function comparePixels(a, b, over = 0) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`${a.width}x${a.height} against ${b.width}x${b.height}`);
  let differing = 0, largest = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const p = a.at(x, y), q = b.at(x, y);
      const d = Math.max(Math.abs(p[0] - q[0]), Math.abs(p[1] - q[1]), Math.abs(p[2] - q[2]));
      if (d > over) ++differing;
      if (d > largest) largest = d;
    }
  }
  return {differing, largest, pixels: a.width * a.height};
}

function near(rgb, target, tolerance = 24) {
  return rgb.every((v, i) => Math.abs(v - target[i]) <= tolerance);
}

// The scripts' steps: each runs, prints "ok" or "FAIL" with its time, and a
// failed one is counted instead of ending the script. Only steps whose names
// match `only` (a RegExp, or null for all) run.
function steps(only = null) {
  const run = {failures: 0};
  run.step = async (name, fn) => {
    if (only && !only.test(name)) return;
    const started = Date.now();
    try {
      await fn();
      console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++run.failures;
      console.log(`FAIL ${name}: ${e.message}`);
    }
  };
  return run;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

module.exports = {serve, launch, close, phone, openPage, watchConsole, waitForLine, noise, argsQuery, waitForData,
                  runToExit, screenshot, decodePng, comparePixels, near, steps, check};
