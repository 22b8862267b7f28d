// A quick look at the browser build in headless Chromium over the DevTools protocol: loads
// the page, waits for the game's first frame and a while more, prints the console, writes a
// screenshot. For a developer's eyes; the browser tests are in tests/web/.
//
//   node --experimental-websocket tools/web/look.mjs URL OUT.png [WIDTH HEIGHT [SECONDS [SCALE]]]
//   FY_LOOK_TAPS="270,450 270,700" taps there first (CSS pixels, one a second)
//
// Needs Debian's chromium (SwiftShader gives WebGL 2 without a GPU).
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, out, width = '540', height = '960', seconds = '4', scale = '1'] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: look.mjs URL OUT.png [WIDTH HEIGHT [SECONDS [SCALE]]]');
  process.exit(2);
}
const port = 9300 + Math.floor(Math.random() * 500);
const profile = process.env.FY_LOOK_PROFILE ?? mkdtempSync(join(tmpdir(), 'fy-look-'));
const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', `--remote-debugging-port=${port}`, `--user-data-dir=${profile}`,
  '--no-first-run', ...(process.env.FY_LOOK_FLAGS ?? '').split(' ').filter(Boolean), 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function target() {
  for (let i = 0; i < 100; ++i) {
    try {
      const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      const page = list.find((t) => t.type === 'page');
      if (page) return page.webSocketDebuggerUrl;
    } catch { /* not up yet */ }
    await sleep(100);
  }
  throw new Error('chromium did not start');
}

const ws = new WebSocket(await target());
await new Promise((r) => ws.addEventListener('open', r));
let nextId = 1;
const waiting = new Map();
ws.addEventListener('message', (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && waiting.has(msg.id)) {
    waiting.get(msg.id)(msg);
    waiting.delete(msg.id);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    console.log(`[${msg.params.type}] ${msg.params.args.map((a) => a.value ?? a.description).join(' ')}`);
  } else if (msg.method === 'Runtime.exceptionThrown') {
    console.log(`[exception] ${msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text}`);
  }
});
const send = (method, params = {}) => new Promise((resolve) => {
  const id = nextId++;
  waiting.set(id, resolve);
  ws.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) => (await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result?.result?.value;

await send('Runtime.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride', { width: +width, height: +height, deviceScaleFactor: +scale, mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
const started = Date.now();
await send('Page.navigate', { url });
let first = null;
for (let i = 0; i < 300 && first === null; ++i) {
  await sleep(100);
  // The dev shell sets fyFirstFrameAt; the page keeps the time in its loading state.
  first = await evaluate('window.fyFirstFrameAt ?? (document.getElementById("fy-loading")?.hidden === true ? performance.now() : null)');
}
console.log(first === null ? 'no first frame within 30 s' : `first frame ${first.toFixed(0)} ms after navigation start (${Date.now() - started} ms here)`);
// FY_LOOK_EVAL: a script run in the page once the game draws (say, fake safe-area insets).
if (process.env.FY_LOOK_EVAL) console.log(`eval: ${await evaluate(process.env.FY_LOOK_EVAL)}`);
// Taps from FY_LOOK_TAPS="x,y x,y ..." (CSS pixels), one a second after the first frame.
for (const tap of (process.env.FY_LOOK_TAPS ?? '').split(' ').filter(Boolean)) {
  const [x, y] = tap.split(',').map(Number);
  await sleep(1000);
  await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
  await sleep(+(process.env.FY_LOOK_HOLD ?? 80));
  await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  console.log(`tapped ${x},${y}; coins ${await evaluate("Module.ccall('fy_web_coins', 'number', [], [])")}`);
}
// FY_LOOK_DRAG="x1,y1,x2,y2": one finger drawn across in 20 steps (a pan); with a second
// pair of points after a semicolon, two fingers at once (a pinch).
if (process.env.FY_LOOK_DRAG) {
  const paths = process.env.FY_LOOK_DRAG.split(';').map((p) => p.split(',').map(Number));
  const at = (k) => paths.map(([x1, y1, x2, y2], id) => ({ x: x1 + ((x2 - x1) * k) / 20, y: y1 + ((y2 - y1) * k) / 20, id }));
  await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let k = 1; k <= 20; ++k) {
    await sleep(30);
    await send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(k) });
  }
  await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  console.log(`dragged ${process.env.FY_LOOK_DRAG}`);
}
if (process.env.FY_LOOK_AFTER) console.log(`after taps: ${await evaluate(process.env.FY_LOOK_AFTER)}`);
// Animation frames counted from here: the game draws one per animation frame.
await evaluate('window.fyLookFrames = 0; (function count() { ++window.fyLookFrames; requestAnimationFrame(count); })()');
const fpsAt = await evaluate('performance.now()');
await sleep(+seconds * 1000);
const info = await evaluate(`JSON.stringify({coins: Module.ccall ? Module.ccall('fy_web_coins', 'number', [], []) : null,
  canvas: [Module.canvas.width, Module.canvas.height],
  audio: Module.SDL2?.audioContext?.state ?? null, activated: navigator.userActivation?.hasBeenActive,
  fps: window.fyLookFrames * 1000 / (performance.now() - ${fpsAt}),
  state: Module.ccall ? Module.ccall('fy_web_state_json', 'string', [], []) : null})`);
console.log(info);
const shot = await send('Page.captureScreenshot', { format: 'png' });
writeFileSync(out, Buffer.from(shot.result.data, 'base64'));
console.log(`wrote ${out}`);
ws.close();
browser.kill();
process.exit(0);
