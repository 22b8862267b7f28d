// Starts Debian's Chromium headless with WebGL2 on SwiftShader, in a profile of its own.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.FY_CHROMIUM || '/usr/bin/chromium';

/// Launches the browser; resolves to {browser, close()} (close also removes the profile).
async function launch() {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`${CHROMIUM} not found: install Debian's chromium (./dev test --web does)`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fy-web-test-'));
  const args = [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', // WebGL2 on the CPU: no GPU on a CI machine
    '--ignore-gpu-blocklist',
    `--user-data-dir=${profile}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--disable-default-apps',
    '--mute-audio',
    '--autoplay-policy=no-user-gesture-required',
    // Hidden or covered tabs keep their timers and frames: the tests open several at once.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    pipe: true,
    args,
    ignoreDefaultArgs: ['--enable-automation', '--headless'],
    defaultViewport: null,
    protocolTimeout: 120000,
  });
  return {
    browser,
    close: async () => {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { launch, CHROMIUM };
