// Browser build figures, measured in headless Chromium on loopback:
//   node --experimental-websocket bench/web.mjs build-web/site [runs]
// the site's sizes (raw and gzipped), then per run, each in a fresh origin
// (nothing cached): the bytes sent before the menu, the times from navigation
// to the tap-to-start button and from the tap to the first frame and to the
// menu; the same on DevTools' "Fast 3G" from a plain static server (files
// sent as they are, no compression); and frames per second on a level with
// moving boards.
import { readFile, readdir } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { join, resolve, relative } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openPage } from '../tests/web/cdp.mjs';
import { serveSite } from '../tests/web/server.mjs';

const dir = resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 3);
// DevTools' preset: 1.6 Mbit/s down and 750 kbit/s up at 90%, 562.5 ms latency.
const FAST_3G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

// Bytes sent for what was asked before _t, and for the packs the menu asks for
// in its first frames (a topic and the next, the ball) apart.
const before = (site, t) => site.log.filter((e) => e.at < t && !/packs\/(?!core\.|menu\.)/.test(e.path)).reduce((n, e) => n + e.bytes, 0);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

const files = [];
const walk = async (d) => {
  for (const e of await readdir(d, { withFileTypes: true })) {
    if (e.isDirectory()) await walk(join(d, e.name)); else files.push(relative(dir, join(d, e.name)));
  }
};
await walk(dir);
const groups = {};
for (const f of files) {
  const body = await readFile(join(dir, f));
  const name = f.replace(/\.[0-9a-f]{12}\./, '.').replace(/^packs\/(topic|ball|backdrop|more)-.*\.bin$/, 'packs/$1-*.bin');
  const g = groups[name] || (groups[name] = { n: 0, raw: 0, gz: 0 });
  g.n++; g.raw += body.length; g.gz += gzipSync(body, { level: 9 }).length;
}
console.log('site files (raw, gzipped)');
for (const [name, g] of Object.entries(groups).sort())
  console.log(`  ${(name + (g.n > 1 ? ` (${g.n})` : '')).padEnd(28)} ${mb(g.raw).padStart(9)} ${mb(g.gz).padStart(9)}`);

const probe = (page, q) => page.evaluate(`Module.ccall('ws_probe','string',['string'],[${JSON.stringify(q)}])`);
const START = "(() => { const b = document.getElementById('start-button'); return b && !b.classList.contains('hidden'); })()";
const MENU = "window.Module && Module.ccall && Module.ccall('ws_probe','string',['string'],['texts']).includes('\"Mode\"')";
const { browser, close } = await launchChromium();
const ready = [], first = [], menu = [], bytes = [], slowMenu = [], slowBytes = [], fps = [];
try {
  for (let r = 0; r < runs; r++) {
    // On loopback, with a server that compresses what it can.
    let site = await serveSite(dir);
    let page = await openPage(browser);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
    const t0 = Date.now();
    await page.send('Page.navigate', { url: `${site.base}?lang=en` });
    await page.waitFor(START, 60000);
    ready.push(Date.now() - t0);
    const t1 = Date.now();
    await page.evaluate("document.getElementById('start-button').click()");
    await page.waitFor(`Number(Module.ccall('ws_probe','string',['string'],['frame'])) > 0`, 20000);
    first.push(Date.now() - t1);
    await page.waitFor(MENU, 30000);
    menu.push(Date.now() - t1);
    bytes.push(before(site, Date.now()));
    // A Challenge level with boards on the move.
    await page.send('Page.navigate', { url: `${site.base}?lang=en&play=challenge,0,12` });
    await page.waitFor(START, 60000);
    await page.evaluate("document.getElementById('start-button').click()");
    await page.waitFor(`Module.ccall('ws_probe','string',['string'],['texts']).includes('LEVEL')`, 30000);
    await sleep(1000);
    const f0 = Number(await probe(page, 'frame')), s0 = Date.now();
    await sleep(5000);
    fps.push((Number(await probe(page, 'frame')) - f0) / ((Date.now() - s0) / 1000));
    await page.close();
    await site.close();

    // Fast 3G from a server that sends every file as it is; the tap comes at once.
    site = await serveSite(dir, { gzip: false });
    page = await openPage(browser);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', FAST_3G);
    const t2 = Date.now();
    await page.send('Page.navigate', { url: `${site.base}?lang=en&autostart=1` });
    await page.waitFor(MENU, 120000);
    slowMenu.push(Date.now() - t2);
    slowBytes.push(before(site, Date.now()));
    await page.close();
    await site.close();
  }
} finally {
  await close();
}
console.log(`over ${runs} runs (medians), each in a fresh origin`);
console.log(`  bytes sent before the menu (gzip on)      ${mb(median(bytes))}`);
console.log(`  navigation to the tap-to-start button    ${median(ready)} ms`);
console.log(`  tap to the game's first frame            ${median(first)} ms`);
console.log(`  tap to the menu                          ${median(menu)} ms`);
console.log(`  Fast 3G, plain server: bytes before menu ${mb(median(slowBytes))}`);
console.log(`  Fast 3G, plain server: navigation to menu ${median(slowMenu)} ms`);
console.log(`  frames a second, moving boards           ${median(fps).toFixed(1)}`);
