#!/usr/bin/env node
// The page in headless Chromium (Debian's, WebGL 2 on SwiftShader), driven
// as a viewer would: load it, click to start, watch. It runs on the fixed
// 1/30 s clock ("?fixed-step"), so frame N is the show at N / 30 s, and
// checks that
//   - the page starts and runs without a console error or exception,
//   - frames advance,
//   - one frame of every phase is text art: each of the 120 × 40 cells
//     holds only colours between two palette colours,
//   - with --native CAPTURE (orvanis-capture of the native build), the same
//     frames have the native frames' structure: over blocks of 6 × 4 cells,
//     the mean colours of the two frames differ by at most BLOCK_NEAR in
//     BLOCK_SHARE of the blocks and by at most BLOCK_MAX in all of them.
// Prints the frame rate of every phase and the start-up times. Then the
// EasyMesh playground (playground/ beside the show): a script compiles to
// its counts, a syntax error shows the caret under its column, and the page
// logs no console error.
//   node tools/web/browser-test.js [--site DIR] [--native CAPTURE] [--until SECONDS]
//                                  [--save DIR] [--paced] [--isolated]
// --isolated serves the page with COOP and COEP (the threaded variant,
// --site build/web-threads/site).
// --paced runs the show on its real clock instead, as a viewer sees it,
// and measures the frame rate of every phase by the time since the first
// frame (the same as show time while frames come at 15 fps or more); the
// frame checks are left out then.
// --save writes the grabbed frames (and the native ones) there as PPM files.
// Exit status 0 when every check holds; ends with "N passed, N failed".
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./cdp');
const { serve } = require('./serve');
const art = require('./text_art');

// Pixels may stray this far (0-255 units, Euclidean) from the segment
// between their cell's two palette colours: WebGL rounds a mix to 8 bits.
const CELL_TOLERANCE = 4;
// Frames are not pixel-identical to Mesa's: the glyph program's sine-hash
// noise turns small driver differences into other glyphs and shades (a
// third of the cells may differ in a colour). The picture underneath is
// the same, which the mean colour of blocks of 6 × 4 cells shows (0-255
// units, Euclidean; measured: at most 45, and 97.5 % or more within 32).
const BLOCK_NEAR = 32, BLOCK_SHARE = 0.95, BLOCK_MAX = 64;
const BLOCK_WIDTH = 64, BLOCK_HEIGHT = 72;

function blockMeans(image) {
  const out = [];
  for (let by = 0; by < image.height / BLOCK_HEIGHT; ++by)
    for (let bx = 0; bx < image.width / BLOCK_WIDTH; ++bx) {
      const sum = [0, 0, 0];
      for (let y = by * BLOCK_HEIGHT; y < (by + 1) * BLOCK_HEIGHT; ++y)
        for (let x = bx * BLOCK_WIDTH; x < (bx + 1) * BLOCK_WIDTH; ++x)
          for (let c = 0; c < 3; ++c) sum[c] += image.data[(y * image.width + x) * image.channels + c];
      out.push(sum.map((v) => v / (BLOCK_WIDTH * BLOCK_HEIGHT)));
    }
  return out;
}

const PHASES = [
  // At 5 s the intro's grid is 60 × 20 cells, each of 2 × 2 of the others.
  { name: 'intro', from: 0, to: 10, at: 5 },
  { name: 'bounce', from: 10, to: 25.5, at: 18 },
  { name: 'sphere grid', from: 25.5, to: 41, at: 33 },
  { name: 'one cog', from: 41, to: 48.5, at: 45 },
  { name: 'cog field', from: 48.5, to: 56, at: 52 },
  { name: 'torus wall', from: 56, to: 71, at: 63 },
  { name: 'last cog', from: 71, to: 150, at: 75 },
];

function parseArgs() {
  const args = process.argv.slice(2);
  const options = {
    site: path.join(__dirname, '../../build/web/site'),
    native: null,
    until: 76,
    save: null,
    paced: false,
    isolated: false,
  };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--site') options.site = args[++i];
    else if (args[i] === '--native') options.native = args[++i];
    else if (args[i] === '--until') options.until = Number(args[++i]);
    else if (args[i] === '--save') options.save = args[++i];
    else if (args[i] === '--paced') options.paced = true;
    else if (args[i] === '--isolated') options.isolated = true;
    else {
      console.error(`unknown argument ${args[i]}`);
      process.exit(2);
    }
  }
  return options;
}

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page before the click: grabs the wanted frames right after
// they are drawn (before the browser presents and clears the canvas) and
// keeps every frame's time.
function pageHook(frames) {
  return `(() => {
    const wanted = new Set(${JSON.stringify(frames)});
    window.__grabs = {};
    window.__times = [];
    orvanis.onFrame = (n) => {
      __times.push(performance.now());
      if (!wanted.has(n)) return;
      const gl = Module.ctx;
      const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      const pixels = new Uint8Array(${art.WIDTH} * ${art.HEIGHT} * 4);
      gl.readPixels(0, 0, ${art.WIDTH}, ${art.HEIGHT}, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
      __grabs[n] = pixels;
    };
  })()`;
}

// A grabbed frame, as a top-down RGBA image.
async function fetchGrab(page, frame) {
  const chunks = [];
  const size = art.WIDTH * art.HEIGHT * 4, step = 1 << 20;
  for (let offset = 0; offset < size; offset += step) {
    chunks.push(Buffer.from(await page.evaluate(`(() => {
      const p = __grabs[${frame}].subarray(${offset}, ${offset + step});
      let s = '';
      for (let i = 0; i < p.length; i += 8192) s += String.fromCharCode.apply(null, p.subarray(i, i + 8192));
      return btoa(s);
    })()`), 'base64'));
  }
  await page.evaluate(`delete __grabs[${frame}]`);
  const bottomUp = Buffer.concat(chunks), data = Buffer.alloc(size), stride = art.WIDTH * 4;
  for (let y = 0; y < art.HEIGHT; ++y)
    bottomUp.copy(data, y * stride, (art.HEIGHT - 1 - y) * stride, (art.HEIGHT - y) * stride);
  return { width: art.WIDTH, height: art.HEIGHT, channels: 4, data };
}

function writePpm(file, image) {
  const header = Buffer.from(`P6\n${image.width} ${image.height}\n255\n`);
  const rgb = Buffer.alloc(image.width * image.height * 3);
  for (let i = 0, j = 0; j < rgb.length; i += image.channels, j += 3)
    image.data.copy(rgb, j, i, i + 3);
  fs.writeFileSync(file, Buffer.concat([header, rgb]));
}

function nativeFrames(capture, times) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanis-native-'));
  const args = [];
  for (const t of times) args.push('--at', String(t));
  args.push('--out', dir);
  const command = process.env.DISPLAY ? [capture, ...args]
    : ['xvfb-run', '-a', '-s', '-screen 0 1280x720x24 -noreset', capture, ...args];
  execFileSync(command[0], command.slice(1), {
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, SDL_AUDIODRIVER: process.env.SDL_AUDIODRIVER || 'dummy' },
  });
  const out = {};
  for (const t of times) {
    const file = path.join(dir, `frame-${t.toFixed(3).padStart(7, '0')}.png`);
    out[t] = art.readPng(fs.readFileSync(file));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

// The playground page: the default script compiles, a broken one shows its
// error with the caret, a fixed one compiles again.
async function testPlayground(browser, base) {
  const page = await browser.newPage();
  const errors = [];
  page.on('Runtime.exceptionThrown', (p) => errors.push(p.exceptionDetails.text));
  page.on('Runtime.consoleAPICalled', (p) => { if (p.type === 'error') errors.push('console error'); });
  page.on('Log.entryAdded', (p) => { if (p.entry.level === 'error') errors.push(p.entry.text); });
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  await page.send('Page.navigate', { url: `${base}playground/` });
  const report = () => page.evaluate(`document.getElementById('report').textContent`);
  let text = '';
  for (let i = 0; i < 100 && !text.startsWith('ok'); ++i) {
    await sleep(100);
    text = await page.evaluate(`document.getElementById('report') ? document.getElementById('report').textContent : ''`);
  }
  check(/^ok: 1600 vertices, 800 triangles/.test(text), 'the playground compiles its first script', text.trim());
  const type = (script) => page.evaluate(`(() => {
    const s = document.getElementById('script');
    s.value = ${JSON.stringify(script)};
    s.dispatchEvent(new Event('input'));
  })()`);
  await type('sc#f00 [asph 4 12 ] (]');
  await sleep(800);
  text = await report();
  const lines = text.split('\n');
  check(lines[0] === 'sc#f00 [asph 4 12 ] (]' && lines[1] === ' '.repeat(19) + '^' &&
        /EasyMesh syntax error line 1 column 20/.test(text),
        'the playground shows a syntax error with its caret', JSON.stringify(text));
  await type('sc#f00 [acg 12 10 5 5 20 20 5 5 0.1 0]');
  await sleep(800);
  text = await report();
  check(/^ok: \d+ vertices, \d+ triangles/.test(text), 'the playground compiles the next script', text.trim());
  check(errors.length === 0, 'the playground logs no console error', errors.join(' | '));
}

async function main() {
  const options = parseArgs();
  const phases = PHASES.filter((p) => p.at <= options.until);
  // The demo is created after the first game tick, so frame N (the N-th
  // the page draws) shows it at (N - 1) / 30 s, the moment the capture
  // tool names N - 1.
  const frameOf = (t) => Math.round(t * 30) + 1;
  const lastFrame = frameOf(options.until);

  const server = await serve(options.site, { port: 0, isolated: options.isolated });
  const url = `http://127.0.0.1:${server.address().port}/${options.paced ? '' : '?fixed-step'}`;
  const browser = await launch();
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('Runtime.consoleAPICalled', (p) => {
      if (p.type === 'error' || p.type === 'assert')
        errors.push(p.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
    });
    page.on('Runtime.exceptionThrown', (p) => {
      const d = p.exceptionDetails;
      errors.push(d.exception && d.exception.description ? d.exception.description : d.text);
    });
    page.on('Log.entryAdded', (p) => {
      if (p.entry.level === 'error') errors.push(`${p.entry.text} ${p.entry.url || ''}`);
    });
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    await page.send('Page.navigate', { url });

    // Loaded and ready: the button asks for the click.
    let ready = false;
    for (let i = 0; i < 600 && !ready; ++i) {
      await sleep(100);
      ready = await page.evaluate(
        `!!window.orvanis && (orvanis.failed !== null || !document.getElementById('start').disabled)`);
    }
    const failure = await page.evaluate('window.orvanis ? orvanis.failed : "no page state"');
    check(ready && failure === null, 'the page loads and asks for a click', failure || '');
    if (!ready || failure !== null) return;
    const webgl2 = await page.evaluate(`!!document.createElement('canvas').getContext('webgl2')`);
    check(webgl2, 'the browser offers WebGL 2');

    await page.evaluate(pageHook(options.paced ? [] : phases.map((p) => frameOf(p.at))));
    // A real click in the middle of the page, as a viewer gives it.
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', { type, x: 640, y: 360, button: 'left', clickCount: 1 });

    const grabs = {};
    const started = Date.now();
    let frames = 0, lastProgress = 0;
    while (options.paced ? Date.now() - started < options.until * 1000 : frames < lastFrame) {
      await sleep(250);
      frames = await page.evaluate('orvanis.frames');
      if ((await page.evaluate('orvanis.failed')) !== null) break;
      for (const p of phases) {
        const f = frameOf(p.at);
        if (!grabs[p.name] && await page.evaluate(`!!window.__grabs[${f}]`))
          grabs[p.name] = await fetchGrab(page, f);
      }
      if (frames === lastProgress && Date.now() - started > 30000 && frames < 2) break;
      lastProgress = frames;
      if (Date.now() - started > 15 * 60 * 1000) break;
    }
    if (options.paced)
      check(frames > options.until * 5, 'frames advance', `${frames} frames in ${options.until} s`);
    else
      check(frames >= lastFrame, 'frames advance', `${frames} frames of ${lastFrame}`);

    const times = await page.evaluate('__times');
    const startup = await page.evaluate(
      `({ load: orvanis.mainStart - orvanis.loadStart, first: orvanis.firstFrame - orvanis.mainStart })`);
    console.log(`start-up: page load to ready ${startup.load.toFixed(0)} ms, ` +
                `click to the first frame ${startup.first.toFixed(0)} ms`);
    if (options.paced) {
      console.log('frames per second on the real clock (paced to 30):');
      for (const p of PHASES) {
        const inside = times.filter((t) => (t - times[0]) / 1000 >= p.from && (t - times[0]) / 1000 < p.to);
        if (inside.length < 3) continue;
        const fps = (inside.length - 1) / ((inside[inside.length - 1] - inside[0]) / 1000);
        console.log(`  ${p.name.padEnd(12)} ${fps.toFixed(1)} fps`);
      }
    } else {
      console.log('frames per second on the fixed clock (unpaced; the show paces to 30):');
      for (const p of PHASES) {
        const a = Math.max(1, frameOf(p.from)), b = Math.min(frameOf(p.to), times.length);
        if (b - a < 2) continue;
        const fps = (b - a) / ((times[b - 1] - times[a - 1]) / 1000);
        console.log(`  ${p.name.padEnd(12)} ${p.from}-${Math.min(p.to, times.length / 30).toFixed(1)} s  ${fps.toFixed(1)} fps`);
      }
    }

    // On the real clock no frame is grabbed.
    if (options.paced) phases.length = 0;
    const native = options.native && phases.length ? nativeFrames(options.native, phases.map((p) => p.at)) : null;
    if (options.save) {
      fs.mkdirSync(options.save, { recursive: true });
      for (const p of phases) {
        const stem = path.join(options.save, `${p.at.toFixed(3).padStart(7, '0')}`);
        if (grabs[p.name]) writePpm(`${stem}-web.ppm`, grabs[p.name]);
        if (native) writePpm(`${stem}-native.ppm`, native[p.at]);
      }
    }
    for (const p of phases) {
      const image = grabs[p.name];
      if (!image) {
        check(false, `${p.name} at ${p.at} s is text art`, 'frame not grabbed');
        continue;
      }
      const cells = art.cells(image);
      const worst = Math.max(...cells.map((c) => c.error));
      const bad = cells.filter((c) => c.error > CELL_TOLERANCE).length;
      const colours = new Set(cells.flatMap((c) => c.pair)).size;
      check(bad === 0 && colours > 1, `${p.name} at ${p.at} s is text art`,
            `${bad} of ${cells.length} cells off two palette colours (worst ${worst.toFixed(1)}), ${colours} palette colours`);
      if (native) {
        const theirs = art.cells(native[p.at]);
        let same = 0;
        for (let i = 0; i < cells.length; ++i)
          if (cells[i].pair[0] === theirs[i].pair[0] && cells[i].pair[1] === theirs[i].pair[1]) ++same;
        const ours = blockMeans(image), native_blocks = blockMeans(native[p.at]);
        const d = ours.map((v, i) => Math.hypot(v[0] - native_blocks[i][0], v[1] - native_blocks[i][1],
                                                 v[2] - native_blocks[i][2]));
        const near = d.filter((x) => x <= BLOCK_NEAR).length / d.length, worst = Math.max(...d);
        check(near >= BLOCK_SHARE && worst <= BLOCK_MAX, `${p.name} at ${p.at} s has the native frame's structure`,
              `${(near * 100).toFixed(1)} % of blocks within ${BLOCK_NEAR}, worst ${worst.toFixed(1)}; ` +
              `${(same / cells.length * 100).toFixed(1)} % of cells with the same two colours`);
      }
    }
    check(errors.length === 0, 'no console error or exception', errors.slice(0, 5).join(' | '));
    if (fs.existsSync(path.join(options.site, 'playground/index.html')))
      await testPlayground(browser, `http://127.0.0.1:${server.address().port}/`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (err) => {
  console.error(err);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
