// Browser build figures, measured in headless Chromium on loopback:
//   node --experimental-websocket bench/web.mjs build-web/site [runs]
// the site's sizes (raw and gzipped), then per run, each in a fresh origin
// (nothing cached): the bytes sent before the menu, the times from navigation
// to the tap-to-start button and from the tap to the first frame and to the
// menu; the same on DevTools' "Fast 3G" from a plain static server (files
// sent as they are, no compression); and frames per second on a level with
// moving boards. Then the idle cost: the CPU of the renderer and GPU
// processes over 10 s at the idle menu, for the game's page and for a page
// that only clears a WebGL canvas each frame, taken in turn; and the frames
// in which the canvas was drawn into on still screens.
//   node --experimental-websocket bench/web.mjs build-web/site [runs] [load|idle]
// BEFORE=other/site adds an older build's page to the idle runs, in turn with the others.
//   node --experimental-websocket bench/web.mjs build-web/site [runs] threads
// where the renderer's time goes at the idle menu: its CPU per thread (from
// /proc, Linux only) for the game's page and the clearing page in turn, then
// the DevTools sampling profile of the game's main thread by kind of code
// (names of the game's functions need a build linked with --profiling-funcs).
import { readFileSync, readdirSync } from 'node:fs';
import { readFile, readdir, writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import { join, resolve, relative } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openPage } from '../tests/web/cdp.mjs';
import { serveSite } from '../tests/web/server.mjs';
import { PRESENT_COUNTER, CLEARING_PAGE } from '../tests/web/presents.mjs';

const dir = resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 3);
const only = process.argv[4] || '';
// DevTools' preset: 1.6 Mbit/s down and 750 kbit/s up at 90%, 562.5 ms latency.
const FAST_3G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

// Bytes sent for what was asked before _t, and for the packs the menu asks for
// in its first frames (a topic and the next, the ball) apart.
const before = (site, t) => site.log.filter((e) => e.at < t && !/packs\/(?!core\.|menu\.)/.test(e.path)).reduce((n, e) => n + e.bytes, 0);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const MENU = "window.Module && Module.ccall && Module.ccall('ws_probe','string',['string'],['texts']).includes('\"Mode\"')";
const START = "(() => { const b = document.getElementById('start-button'); return b && !b.classList.contains('hidden'); })()";
const probe = (page, q) => page.evaluate(`Module.ccall('ws_probe','string',['string'],[${JSON.stringify(q)}])`);

if (only === 'threads') await threadFigures();
else {
  if (only !== 'idle') await loadFigures();
  if (only !== 'load') await idleFigures();
}

async function loadFigures() {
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
}


// CPU seconds by kind of Chromium process: the renderers (pages), the GPU
// process (compositing and WebGL on SwiftShader), the browser, the rest.
async function cpuByKind(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map((p) => [p.id, p]));
}
function cpuSpent(a, b, seconds) {
  const out = { renderer: 0, gpu: 0, browser: 0, other: 0 };
  for (const [id, p] of b) {
    const q = a.get(id);
    const used = p.cpuTime - (q ? q.cpuTime : 0);
    const kind = p.type === 'renderer' ? 'renderer' : p.type === 'GPU' ? 'gpu' : p.type === 'browser' ? 'browser' : 'other';
    out[kind] += used;
  }
  for (const k of Object.keys(out)) out[k] = (100 * out[k]) / seconds;
  return out;
}

async function idleFigures() {
  const IDLE_SECONDS = 10, STILL_SECONDS = 5;
  const clearDir = await mkdtemp(join(tmpdir(), 'ws-clear-'));
  await writeFile(join(clearDir, 'index.html'), CLEARING_PAGE);
  const clearing = await serveSite(clearDir, { prefix: '/clear/' });
  const { browser, close } = await launchChromium();
  const before = process.env.BEFORE ? resolve(process.env.BEFORE) : '';
  const fig = { game: [], clear: [], before: [] };
  const still = { menu: [], window: [], pause: [], quit: [] }, quitCpu = [];
  const presents = (page) => page.evaluate('window.__presents.count');
  const newPage = async () => {
    const page = await openPage(browser);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: PRESENT_COUNTER });
    return page;
  };
  // Presents a second over a few seconds after the screen has settled, and
  // the renderer's CPU meanwhile.
  const stillPresents = async (page, cpuInto) => {
    await sleep(1500);
    const p0 = await presents(page), a = await cpuByKind(browser);
    await sleep(STILL_SECONDS * 1000);
    if (cpuInto) cpuInto.push(cpuSpent(a, await cpuByKind(browser), STILL_SECONDS).renderer);
    return ((await presents(page)) - p0) / STILL_SECONDS;
  };
  const at = async (page, name) => {
    const n = JSON.parse(await probe(page, `nodes ${name}`))[0];
    if (!n) throw new Error(`no ${name} on screen`);
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', { type, x: n.x, y: n.y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
  };
  const backKey = async (page) => {
    for (const type of ['keyDown', 'keyUp'])
      await page.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  };
  const snap = async (page, name) => {
    if (!process.env.WEB_BENCH_SHOTS) return;
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    await writeFile(join(process.env.WEB_BENCH_SHOTS, `${name}.png`), Buffer.from(data, 'base64'));
  };
  const PACKS_IDLE = "document.getElementById('packs').classList.contains('hidden') && Module.arrivedPacks.length === 0";
  try {
    for (let r = 0; r < runs; r++) {
      const kinds = ['game', 'clear', ...(before ? ['before'] : [])];
      for (const kind of r % 2 ? kinds.reverse() : kinds) {
        // Each run of the game in a fresh origin: the menu with the first-game offer over it.
        const site = kind === 'clear' ? clearing : await serveSite(kind === 'game' ? dir : before);
        const page = await newPage();
        await page.send('Page.navigate', { url: kind === 'clear' ? site.base : `${site.base}?lang=en&autostart=1` });
        const t0 = Date.now();
        if (kind !== 'clear') {
          await page.waitFor(MENU, 60000);
          // The page fetches the last packs 10 s after the start: the idle menu comes after them.
          await sleep(Math.max(0, t0 + 12000 - Date.now()));
          await page.waitFor(PACKS_IDLE, 60000);
        }
        await sleep(3000);
        const a = await cpuByKind(browser), p0 = await presents(page), t1 = Date.now();
        await sleep(IDLE_SECONDS * 1000);
        const b = await cpuByKind(browser), p1 = await presents(page), s = (Date.now() - t1) / 1000;
        fig[kind].push({ ...cpuSpent(a, b, s), presents: (p1 - p0) / s });
        if (kind === 'before') await site.close();
        if (kind === 'game') {
          // The offer is a window at rest over the menu; closed, the menu rests alone.
          still.window.push(fig.game.at(-1).presents);
          await at(page, 'Close');
          still.menu.push(await stillPresents(page));
          await snap(page, 'menu');
          // A level with standing boards: the pause window, then the quit question.
          await page.send('Page.navigate', { url: `${site.base}?lang=en&autostart=1&play=practice,0` });
          await page.waitFor(`JSON.parse(Module.ccall('ws_probe','string',['string'],['texts'])).some((t) => t.startsWith('LEVEL'))`, 60000);
          await page.waitFor(PACKS_IDLE, 60000);
          await sleep(1500);
          await at(page, 'Pause');
          still.pause.push(await stillPresents(page));
          await snap(page, 'pause');
          await backKey(page);
          await sleep(500);
          await snap(page, 'after-pause');
          await backKey(page);
          await page.waitFor(`Module.ccall('ws_probe','string',['string'],['texts']).includes('Yes')`, 10000);
          still.quit.push(await stillPresents(page, quitCpu));
          await site.close();
        }
        await page.close();
      }
    }
  } finally {
    await close();
    await clearing.close();
    await rm(clearDir, { recursive: true, force: true });
  }
  const med = (xs, k) => median(xs.map((x) => x[k]));
  const pct = (x) => `${x.toFixed(1)} %`.padStart(8);
  console.log(`idle, ${IDLE_SECONDS} s at the menu (the first-game offer over it), ${runs} runs in turn, medians; CPU % of a core`);
  console.log('                        renderer      GPU  browser    other  presents/s');
  for (const [name, xs] of [['game', fig.game], ['clearing page', fig.clear], ...(before ? [['game before', fig.before]] : [])])
    console.log(`  ${name.padEnd(20)} ${pct(med(xs, 'renderer'))} ${pct(med(xs, 'gpu'))} ${pct(med(xs, 'browser'))} ${pct(med(xs, 'other'))}  ${med(xs, 'presents').toFixed(1).padStart(9)}`);
  console.log(`  renderer, game / clearing page: ${(med(fig.game, 'renderer') / med(fig.clear, 'renderer')).toFixed(2)} x` +
    ` (runs: ${fig.game.map((g, i) => (g.renderer / fig.clear[i].renderer).toFixed(2)).join(', ')})`);
  if (before) console.log(`  renderer, game before / clearing page: ${(med(fig.before, 'renderer') / med(fig.clear, 'renderer')).toFixed(2)} x`);
  console.log(`  renderer + GPU, game / clearing page: ${((med(fig.game, 'renderer') + med(fig.game, 'gpu')) / (med(fig.clear, 'renderer') + med(fig.clear, 'gpu'))).toFixed(2)} x`);
  console.log(`still screens, frames drawn into the canvas a second over ${STILL_SECONDS} s (medians; runs)`);
  console.log(`  renderer CPU under the quit question: ${median(quitCpu).toFixed(1)} % (clearing page at the menu: ${med(fig.clear, 'renderer').toFixed(1)} %)`);
  for (const [name, xs] of [['the menu at rest', still.menu], ['a window over the menu', still.window],
    ['the pause window', still.pause], ['the quit question', still.quit]])
    console.log(`  ${name.padEnd(24)} ${median(xs).toFixed(1).padStart(5)}  (${xs.map((x) => x.toFixed(1)).join(', ')})`);
}


// CPU seconds of each thread of the given processes, by thread name (numbers at the end dropped).
function threadTimes(pids) {
  const out = new Map();
  for (const pid of pids) {
    let tasks = [];
    try { tasks = readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const t of tasks) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\d+$/, '');
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        out.set(`${pid}/${t}`, { name, seconds: (Number(f[11]) + Number(f[12])) / 100 });
      } catch { /* the thread ended */ }
    }
  }
  return out;
}

// Samples of the main thread by kind: the game's frame split into WebAssembly,
// WebGL calls and emscripten's glue; the mixer's script processor; the rest.
function profileKinds(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const under = (id, name) => { for (; id !== undefined; id = parent.get(id)) if (byId.get(id).callFrame.functionName.includes(name)) return true; return false; };
  const kinds = {};
  let total = 0;
  profile.samples.forEach((id, i) => {
    const d = profile.timeDeltas[i] || 0;
    total += d;
    const { functionName: f, url } = byId.get(id).callFrame;
    let k;
    if (/^\((idle|program|garbage collector)\)$/.test(f)) k = f === '(idle)' ? 'idle' : 'browser code outside JavaScript';
    else if (under(id, 'onaudioprocess')) k = "the mixer's script processor";
    else if (!under(id, 'Browser_mainLoop_runner')) k = 'other JavaScript';
    else if (/^(invoke_|js-to-wasm|wasm-to-js|getWasmTableEntry|stackSave|stackRestore|_setThrew|dynCall)/.test(f)) k = 'frame: exception trampolines, calls between JS and wasm';
    else if (url.startsWith('wasm://')) k = 'frame: WebAssembly';
    else if (!url && f !== 'requestAnimationFrame') k = 'frame: WebGL and other browser calls';
    else k = 'frame: emscripten glue, requestAnimationFrame';
    kinds[k] = (kinds[k] || 0) + d;
  });
  return Object.entries(kinds).map(([k, v]) => [k, (100 * v) / total]).sort((a, b) => b[1] - a[1]);
}

async function threadFigures() {
  const SECONDS = 10;
  const THREAD_NAMES = { chromium: 'main', Compositor: 'compositor', Chrome_ChildIOT: 'IO (GPU and audio messages)',
    AudioOutputDevi: 'audio output (Web Audio)', ThreadPoolForeg: 'thread pool' };
  const clearDir = await mkdtemp(join(tmpdir(), 'ws-clear-'));
  await writeFile(join(clearDir, 'index.html'), CLEARING_PAGE);
  const clearing = await serveSite(clearDir, { prefix: '/clear/' });
  const { browser, close } = await launchChromium();
  const sums = { game: new Map(), clear: new Map() };
  let kinds = null;
  try {
    for (let r = 0; r < runs; r++) {
      for (const kind of r % 2 ? ['clear', 'game'] : ['game', 'clear']) {
        const site = kind === 'clear' ? clearing : await serveSite(dir);
        const page = await openPage(browser);
        await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
        const t0 = Date.now();
        await page.send('Page.navigate', { url: kind === 'clear' ? site.base : `${site.base}?lang=en&autostart=1` });
        if (kind === 'game') {
          await page.waitFor(MENU, 60000);
          await sleep(Math.max(0, t0 + 12000 - Date.now()));
          await page.waitFor("document.getElementById('packs').classList.contains('hidden') && Module.arrivedPacks.length === 0", 60000);
        }
        await sleep(3000);
        const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
        const pids = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
        const a = threadTimes(pids);
        await sleep(SECONDS * 1000);
        for (const [key, t] of threadTimes(pids)) {
          const used = t.seconds - (a.get(key)?.seconds || 0);
          sums[kind].set(t.name, (sums[kind].get(t.name) || 0) + used / runs);
        }
        if (kind === 'game' && r === 0) {
          await page.send('Profiler.enable');
          await page.send('Profiler.start');
          await sleep(SECONDS * 1000);
          kinds = profileKinds((await page.send('Profiler.stop')).profile);
        }
        await page.close();
        if (kind === 'game') await site.close();
      }
    }
  } finally {
    await close();
    await clearing.close();
    await rm(clearDir, { recursive: true, force: true });
  }
  const pct = (x) => `${((100 * x) / SECONDS).toFixed(1)} %`.padStart(8);
  console.log(`renderer threads at the idle menu, ${SECONDS} s, mean of ${runs} runs in turn; CPU % of a core`);
  console.log('                                 game  clearing page');
  const names = [...new Set([...sums.game.keys(), ...sums.clear.keys()])]
    .filter((n) => (sums.game.get(n) || 0) + (sums.clear.get(n) || 0) >= 0.02);
  for (const n of names.sort((x, y) => (sums.game.get(y) || 0) - (sums.game.get(x) || 0)))
    console.log(`  ${(THREAD_NAMES[n] || n).padEnd(28)} ${pct(sums.game.get(n) || 0)} ${pct(sums.clear.get(n) || 0)}`);
  const total = (m) => [...m.values()].reduce((x, y) => x + y, 0);
  console.log(`  ${'all'.padEnd(28)} ${pct(total(sums.game))} ${pct(total(sums.clear))}`);
  console.log(`the game's main thread, DevTools sampling profile over ${SECONDS} s (% of wall time)`);
  for (const [k, v] of kinds) console.log(`  ${v.toFixed(2).padStart(6)} %  ${k}`);
}
