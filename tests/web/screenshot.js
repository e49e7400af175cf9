#!/usr/bin/env node
// A picture of the browser version on a phone-shaped viewport (390 x 844
// CSS pixels at a device pixel ratio of 2), in headless Chromium:
//   node screenshot.js WWW_DIR OUT.png SECONDS [GAME FLAGS...]
// e.g. node tests/web/screenshot.js build-web/www phone.png 20 --scene 1 --seed 11 --autoplay
'use strict';
const h = require('./harness');

const [www, out, seconds, ...args] = process.argv.slice(2);
if (!seconds) {
  console.error('usage: screenshot.js WWW_DIR OUT.png SECONDS [GAME FLAGS...]');
  process.exit(2);
}

(async () => {
  const server = await h.serve(www);
  const browser = await h.launch();
  try {
    const game = await h.openPage(browser);
    await game.page.goto(server.url + h.argsQuery(args));
    await h.waitForData(game.page, 'firstFrame', 30000);
    await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
    await game.page.screenshot({path: out});
  } finally {
    await h.close(browser);
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
