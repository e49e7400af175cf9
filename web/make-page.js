#!/usr/bin/env node
// Lays out the page around the built module in the www folder:
//   node make-page.js PALETTE_HPP PAGE_DIR WWW_DIR
// - the app icons, drawn here in the game's own palette (read from the
//   game's Palette header): the start menu's play disc on the background
// - index.html and the app manifest, in the background colour
// - the service worker, with the list of files to keep and a cache name
//   that changes with their content
// - a gzip and a brotli twin of each text and binary file, for a server
//   that sends them by Accept-Encoding (scripts/web-serve.py)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [palettePath, pageDir, www] = process.argv.slice(2);
if (!www) {
  console.error('usage: make-page.js PALETTE_HPP PAGE_DIR WWW_DIR');
  process.exit(2);
}

function paletteColour(source, name) {
  const m = source.match(new RegExp(`\\b${name} = platform::Color::rgb255\\((\\d+), (\\d+), (\\d+)\\)`));
  if (!m) throw new Error(`make-page: ${name} not found in ${palettePath}`);
  return m.slice(1, 4).map(Number);
}
const palette = fs.readFileSync(palettePath, 'utf8');
const background = paletteColour(palette, 'kBackground');
const gold = paletteColour(palette, 'kGold');
const goldDark = paletteColour(palette, 'kGoldDark');
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');

// Coverage of one sample point (x, y in units of the icon, centre 0,0).
function inCircle(x, y, r) { return x * x + y * y <= r * r; }
function inTriangle(x, y, [a, b, c]) {
  const side = (p, q) => (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  const s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// The play disc: a faint ring, the gold disc and the dark arrow, in the
// start menu's proportions, within the middle 80 % a maskable icon keeps.
function drawIcon(size) {
  const disc = 0.31, ring = disc * 188 / 156;
  const arrowX = disc * 10 / 78, halfW = disc * 29 / 78, halfH = disc * 33 / 78;
  const arrow = [[-0.8, -1], [1, 0], [-0.8, 1]].map(([x, y]) => [arrowX + x * halfW, y * halfH]);
  const n = 4;  // n x n samples a pixel
  const rgba = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const x = (px + (sx + 0.5) / n) / size - 0.5, y = (py + (sy + 0.5) / n) / size - 0.5;
          let c = background;
          if (inCircle(x, y, ring)) c = c.map((v, i) => v + (gold[i] - v) * 0.14);
          if (inCircle(x, y, disc)) c = gold;
          if (inTriangle(x, y, arrow)) c = goldDark;
          for (let i = 0; i < 3; ++i) sum[i] += c[i];
        }
      }
      const o = (py * size + px) * 4;
      for (let i = 0; i < 3; ++i) rgba[o + i] = Math.round(sum[i] / (n * n));
      rgba[o + 3] = 255;
    }
  }
  return png(size, size, rgba);
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

fs.writeFileSync(path.join(www, 'icon-192.png'), drawIcon(192));
fs.writeFileSync(path.join(www, 'icon-512.png'), drawIcon(512));
for (const name of ['index.html', 'manifest.webmanifest']) {
  const text = fs.readFileSync(path.join(pageDir, name), 'utf8').replaceAll('@BACKGROUND@', hex(background));
  fs.writeFileSync(path.join(www, name), text);
}

const files = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
               'shapefall.js', 'shapefall.wasm', 'shapefall.data'];
const hash = crypto.createHash('sha256');
for (const f of files) hash.update(fs.readFileSync(path.join(www, f)));
const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...files.map((f) => './' + f)]));
fs.writeFileSync(path.join(www, 'sw.js'), worker);

// Compressed once here, at the highest settings, rather than by the server
// on every request.
for (const f of [...files, 'sw.js'].filter((f) => !f.endsWith('.png'))) {
  const file = path.join(www, f);
  const bytes = fs.readFileSync(file);
  const twins = {
    '.gz': zlib.gzipSync(bytes, {level: 9}),
    '.br': zlib.brotliCompressSync(bytes, {params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [zlib.constants.BROTLI_PARAM_MODE]: f.endsWith('.wasm') || f.endsWith('.data')
        ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT,
    }}),
  };
  for (const [suffix, packed] of Object.entries(twins)) {
    if (packed.length < bytes.length) fs.writeFileSync(file + suffix, packed);
    else fs.rmSync(file + suffix, {force: true});
  }
}
