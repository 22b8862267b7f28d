// Drives one tab of the game: opens it with a phone's screen, watches its console, reads the
// game through its test hooks and taps its objects with real touch events.
'use strict';

/// Console errors, page errors and failed loads of one tab.
function watch(page) {
  const problems = [];
  const log = [];
  page.on('console', (m) => {
    log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    // emscripten only warns when the wasm cannot be compiled as it streams in.
    if (/streaming compile failed|falling back to ArrayBuffer/.test(m.text())) problems.push(`slow wasm start: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`failed to load ${r.url()}: ${r.failure() && r.failure().errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  return { problems, log };
}

/// A new tab of `context` sized as a phone: width x height CSS pixels at `scale` device pixels each.
async function openTab(context, { width, height, scale = 1, touch = true }) {
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  if (touch) await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const seen = watch(page);
  return { page, cdp, ...seen };
}

/// Waits until the game has drawn its first frame; resolves to the page's own record.
async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.fyPage && (window.fyPage.firstFrameMs !== null || window.fyPage.state !== 'loading'), {
    timeout,
    polling: 'raf',
  });
  return page.evaluate(() => ({ ...window.fyPage }));
}

/// Lets the page draw `n` more frames.
function frames(page, n) {
  return page.evaluate(
    (count) =>
      new Promise((resolve) => {
        let left = count;
        const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    n
  );
}

const coins = (page) => page.evaluate(() => Module.ccall('fy_web_coins', 'number', [], []));
/// The stored integers of a state (levels, unlocks) without the coins, which keep changing.
function levels(s) {
  const { Coin, ...rest } = s.levels;
  return rest;
}
const state = (page) => page.evaluate(() => JSON.parse(Module.ccall('fy_web_state_json', 'string', [], [])));

/// Where the object or widget at `path` is on the page, in CSS pixels; null while it is not
/// on the screen (hidden panel, off screen).
async function pointOf(page, path) {
  return page.evaluate((p) => {
    const at = JSON.parse(Module.ccall('fy_web_screen_point', 'string', ['string'], [p]));
    if (!at.ok) return null;
    // The game's screen has its origin at the bottom left and covers the canvas.
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + (at.x / at.w) * r.width, y: r.top + (1 - at.y / at.h) * r.height };
  }, path);
}

/// Waits until `path` is on the screen and has stopped moving (a panel that slides in, a
/// camera that flies); resolves to its point.
async function settledPointOf(page, path, timeout = 20000) {
  const end = Date.now() + timeout;
  let last = null;
  let still = 0;
  while (Date.now() < end) {
    const p = await pointOf(page, path);
    if (p && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5) {
      if (++still >= 10) return p;
    } else still = 0;
    last = p;
    await frames(page, 1);
  }
  throw new Error(`${path} did not come to rest on the screen (last at ${JSON.stringify(last)})`);
}

/// A one-finger tap: down in one frame, up in the next. A frame of SwiftShader at a phone's
/// size can take a tenth of a second, and the game counts a touch held past half a second
/// of game time as a hold, not a tap.
async function tap(tab, point) {
  const touchPoints = [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await tab.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await frames(tab.page, 1);
  await tab.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(tab.page, 3);
}

/// Taps the object or widget at `path` once it has come to rest on the screen.
async function tapPath(tab, path) {
  const p = await settledPointOf(tab.page, path);
  await tap(tab, p);
  return p;
}

module.exports = { watch, openTab, firstFrame, frames, coins, state, levels, pointOf, settledPointOf, tap, tapPath };
