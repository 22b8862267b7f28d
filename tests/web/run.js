// Browser tests of the web build: headless Chromium (WebGL2 on SwiftShader) driven over the
// DevTools protocol against a loopback server of build/web.
//   node tests/web/run.js [--root DIR] [--out DIR]
// Screenshots and budget.json go to build/web-test/ (look at the pictures).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { serve } = require('./lib/server');
const { launch } = require('./lib/browser');
const { describePicture } = require('./lib/picture');
const g = require('./lib/game');

const REPO = path.resolve(__dirname, '..', '..');
function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? path.resolve(process.argv[i + 1]) : fallback;
}
const ROOT = option('--root', path.join(REPO, 'build', 'web'));
const OUT = option('--out', path.join(REPO, 'build', 'web-test'));

// The first steps of the tutorial (data/tutorial.sim): the first crusher, its upgrade, close.
const CRUSHER = 'CrusherYard/CrusherSlot1/Tap';
const LEVEL_BUTTON = 'Canvas/CrusherPanel/LevelButton';
const CLOSE_BUTTON = 'Canvas/CrusherPanel/CloseButton';
const REFUSED = 'Forgeyard is already open in another tab.';

// The main scene's grounds: grass, the yard's concrete and the road's asphalt.
const SCENE_COLOURS = {
  grass: (r, gr, b) => gr > 90 && gr > r + 25 && gr > b + 25,
  concrete: (r, gr, b) => r > 150 && r < 225 && Math.abs(r - gr) < 14 && Math.abs(r - b) < 20,
  asphalt: (r, gr, b) => r > 35 && r < 110 && Math.abs(r - gr) < 12 && b >= r - 4 && b < r + 30,
};

let server, chrome, base;
const budget = {};

before(async () => {
  for (const f of ['index.html', 'forgeyard.js', 'forgeyard.wasm', 'sw.js'])
    assert.ok(fs.existsSync(path.join(ROOT, f)), `${ROOT}/${f} is missing: build it with ./dev web`);
  fs.mkdirSync(OUT, { recursive: true });
  server = await serve(ROOT);
  base = server.url;
  chrome = await launch();
});

after(async () => {
  if (chrome) await chrome.close();
  if (server) await server.close();
  fs.writeFileSync(path.join(OUT, 'budget.json'), JSON.stringify(budget, null, 2) + '\n');
});

// Opens the game in a new tab and waits for its first frame.
async function start(context, screen) {
  const tab = await g.openTab(context, screen);
  await tab.page.goto(base, { waitUntil: 'load' });
  const record = await g.firstFrame(tab.page);
  assert.equal(record.state, 'running', `the game did not start: ${record.notice || ''}\n${tab.log.join('\n')}`);
  return tab;
}

// Saves a screenshot under OUT and checks that it shows the main scene.
async function shootScene(tab, name) {
  await g.frames(tab.page, 30); // models and the first layout settle
  const file = path.join(OUT, name);
  await tab.page.screenshot({ path: file });
  const pic = describePicture(file, SCENE_COLOURS);
  const { width, height, scale } = tab.screen;
  assert.equal(pic.width, width * scale);
  assert.equal(pic.height, height * scale);
  assert.ok(pic.stddev > 20, `${name} is nearly flat (brightness spread ${pic.stddev.toFixed(1)})`);
  assert.ok(pic.distinct >= 8, `${name} has only ${pic.distinct} colours`);
  assert.ok(pic.shares.grass > 0.08, `${name}: too little grass (${pic.shares.grass.toFixed(3)})`);
  assert.ok(pic.shares.concrete > 0.025, `${name}: too little of the yard's concrete (${pic.shares.concrete.toFixed(3)})`);
  assert.ok(pic.shares.asphalt > 0.02, `${name}: too little road (${pic.shares.asphalt.toFixed(3)})`);
  return pic;
}

// Waits until the page has written everything asked of it to IndexedDB.
function settledSave(page) {
  return page.waitForFunction(() => !fyPage.syncs.busy && fyPage.syncs.finished === fyPage.syncs.started, { polling: 'raf' });
}

// Records every value the loading bar shows, from the page's first line on.
function recordLoadingBar() {
  window.fyBarValues = [];
  new MutationObserver(() => {
    const bar = document.getElementById('fy-loading');
    if (bar) {
      const v = Number(bar.getAttribute('aria-valuenow'));
      if (window.fyBarValues[window.fyBarValues.length - 1] !== v) window.fyBarValues.push(v);
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
}

test('the page starts the game on a phone screen with no console error, full screen and gesture-proof', async () => {
  const context = await chrome.browser.createBrowserContext();
  try {
    const tab = await g.openTab(context, { width: 540, height: 960, scale: 2 });
    tab.screen = { width: 540, height: 960, scale: 2 };
    await tab.page.evaluateOnNewDocument(recordLoadingBar);
    await tab.page.goto(base, { waitUntil: 'load' });
    assert.equal((await g.firstFrame(tab.page)).state, 'running', `the game did not start\n${tab.log.join('\n')}`);
    const bar = await tab.page.evaluate(() => window.fyBarValues);
    assert.equal(bar[bar.length - 1], 100, `the loading bar ended at ${bar}`);
    assert.ok(bar.some((v) => v > 0 && v < 100), `the loading bar never showed progress: ${bar}`);
    assert.ok(bar.every((v, i) => i === 0 || v >= bar[i - 1]), `the loading bar went backwards: ${bar}`);
    // The loading bar fades out over a few frames after the first one.
    await tab.page.waitForFunction(() => document.getElementById('fy-loading').hidden, { polling: 'raf', timeout: 5000 });
    const page = await tab.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const css = getComputedStyle(canvas);
      return {
        loadingHidden: document.getElementById('fy-loading').hidden,
        noticeHidden: document.getElementById('fy-notice').hidden,
        canvas: [canvas.width, canvas.height],
        canvasCss: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
        touchAction: css.touchAction,
        bodyTouchAction: getComputedStyle(document.body).touchAction,
        overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
        scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
        viewport: document.querySelector('meta[name=viewport]').content,
        safeArea: Module.fySafeArea,
        touchmoveDefault: (() => {
          const e = new TouchEvent('touchmove', { cancelable: true, bubbles: true });
          canvas.dispatchEvent(e);
          return e.defaultPrevented;
        })(),
      };
    });
    assert.deepEqual(tab.problems, [], 'the page logged problems');
    assert.ok(page.loadingHidden, 'the loading bar is still up after the first frame');
    assert.ok(page.noticeHidden);
    assert.deepEqual(page.canvasCss, [540, 960], 'the canvas fills the screen');
    assert.deepEqual(page.canvas, [1080, 1920], 'the canvas draws at the device pixel ratio');
    assert.equal(page.touchAction, 'none');
    assert.equal(page.bodyTouchAction, 'none');
    assert.equal(page.overscroll, 'none');
    assert.equal(page.scrolls, false, 'the page can scroll');
    assert.match(page.viewport, /user-scalable=no/);
    assert.match(page.viewport, /viewport-fit=cover/);
    assert.ok(page.touchmoveDefault, 'a touchmove may still scroll or zoom the page');
    for (const side of ['top', 'right', 'bottom', 'left']) assert.equal(typeof page.safeArea[side], 'number', `safe area ${side}`);
    const pic = await shootScene(tab, 'portrait-540x960@2.png');
    budget.portrait = { shares: pic.shares, stddev: pic.stddev };
    assert.deepEqual(tab.problems, [], 'the page logged problems');

    // A second tab of the same browser finds the save taken and never starts its game.
    const second = await g.openTab(context, { width: 540, height: 960, scale: 2 });
    await second.page.goto(base, { waitUntil: 'load' });
    await second.page.waitForFunction(() => fyPage.state !== 'loading', { polling: 'raf', timeout: 30000 });
    // Once its wasm is ready it would run main at once unless the page holds it back.
    await second.page.waitForFunction(() => typeof Module.asm === 'object' || typeof wasmExports === 'object', { timeout: 60000 });
    await g.frames(second.page, 30);
    const refused = await second.page.evaluate(() => ({
      state: fyPage.state,
      firstFrame: fyPage.firstFrameMs,
      ran: typeof calledRun !== 'undefined' && calledRun === true,
      notice: document.getElementById('fy-notice').textContent,
      noticeShown: !document.getElementById('fy-notice').hidden,
      loadingHidden: document.getElementById('fy-loading').hidden,
    }));
    assert.equal(refused.state, 'refused');
    assert.equal(refused.notice, REFUSED);
    assert.ok(refused.noticeShown && refused.loadingHidden);
    assert.equal(refused.firstFrame, null, 'the second tab drew the game');
    assert.equal(refused.ran, false, 'the second tab ran the game');
    await second.page.screenshot({ path: path.join(OUT, 'second-tab.png') });
    // The first tab plays on.
    assert.equal(typeof (await g.coins(tab.page)), 'number');
  } finally {
    await context.close();
  }
});

test('the landscape screen shows the main scene, and turning the phone redraws it in portrait', async () => {
  const context = await chrome.browser.createBrowserContext();
  try {
    const tab = await start(context, { width: 960, height: 540, scale: 1 });
    tab.screen = { width: 960, height: 540, scale: 1 };
    const pic = await shootScene(tab, 'landscape-960x540.png');
    budget.landscape = { shares: pic.shares, stddev: pic.stddev };
    await tab.page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await g.frames(tab.page, 10);
    const size = await tab.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [540, 960], 'the canvas did not follow the rotation');
    tab.screen = { width: 540, height: 960, scale: 1 };
    await shootScene(tab, 'rotated-540x960.png');
    assert.deepEqual(tab.problems, [], 'the page logged problems');
  } finally {
    await context.close();
  }
});

test('touches play the first steps of the tutorial, and a reload continues the same game, also offline', async (t) => {
  // The profile's own context: an incognito one is never offered for install.
  const context = chrome.browser.defaultBrowserContext();
  let tab;
  try {
    // One device pixel a CSS pixel keeps SwiftShader's frames short for the touches.
    tab = await start(context, { width: 540, height: 960, scale: 1 });
    const page = tab.page;

    await t.test('tap the crusher, buy its upgrade, close the panel: the coins pay for it', async () => {
      const before = await g.state(page);
      const coins0 = await g.coins(page);
      assert.equal(before.coins, coins0);
      // A tap that finds the game between two slow frames can miss (SwiftShader on a busy
      // machine); a player taps again, and so does this test, up to three times.
      let taps = 0;
      while (!(await g.pointOf(page, LEVEL_BUTTON)) && taps < 3) {
        await g.tapPath(tab, CRUSHER);
        taps++;
        for (let i = 0; i < 60 && !(await g.pointOf(page, LEVEL_BUTTON)); i++) await g.frames(page, 1);
      }
      budget.crusherTaps = taps;
      if (taps > 1) console.log(`the crusher's panel opened at tap ${taps}`);
      await g.settledPointOf(page, LEVEL_BUTTON); // the panel is up
      // The README's picture (docs/web.png): the panel a tap opened, at the phone's CSS size.
      await page.screenshot({ path: path.join(OUT, 'panel-540x960.png') });
      const coins1 = await g.coins(page);
      await g.tapPath(tab, LEVEL_BUTTON);
      await page.waitForFunction((c) => Module.ccall('fy_web_coins', 'number', [], []) < c, { polling: 'raf', timeout: 10000 }, coins1);
      const bought = await g.state(page);
      assert.equal(bought.levels.CrusherLevel0, before.levels.CrusherLevel0 + 1, 'the first crusher did not level up');
      await g.tapPath(tab, CLOSE_BUTTON);
      await page.waitForFunction((p) => !JSON.parse(Module.ccall('fy_web_screen_point', 'string', ['string'], [p])).ok, { polling: 'raf', timeout: 10000 }, LEVEL_BUTTON);
      assert.deepEqual(tab.problems, [], 'the page logged problems');
    });

    await t.test('hiding the page flushes the save', async () => {
      // The page asks the game to commit and persist whatever it has; a hidden page draws no
      // frames, so these waits poll on a timer.
      await page.evaluate(() => {
        window.fyCalls = [];
        const real = Module.ccall;
        Module.ccall = (name, ...rest) => (window.fyCalls.push(name), real(name, ...rest));
      });
      await settledSave(page);
      const written = await page.evaluate(() => fyPage.syncs.finished);
      const other = await context.newPage();
      try {
        await other.bringToFront();
        await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000, polling: 50 });
        await page.waitForFunction(() => window.fyCalls.includes('fy_web_flush'), { timeout: 10000, polling: 50 });
        // The game hands its save over at once, and the page writes it while hidden.
        await page.waitForFunction((n) => fyPage.syncs.finished > n, { timeout: 10000, polling: 50 }, written);
      } finally {
        await other.close();
        await page.bringToFront();
      }
      await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000, polling: 50 });
      await page.evaluate(() => {
        window.fyCalls = [];
        window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
      });
      assert.deepEqual(await page.evaluate(() => window.fyCalls), ['fy_web_flush'], 'pagehide did not flush');
      await settledSave(page);
      assert.equal(await page.evaluate(() => fyPage.syncs.failed), 0);
    });

    await t.test('a reload continues the same game', async () => {
      await page.evaluate(() => Module.ccall('fy_web_flush', null, [], []));
      await settledSave(page);
      const saved = await g.state(page);
      await page.reload({ waitUntil: 'load' });
      assert.equal((await g.firstFrame(page)).state, 'running');
      const again = await g.state(page);
      assert.deepEqual(g.levels(again), g.levels(saved));
      assert.equal(again.scene, saved.scene);
      assert.ok(again.coins >= saved.coins - 1e-6, `coins went back from ${saved.coins} to ${again.coins}`);
      assert.deepEqual(tab.problems, [], 'the page logged problems');
    });

    await t.test('save requests during a write wait for it: never two writes at once', async () => {
      await settledSave(page);
      const result = await page.evaluate(async () => {
        const real = FS.syncfs;
        let running = 0, most = 0, calls = 0;
        FS.syncfs = (populate, done) => {
          calls++;
          most = Math.max(most, ++running);
          real.call(FS, populate, (err) => {
            running--;
            done(err);
          });
        };
        const idle = () =>
          new Promise((resolve) => {
            const check = () => (fyPage.syncs.busy ? requestAnimationFrame(check) : resolve());
            check();
          });
        try {
          // The game's own commits also ask for writes: start the burst on an idle page, in the
          // same turn that saw it idle, so no write of the game's runs uncounted under it.
          await idle();
          calls = 0;
          most = 0;
          for (let i = 0; i < 5; i++) Module.fyPersist();
          await new Promise((resolve) => {
            const check = () => (fyPage.syncs.busy ? requestAnimationFrame(check) : resolve());
            check();
          });
          const afterBurst = calls;
          Module.fyPersist(); // an idle page writes at once
          const atOnce = calls - afterBurst;
          await new Promise((resolve) => {
            const check = () => (fyPage.syncs.busy ? requestAnimationFrame(check) : resolve());
            check();
          });
          return { afterBurst, atOnce, most };
        } finally {
          FS.syncfs = real;
        }
      });
      assert.equal(result.most, 1, 'two writes ran at once');
      assert.equal(result.afterBurst, 2, 'five requests during a write make the write and one more');
      assert.equal(result.atOnce, 1);
    });

    await t.test('a failed write is shown and told to the game, and the next good write clears it', async () => {
      await settledSave(page);
      const result = await page.evaluate(async () => {
        const real = FS.syncfs;
        const told = [];
        const realCall = Module.ccall;
        Module.ccall = (name, ...rest) => {
          if (name === 'fy_web_storage_error') told.push(rest[2][0]);
          return realCall(name, ...rest);
        };
        const idle = () =>
          new Promise((resolve) => {
            const check = () => (fyPage.syncs.busy ? requestAnimationFrame(check) : resolve());
            check();
          });
        try {
          FS.syncfs = (populate, done) => setTimeout(() => done(new DOMException('Quota exceeded', 'QuotaExceededError')), 0);
          Module.fyPersist();
          await idle();
          const toast = document.getElementById('fy-toast');
          const during = { shown: !toast.hidden, text: toast.textContent, told: told.slice() };
          FS.syncfs = real;
          Module.fyPersist();
          await idle();
          return { during, after: !toast.hidden };
        } finally {
          FS.syncfs = real;
          Module.ccall = realCall;
        }
      });
      assert.ok(result.during.shown, 'the failed write is not on screen');
      assert.match(result.during.text, /could not be saved.*Quota exceeded/);
      assert.equal(result.during.told.length, 1, 'the game was not told');
      assert.match(result.during.told[0], /Quota exceeded/);
      assert.equal(result.after, false, 'the notice stayed after a good write');
    });

    await t.test('the manifest and its icons make it installable', async () => {
      const manifest = await tab.cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, [], 'manifest errors');
      const m = JSON.parse(manifest.data);
      assert.equal(m.name, 'Forgeyard');
      assert.equal(m.display, 'standalone');
      assert.equal(m.orientation, 'any');
      assert.ok(m.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
      for (const icon of m.icons) {
        const file = path.join(ROOT, icon.src);
        const png = fs.readFileSync(file);
        const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
        assert.equal(`${w}x${h}`, icon.sizes, `${icon.src} is ${w}x${h}`);
      }
      assert.ok(m.icons.some((i) => i.sizes === '192x192') && m.icons.some((i) => i.sizes === '512x512'));
      const installability = await tab.cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installability.installabilityErrors, [], 'the browser would not offer to install it');
    });

    await t.test('with the network gone the game starts from the service worker and keeps its progress', async () => {
      const cached = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.ready;
        // The worker is active once its cache holds every file.
        const keys = await caches.keys();
        const names = keys.filter((k) => k.startsWith('forgeyard-'));
        const files = names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
        return { active: reg.active && reg.active.state, names, files };
      });
      assert.equal(cached.active, 'activated');
      assert.equal(cached.names.length, 1, `caches: ${cached.names}`);
      for (const f of ['/index.html', '/forgeyard.js', '/forgeyard.wasm', '/sw.js'.replace('sw.js', 'manifest.webmanifest')])
        assert.ok(cached.files.includes(f), `${f} is not cached (${cached.files})`);
      if (fs.existsSync(path.join(ROOT, 'forgeyard.data'))) assert.ok(cached.files.includes('/forgeyard.data'));
      await page.evaluate(() => Module.ccall('fy_web_flush', null, [], []));
      await settledSave(page);
      const saved = await g.state(page);
      server.setDown(true);
      await page.setOfflineMode(true);
      try {
        const response = await page.reload({ waitUntil: 'load' });
        assert.ok(response.fromServiceWorker(), 'the page did not come from the service worker');
        assert.equal((await g.firstFrame(page)).state, 'running');
        const again = await g.state(page);
        assert.deepEqual(g.levels(again), g.levels(saved));
        assert.equal(server.stats.refused, 0, 'the offline start asked the network for something');
      } finally {
        await page.setOfflineMode(false);
        server.setDown(false);
      }
      const offlineNoise = tab.problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p));
      assert.deepEqual(offlineNoise, [], 'the page logged problems');
    });
  } finally {
    if (tab) await tab.page.close();
  }
});

test('without Web Locks the tabs ask each other, and the second one is refused', async () => {
  const context = await chrome.browser.createBrowserContext();
  const noLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  try {
    const first = await g.openTab(context, { width: 540, height: 960, scale: 1 });
    await first.page.evaluateOnNewDocument(noLocks);
    await first.page.goto(base, { waitUntil: 'load' });
    assert.equal((await g.firstFrame(first.page)).state, 'running');
    const second = await g.openTab(context, { width: 540, height: 960, scale: 1 });
    await second.page.evaluateOnNewDocument(noLocks);
    await second.page.goto(base, { waitUntil: 'load' });
    await second.page.waitForFunction(() => fyPage.state !== 'loading', { polling: 'raf', timeout: 30000 });
    assert.equal(await second.page.evaluate(() => fyPage.state), 'refused');
    assert.equal(await second.page.evaluate(() => document.getElementById('fy-notice').textContent), REFUSED);
  } finally {
    await context.close();
  }
});

test('a new build takes over only after the old one has no tab, its old cache goes then, and the save stays', async () => {
  // Two builds that differ in their worker's build id, served in turn from copies.
  const os = require('os');
  const copies = fs.mkdtempSync(path.join(os.tmpdir(), 'fy-web-update-'));
  const [oldBuild, newBuild] = ['old', 'new'].map((name) => {
    const dir = path.join(copies, name);
    fs.cpSync(ROOT, dir, { recursive: true });
    const sw = path.join(dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const BUILD_ID = '[^']*'/, `const BUILD_ID = 'test-${name}'`));
    return dir;
  });
  const context = await chrome.browser.createBrowserContext();
  const cachesOf = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('forgeyard-')).sort());
  try {
    server.setRoot(oldBuild);
    let tab = await start(context, { width: 540, height: 960, scale: 1 });
    await tab.page.evaluate(() => navigator.serviceWorker.ready);
    await tab.page.evaluate(() => Module.ccall('fy_web_flush', null, [], []));
    await settledSave(tab.page);
    const saved = await g.state(tab.page);
    assert.deepEqual(await cachesOf(tab.page), ['forgeyard-test-old']);

    server.setRoot(newBuild);
    const waiting = await tab.page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      const worker = reg.installing || reg.waiting;
      if (worker && worker.state !== 'installed')
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state !== 'installing' && resolve()));
      return { waiting: !!reg.waiting, active: reg.active.scriptURL, databases: (await indexedDB.databases()).map((d) => d.name) };
    });
    assert.ok(waiting.waiting, 'the new build is not waiting behind the open tab');
    assert.deepEqual(await cachesOf(tab.page), ['forgeyard-test-new', 'forgeyard-test-old'], 'the old cache went while its tab still plays');
    assert.ok(waiting.databases.length >= 1, 'no save database');

    await tab.page.close(); // the last tab of the old build
    tab = await start(context, { width: 540, height: 960, scale: 1 });
    await tab.page.waitForFunction(
      async () => (await caches.keys()).filter((k) => k.startsWith('forgeyard-')).join() === 'forgeyard-test-new',
      { timeout: 20000, polling: 200 }
    );
    const again = await g.state(tab.page);
    assert.deepEqual(g.levels(again), g.levels(saved), 'the update lost the save');
    assert.equal(
      await tab.page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name).join()),
      waiting.databases.join(),
      'the update changed the save databases'
    );
  } finally {
    server.setRoot(ROOT);
    await context.close();
    fs.rmSync(copies, { recursive: true, force: true });
  }
});

test('a save that cannot be read is shown on screen, the game plays from memory and never overwrites it', async () => {
  const context = await chrome.browser.createBrowserContext();
  try {
    const tab = await g.openTab(context, { width: 540, height: 960, scale: 1 });
    await tab.page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'UnknownError');
      };
    });
    await tab.page.goto(base, { waitUntil: 'load' });
    assert.equal((await g.firstFrame(tab.page)).state, 'running', 'the game did not start without storage');
    await g.frames(tab.page, 5);
    const shown = await tab.page.evaluate(() => ({
      errors: fyPage.storageErrors,
      toast: document.getElementById('fy-toast').hidden ? '' : document.getElementById('fy-toast').textContent,
    }));
    assert.ok(shown.errors.length >= 1, 'no storage error recorded');
    assert.match(shown.toast, /could not be read/);
    await tab.page.evaluate(() => Module.ccall('fy_web_flush', null, [], []));
    await g.frames(tab.page, 5);
    assert.equal(await tab.page.evaluate(() => fyPage.syncs.started), 0, 'the unread save was overwritten');
  } finally {
    await context.close();
  }
});

test('a browser without WebGL 2 gets a notice and no game', async () => {
  const context = await chrome.browser.createBrowserContext();
  try {
    const tab = await g.openTab(context, { width: 540, height: 960, scale: 1 });
    await tab.page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await tab.page.goto(base, { waitUntil: 'load' });
    await tab.page.waitForFunction(() => fyPage.state !== 'loading', { polling: 'raf', timeout: 30000 });
    await tab.page.waitForFunction(() => typeof Module.asm === 'object' || typeof wasmExports === 'object', { timeout: 60000 });
    await g.frames(tab.page, 20);
    const notice = await tab.page.evaluate(() => ({ state: fyPage.state, text: document.getElementById('fy-notice').textContent, first: fyPage.firstFrameMs }));
    assert.equal(notice.state, 'failed');
    assert.match(notice.text, /WebGL 2/);
    assert.equal(notice.first, null);
  } finally {
    await context.close();
  }
});

test('a wasm that does not load gets a notice', async () => {
  const context = await chrome.browser.createBrowserContext();
  server.block('/forgeyard.wasm');
  try {
    const tab = await g.openTab(context, { width: 540, height: 960, scale: 1 });
    await tab.page.goto(base, { waitUntil: 'load' });
    await tab.page.waitForFunction(() => fyPage.state !== 'loading', { polling: 'raf', timeout: 60000 });
    const notice = await tab.page.evaluate(() => ({ state: fyPage.state, text: document.getElementById('fy-notice').textContent }));
    assert.equal(notice.state, 'failed');
    assert.match(notice.text, /could not start/);
  } finally {
    server.unblock('/forgeyard.wasm');
    await context.close();
  }
});

// A benchmark, not a timed test: the figures go to budget.json for the build's report.
test('budget: time to the first frame and frames a second at 1080 x 1920', async () => {
  const context = await chrome.browser.createBrowserContext();
  try {
    const tab = await g.openTab(context, { width: 1080, height: 1920, scale: 1 });
    await tab.page.goto(base, { waitUntil: 'load' });
    const cold = await g.firstFrame(tab.page);
    assert.equal(cold.state, 'running');
    await g.frames(tab.page, 30);
    const fps = await tab.page.evaluate(
      () =>
        new Promise((resolve) => {
          const t0 = performance.now();
          let n = 0;
          const step = () => {
            n++;
            const t = performance.now() - t0;
            if (t >= 5000 || n >= 300) resolve({ frames: n, seconds: t / 1000 });
            else requestAnimationFrame(step);
          };
          requestAnimationFrame(step);
        })
    );
    const sizes = Object.fromEntries(
      ['forgeyard.wasm', 'forgeyard.data', 'forgeyard.js'].filter((f) => fs.existsSync(path.join(ROOT, f))).map((f) => [f, fs.statSync(path.join(ROOT, f)).size])
    );
    // A second start: the files come from the service worker's cache.
    await tab.page.evaluate(() => navigator.serviceWorker.ready);
    await tab.page.reload({ waitUntil: 'load' });
    const warm = await g.firstFrame(tab.page);
    Object.assign(budget, {
      renderer: await tab.page.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
      }),
      screen: '1080x1920',
      firstFrameMs: Math.round(cold.firstFrameMs),
      firstFrameFromCacheMs: Math.round(warm.firstFrameMs),
      firstFrameTargetMs: 4000,
      framesPerSecond: Number((fps.frames / fps.seconds).toFixed(1)),
      fpsSample: fps,
      bytes: sizes,
    });
    console.log(`budget: first frame ${budget.firstFrameMs} ms (from cache ${budget.firstFrameFromCacheMs} ms), ${budget.framesPerSecond} fps at 1080x1920`);
  } finally {
    await context.close();
  }
});
