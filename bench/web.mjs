// Browser build figures, measured in headless Chromium on loopback:
//   node --experimental-websocket bench/web.mjs build-web [runs]
// sizes of the files (raw and gzipped), bytes the page loads before the
// game's first frame, times from navigation to the tap-to-start button, to
// the first frame after the tap and to the menu, and frames per second on a
// level with moving boards.
import { createServer } from 'node:http';
import { readFile, readdir, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openPage } from '../tests/web/cdp.mjs';

const dir = resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let served = 0;
const server = createServer(async (req, res) => {
  const path = new URL(req.url, 'http://localhost').pathname;
  try {
    const body = await readFile(join(dir, path === '/' ? 'index.html' : path));
    served += body.length;
    res.writeHead(200, { 'Content-Type': path === '/' ? 'text/html' : TYPES[extname(path)] || 'application/octet-stream' });
    res.end(body);
  } catch { res.writeHead(404); res.end(); }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}`;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

console.log('file sizes');
let rawTotal = 0, gzTotal = 0;
for (const f of (await readdir(dir)).filter((n) => /\.(html|js|wasm|data)$/.test(n)).sort()) {
  const body = await readFile(join(dir, f));
  const gz = gzipSync(body, { level: 9 }).length;
  rawTotal += body.length; gzTotal += gz;
  console.log(`  ${f.padEnd(12)} ${mb(body.length).padStart(9)} raw ${mb(gz).padStart(9)} gzipped`);
}
console.log(`  ${'all'.padEnd(12)} ${mb(rawTotal).padStart(9)} raw ${mb(gzTotal).padStart(9)} gzipped`);

const probe = (page, q) => page.evaluate(`Module.ccall('ws_probe','string',['string'],[${JSON.stringify(q)}])`);
const { browser, close } = await launchChromium();
const ready = [], first = [], menu = [], fps = [], bytes = [];
try {
  for (let r = 0; r < runs; r++) {
    const page = await openPage(browser);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
    served = 0;
    const t0 = Date.now();
    await page.send('Page.navigate', { url: `${base}/?lang=en&r=${r}` });
    await page.waitFor("(() => { const b = document.getElementById('start-button'); return b && !b.classList.contains('hidden'); })()", 60000);
    ready.push(Date.now() - t0);
    bytes.push(served);
    const t1 = Date.now();
    await page.evaluate("document.getElementById('start-button').click()");
    await page.waitFor(`Number(Module.ccall('ws_probe','string',['string'],['frame'])) > 0`, 20000);
    first.push(Date.now() - t1);
    await page.waitFor(`Module.ccall('ws_probe','string',['string'],['texts']).includes('"Mode"')`, 30000);
    menu.push(Date.now() - t1);
    // A Challenge level with boards on the move.
    await page.send('Page.navigate', { url: `${base}/?lang=en&play=challenge,0,12&r=${r}` });
    await page.waitFor("(() => { const b = document.getElementById('start-button'); return b && !b.classList.contains('hidden'); })()", 60000);
    await page.evaluate("document.getElementById('start-button').click()");
    await page.waitFor(`Module.ccall('ws_probe','string',['string'],['texts']).includes('LEVEL')`, 30000);
    await sleep(1000);
    const f0 = Number(await probe(page, 'frame')), s0 = Date.now();
    await sleep(5000);
    fps.push((Number(await probe(page, 'frame')) - f0) / ((Date.now() - s0) / 1000));
    await page.send('Page.close').catch(() => {});
  }
} finally {
  await close();
  server.close();
}
console.log(`over ${runs} runs (medians)`);
console.log(`  bytes loaded before the first frame     ${mb(median(bytes))}`);
console.log(`  navigation to the tap-to-start button   ${median(ready)} ms`);
console.log(`  tap to the game's first frame           ${median(first)} ms`);
console.log(`  tap to the menu                         ${median(menu)} ms`);
console.log(`  frames a second, moving boards          ${median(fps).toFixed(1)}`);
