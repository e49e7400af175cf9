#!/usr/bin/env node
// Where the page's time goes, with the CPU throttled as a phone's:
//   node bench/web-profile.js WWW_DIR [FRAMES] [RATE]
// WWW_DIR is best `scripts/web.sh profile`'s build-web-prof/www (the wasm
// keeps its function names there); run `npm ci` in tests/web first.
// FRAMES defaults to 900, RATE to 4. SHAPEFALL_PROFILE_ONLY=startup or
// =frames runs one part; SHAPEFALL_TRACE_OUT=FILE keeps the start-up trace.
//
// Two parts:
// - start-up: a trace of a fresh page (no flags, the start menu) from the
//   load until a second after its first frame. Every main-thread task over
//   50 ms is listed with its time and what ran in it; "ours" are the tasks
//   that run the page's script or wasm (shapefall.js, the module's compile
//   and instantiation). The total blocking time of our tasks (the part of
//   each over 50 ms) is printed apart from the rest (headless Chromium's
//   canvas read-back for software compositing, the browser's own work).
// - frames: a CPU profile of the bench's seeded strong run (the same as
//   bench/web-frame-bench.js), from its first frame to its end: self time per
//   function, and the inclusive time of the calls that make up a frame
//   (the draw list, the GL calls, the simulation), per frame.
'use strict';
const path = require('path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'harness'));
const {strongProfile} = require(path.join(__dirname, '..', 'tests', 'web', 'strong-profile'));

const [www, framesArg, rateArg] = process.argv.slice(2);
if (!www) {
  console.error('usage: web-profile.js WWW_DIR [FRAMES] [RATE]');
  process.exit(2);
}
const frames = Number(framesArg || 900);
const rate = Number(rateArg || 4);
const page1x = {width: 540, height: 960, deviceScaleFactor: 1};

async function throttled(browser) {
  const game = await h.openPage(browser, page1x);
  const cdp = await game.page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  return {game, cdp};
}

// The main thread's top-level tasks of a trace, each with the events in it.
function longTasks(events) {
  // The page's renderer main thread: of the renderers' main threads, the one
  // that ran the module's script.
  const mains = events.filter((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain');
  const ranScript = (m) => events.some((e) => e.pid === m.pid && e.tid === m.tid && e.args && e.args.data &&
                                              /shapefall\.js/.test(e.args.data.url || ''));
  const main = mains.find(ranScript);
  if (!main) return [];
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur);
  const tasks = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask')
                    .sort((a, b) => a.ts - b.ts);
  const top = [];
  for (const t of tasks) {
    const last = top[top.length - 1];
    if (last && t.ts < last.ts + last.dur) continue;  // nested
    top.push(t);
  }
  return top.filter((t) => t.dur >= 50000).map((t) => {
    const inside = onMain.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur);
    const names = new Map();
    for (const e of inside) names.set(e.name, Math.max(names.get(e.name) || 0, e.dur));
    const urls = inside.map((e) => e.args && e.args.data && (e.args.data.url || e.args.data.scriptName))
                     .filter(Boolean);
    const ours = urls.some((u) => /shapefall\.(js|wasm)/.test(u)) ||
                 inside.some((e) => /^(v8\.wasm|wasm\.|FireAnimationFrame)/.test(e.name));
    // The compositor's commit: in headless Chromium it reads the canvas
    // back for software compositing, which is not the page's own work.
    const commit = inside.filter((e) => e.name === 'Commit').reduce((s, e) => s + e.dur, 0);
    const what = [...names.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4)
                     .map(([n, d]) => `${n} ${(d / 1000).toFixed(0)}`).join(', ');
    return {start: t.ts, ms: t.dur / 1000, ours, commitMs: commit / 1000, what};
  });
}

async function startup(browser, url) {
  const {game, cdp} = await throttled(browser);
  const chunks = [];
  cdp.on('Tracing.dataCollected', (d) => chunks.push(...d.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 200});
  await cdp.send('Profiler.start');
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
                                       'v8', 'v8.wasm', 'toplevel', '__metadata']},
  });
  await game.page.goto(url + 'index.html');
  const first = Number(await h.waitForData(game.page, 'firstFrame', 120000));
  const {profile: cpu} = await cdp.send('Profiler.stop');
  await new Promise((r) => setTimeout(r, 1000 * rate));
  await cdp.send('Tracing.end');
  await done;
  if (process.env.SHAPEFALL_TRACE_OUT) require('fs').writeFileSync(process.env.SHAPEFALL_TRACE_OUT, JSON.stringify(chunks));
  await game.page.close();
  const nav = chunks.find((e) => e.name === 'navigationStart' || e.name === 'TracingStartedInBrowser');
  const t0 = nav ? nav.ts : 0;
  const tasks = longTasks(chunks);
  console.log(`## start-up at CPU ${rate}x: first frame at ${first.toFixed(0)} ms; tasks over 50 ms:`);
  // Our share of a task is its time less the compositor's commit in it.
  let oursTbt = 0, otherTbt = 0, oursLongest = 0;
  for (const t of tasks) {
    const own = t.ours ? t.ms - t.commitMs : 0;
    oursTbt += Math.max(0, own - 50);
    oursLongest = Math.max(oursLongest, own);
    otherTbt += Math.max(0, t.ms - 50) - Math.max(0, own - 50);
    console.log(`  ${t.ours ? 'ours ' : 'other'} at ${((t.start - t0) / 1000).toFixed(0).padStart(6)} ms: ` +
                `${t.ms.toFixed(0).padStart(4)} ms${t.commitMs ? ` (commit ${t.commitMs.toFixed(0)})` : ''}  (${t.what})`);
  }
  console.log(`  blocking time (over 50 ms): ours ${oursTbt.toFixed(0)} ms (longest ${oursLongest.toFixed(0)} ms), ` +
              `the rest ${otherTbt.toFixed(0)} ms (the browser's own tasks and commits)`);
  console.log('  the start-up\'s CPU profile, to the first frame:');
  summarise(cpu, 1, 70);
}

// Self and inclusive times of a CPU profile's nodes, by function name.
function summarise(profile, drawn, inclusiveTop = 0) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const self = new Map();
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; ++i) {
    const id = profile.samples[i];
    self.set(id, (self.get(id) || 0) + (dt[i + 1] || 0));
  }
  const name = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'anonymous'})`;
  const selfByName = new Map(), inclusive = new Map();
  for (const [id, us] of self) {
    const n = byId.get(id);
    selfByName.set(name(n), (selfByName.get(name(n)) || 0) + us);
    // Each name counted once per sample, however deep it recurs.
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const nm = name(byId.get(at));
      if (seen.has(nm)) continue;
      seen.add(nm);
      inclusive.set(nm, (inclusive.get(nm) || 0) + us);
    }
  }
  const per = (us) => (us / 1000 / drawn).toFixed(3).padStart(7);
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  const idle = ['(idle)', '(program)', '(garbage collector)'].reduce((s, n) => s + (selfByName.get(n) || 0), 0);
  console.log(`  ${drawn} drawn frames; ms a frame: busy ${per(total - idle)} (idle and program apart)`);
  console.log('  self time, ms a frame:');
  [...selfByName.entries()].filter(([n]) => n !== '(idle)').sort((a, b) => b[1] - a[1]).slice(0, 40)
      .forEach(([n, us]) => console.log(`   ${per(us)}  ${n.slice(0, 150)}`));
  if (inclusiveTop) {
    console.log('  inclusive time, ms:');
    [...inclusive.entries()].sort((a, b) => b[1] - a[1]).slice(0, inclusiveTop)
        .forEach(([n, us]) => console.log(`   ${per(us)}  ${n.slice(0, 150)}`));
    return;
  }
  const parts = ['SdlRenderer::build', 'SdlRenderer::submit', 'GlBatchRenderer::submit', 'SDL_RenderPresent',
                 'Engine::frame', 'FrameDriver::step', 'PacedFileWriter', 'glDrawElements', 'glBufferSubData',
                 'glBufferData', 'GLES2_QueueGeometry', 'GLES2_RunCommandQueue', 'SDL_RenderGeometry',
                 '_glDrawElements', '_glBufferSubData', '_glDrawArrays'];
  console.log('  inclusive, ms a frame:');
  for (const p of parts) {
    const matched = [...inclusive.entries()].filter(([n]) => n.includes(p));
    if (!matched.length) continue;
    const us = Math.max(...matched.map(([, v]) => v));
    console.log(`   ${per(us)}  ${p}`);
  }
}

async function framesProfile(browser, url) {
  const {game, cdp} = await throttled(browser);
  const profile = Array.from(strongProfile());
  await game.page.evaluateOnNewDocument((bytes) => {
    window.Module = {preRun: [() => {
      FS.mkdirTree('/strong');
      FS.writeFile('/strong/save33.fun', new Uint8Array(bytes));
    }]};
  }, profile);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 200});
  const run = ['--scene', '1', '--seed', '4', '--autoplay', '--frames', String(frames), '--stats',
               '--data-dir', '/strong'];
  game.out.length = 0;
  await game.page.goto(url + 'index.html?args=' + run.map(encodeURIComponent).join('+'));
  await h.waitForData(game.page, 'firstFrame', 120000);
  await cdp.send('Profiler.start');
  const drawnNow = () => game.page.evaluate(() => (Module.shapefallFrames || {drawn: 0}).drawn);
  const drawn0 = await drawnNow();
  await h.waitForData(game.page, 'exit', 3600000);
  const {profile: cpu} = await cdp.send('Profiler.stop');
  const drawn = (await drawnNow()) - drawn0;
  console.log(`## frames at CPU ${rate}x: strong profile, seed 4, ${frames} frames`);
  game.out.filter((l) => /^(summary|frame|update|physics|draw|present)\b/.test(l))
      .forEach((l) => console.log('  ' + l));
  summarise(cpu, Math.max(1, drawn));
  await game.page.close();
}

(async () => {
  const server = await h.serve(www);
  const browser = await h.launch();
  try {
    const only = process.env.SHAPEFALL_PROFILE_ONLY;  // startup or frames
    if (only !== 'frames') await startup(browser, server.url);
    if (only !== 'startup') await framesProfile(browser, server.url);
  } finally {
    await h.close(browser);
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
