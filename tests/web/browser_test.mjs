// The browser build played in headless Chromium, in real time over the
// DevTools protocol, on loopback only:
//   node --experimental-websocket tests/web/browser_test.mjs build-web/site
// The site is served from a subfolder whose root answers 404, as a teacher's
// shared host may. Each check that needs a fresh browser profile (saves,
// service worker, the one-game lock) gets its own server: a new origin.
import { readFile, readdir, writeFile, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { join, resolve, relative } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openPage } from './cdp.mjs';
import { serveSite } from './server.mjs';
import { PRESENT_COUNTER } from './presents.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const repo = fileURLToPath(new URL('../..', import.meta.url));
const shotsDir = process.env.WEB_SHOTS_DIR;
// The desktop build's first menu (the tutorial question over it), 540x960.
const DESKTOP_MENU = join(repo, 'docs/screenshots/tutorial_question_en.png');

const results = [];
// WEB_TEST_ONLY=REGEX runs only the checks whose names match (while working on one).
const only = process.env.WEB_TEST_ONLY ? new RegExp(process.env.WEB_TEST_ONLY) : null;
async function check(name, fn) {
  if (only && !only.test(name)) return;
  const t0 = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`[ OK ] ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`[FAIL] ${name}: ${e.message}`);
  }
}

function assert(cond, what) { if (!cond) throw new Error(what); }

// Page errors: uncaught exceptions, console errors and failed loads.
function errorsOf(page) {
  return page.events.filter((e) =>
    e.method === 'Runtime.exceptionThrown' ||
    (e.method === 'Runtime.consoleAPICalled' && e.params.type === 'error') ||
    (e.method === 'Log.entryAdded' && e.params.entry.level === 'error'))
    .map((e) => JSON.stringify(e.params).slice(0, 300));
}

const probe = (page, q) => page.evaluate(`Module.ccall('ws_probe','string',['string'],[${JSON.stringify(q)}])`)
  .then((s) => JSON.parse(s));
const texts = (page) => probe(page, 'texts');
const START_SHOWN = "(() => { const b = document.getElementById('start-button');" +
  " return b && !b.classList.contains('hidden'); })()";

async function openAt(page, base, query) {
  await page.send('Page.navigate', { url: `${base}${query}` });
  await page.waitFor(START_SHOWN, 60000, 'the tap-to-start button');
}
async function startGame(page, base, query) {
  await openAt(page, base, query);
  await page.evaluate("document.getElementById('start-button').click()");
}

async function waitForText(page, pred, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const t = await texts(page).catch(() => []);
    if (t && pred(t)) return t;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; on screen: ${JSON.stringify(t)}`);
    await sleep(100);
  }
}
const atMenu = (t) => t.includes('Mode') && t.includes('Topic');
// No pack on its way and none waiting to be taken in.
const PACKS_IDLE = "document.getElementById('packs').classList.contains('hidden') && Module.arrivedPacks.length === 0";

// Where the ball rests and where the one board's goal is, in page pixels.
async function aim(page) {
  const ball = (await probe(page, 'nodes Ball'))[0];
  const goal = (await probe(page, 'nodes Goal'))[0];
  assert(ball && goal, 'no ball or goal on the field');
  const dx = goal.x - ball.x, dy = goal.y - ball.y;
  const len = Math.hypot(dx, dy);
  return { ball, dir: { x: dx / len, y: dy / len } };
}

// A flick of 90 px from the ball towards the goal in six steps of one frame.
async function flick(page, kind) {
  const { ball, dir } = await aim(page);
  const at = (i) => ({ x: ball.x + dir.x * 15 * i, y: ball.y + dir.y * 15 * i });
  if (kind === 'mouse') {
    const m = (type, p) => page.send('Input.dispatchMouseEvent',
      { type, x: p.x, y: p.y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    await m('mousePressed', at(0));
    for (let i = 1; i <= 6; i++) { await m('mouseMoved', at(i)); await sleep(17); }
    await m('mouseReleased', at(6));
  } else {
    const t = (type, p) => page.send('Input.dispatchTouchEvent',
      { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
    await t('touchStart', at(0));
    for (let i = 1; i <= 6; i++) { await t('touchMove', at(i)); await sleep(17); }
    await t('touchEnd', null);
  }
}
async function click(page, x, y) {
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
}

const levelLine = (n) => (t) => t.some((s) => s.replace(/\s/g, '') === `LEVEL(${n}/20)`);
// The HUD shows the rubies, then the ice cream, as "x N".
const iceCream = (t) => Number((t.filter((s) => /^x \d+$/.test(s))[1] || 'x -1').slice(2));

async function screenshot(page) {
  return (await page.send('Page.captureScreenshot', { format: 'png' })).data;
}
async function shot(page, name, data) {
  if (!shotsDir) return;
  await mkdir(shotsDir, { recursive: true });
  await writeFile(join(shotsDir, name), Buffer.from(data || await screenshot(page), 'base64'));
}

// Both pictures decoded by the page itself: the mean difference of their
// colour channels (0-255) and the share of pixels that differ by more than 64.
async function compareInPage(page, aBase64, bBase64) {
  return page.evaluate(`(async () => {
    const load = (b64) => new Promise((ok, fail) => { const i = new Image(); i.onload = () => ok(i); i.onerror = fail;
      i.src = 'data:image/png;base64,' + b64; });
    const [a, b] = await Promise.all([load(${JSON.stringify(aBase64)}), load(${JSON.stringify(bBase64)})]);
    if (a.width !== b.width || a.height !== b.height) return { size: [a.width, a.height, b.width, b.height] };
    const pixels = (img) => { const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
      const g = c.getContext('2d'); g.drawImage(img, 0, 0); return g.getImageData(0, 0, c.width, c.height).data; };
    const p = pixels(a), q = pixels(b);
    let sum = 0, far = 0;
    for (let i = 0; i < p.length; i += 4) {
      const d = Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
      sum += d / 3;
      if (d / 3 > 64) far++;
    }
    return { mean: sum / (p.length / 4), far: far / (p.length / 4) };
  })()`);
}

const hidePage = (page, hidden) => page.evaluate(`(() => {
  Object.defineProperty(document, 'visibilityState', { value: ${hidden ? "'hidden'" : "'visible'"}, configurable: true });
  Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
})()`);

const phone = (page, width, height, scale) => page.send('Emulation.setDeviceMetricsOverride',
  { width, height, deviceScaleFactor: scale, mobile: scale !== 1 });

const main = await serveSite(site);
const { browser, close } = await launchChromium();
const servers = [main];
try {
  const page = await openPage(browser);
  await phone(page, 540, 960, 1);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  await page.send('Network.enable');

  await check('before the tap only the game and the menu\'s packs load, under a bar with the size', async () => {
    // Slow enough to see the bar move.
    await page.send('Network.emulateNetworkConditions',
      { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 1e6 });
    await page.send('Page.navigate', { url: `${main.base}?lang=en` });
    const sizes = await page.waitFor(`(() => { const m = (document.getElementById('start-status').textContent || '')
      .match(/(\\d+\\.\\d) \\/ (\\d+\\.\\d) MB/); return m && Number(m[1]) > 0 && m[0]; })()`, 60000, 'a size on the loading bar');
    await page.waitFor(START_SHOWN, 60000, 'the tap-to-start button');
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const loaded = await page.evaluate("performance.getEntriesByType('resource').map((e) => e.name)");
    const later = loaded.filter((u) => /packs\/(?!core\.|menu\.)/.test(u));
    assert(later.length === 0, `packs loaded before the tap: ${later.join(', ')}`);
    assert(loaded.some((u) => /packs\/core\./.test(u)), `no core pack among ${loaded.join(', ')}`);
    const big = loaded.filter((u) => /\.wasm$|core\.\w+\.bin$/.test(u));
    assert(big.length === 0, `loaded unpacked: ${big.join(', ')}`);
    console.log(`       the bar showed "${sizes}"`);
  });

  await check('the menu asks for its topic\'s pictures and the next topic\'s, and matches the desktop menu', async () => {
    const asked = main.log.length;
    await page.evaluate("document.getElementById('start-button').click()");
    await waitForText(page, atMenu, 'the menu');
    const topics = new Set();
    for (const end = Date.now() + 15000; topics.size < 2 && Date.now() < end; await sleep(200))
      for (const r of main.log.slice(asked)) { const m = r.path.match(/packs\/(topic-[\w-]+)\./); if (m) topics.add(m[1]); }
    assert(topics.size === 2, `topic packs asked for: ${[...topics].join(', ')}`);
    await page.waitFor(PACKS_IDLE, 30000, 'every pack the menu asked for');
    await sleep(1500);  // the ball sheet drawn, the tutorial question opened
    const web = await screenshot(page);
    await shot(page, 'web_menu_en.png', web);
    const d = await compareInPage(page, web, (await readFile(DESKTOP_MENU)).toString('base64'));
    assert(!d.size, `the menu is ${d.size && d.size.slice(0, 2).join('x')}, the desktop's ${d.size && d.size.slice(2).join('x')}`);
    console.log(`       differs from the desktop menu by ${d.mean.toFixed(2)} on average; ${(100 * d.far).toFixed(2)}% of pixels far off`);
    // Clouds drift, the mascot walks and the ball bobs: about 7 on average. The
    // menu without its backdrop (no JPEG in the page) measured 15.
    assert(d.mean < 10 && d.far < 0.06, `the menu does not look like the desktop's: ${JSON.stringify(d)}`);
  });

  await check('a run from the address waits for its topic, then scores a basket with a mouse flick', async () => {
    await startGame(page, main.base, '?lang=en&play=practice,0');
    await waitForText(page, levelLine(1), 'level 1');
    await sleep(500);  // the word is said and the board settles
    await flick(page, 'mouse');
    await waitForText(page, levelLine(2), 'level 2 after the basket');
    // The earned ice cream flies to its counter and is credited on arrival.
    await waitForText(page, (t) => iceCream(t) >= 1, 'the ice cream on its counter');
  });

  await check('still screens draw nothing and sleep until input: the pause window and the quit question over a level', async () => {
    // A page of its own in a fresh origin (the game holds one lock per origin), counting the
    // frames in which the canvas is drawn into.
    const own = await serveSite(site);
    servers.push(own);
    const still = await openPage(browser);
    try {
      await phone(still, 540, 960, 1);
      await still.send('Page.addScriptToEvaluateOnNewDocument', { source: PRESENT_COUNTER });
      await startGame(still, own.base, '?lang=en&play=practice,0');
      await waitForText(still, levelLine(1), 'level 1');
      await still.waitFor(PACKS_IDLE, 30000, 'the level\'s packs');
      const backKey = async () => {
        for (const type of ['keyDown', 'keyUp'])
          await still.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
      };
      const drawsNothing = async (what) => {
        await sleep(1000);  // the window has opened
        const n0 = await still.evaluate('window.__presents.count');
        const f0 = await probe(still, 'frame');
        await sleep(1500);
        const n1 = await still.evaluate('window.__presents.count');
        const frames = (await probe(still, 'frame')) - f0;
        assert(n1 === n0, `${what} drew into the canvas in ${n1 - n0} frames of 1.5 s`);
        // Asleep until input or the next due moment, at most half a second: not 90 frames.
        assert(frames > 0 && frames < 30, `the game ran ${frames} frames in 1.5 s under ${what}`);
        console.log(`       ${what}: ${frames} frames run in 1.5 s, none drawn`);
      };
      const pause = (await probe(still, 'nodes Pause'))[0];
      assert(pause, 'no pause button');
      await click(still, pause.x, pause.y);
      await waitForText(still, (t) => t.includes('Option'), 'the pause window');
      await drawsNothing('the pause window');
      await backKey();
      await sleep(500);
      await backKey();
      await waitForText(still, (t) => t.includes('Yes'), 'the quit question');
      await drawsNothing('the quit question');
    } finally {
      await still.close();
    }
  });

  await check('the page loops the music, muted by its switch and held by the quit question; the mixer runs only for effects, the audio context only while something sounds', async () => {
    const own = await serveSite(site);
    servers.push(own);
    const p = await openPage(browser);
    try {
      await phone(p, 540, 960, 1);
      await startGame(p, own.base, '?lang=en&play=practice,0');
      await waitForText(p, levelLine(1), 'level 1');
      const state = async () => JSON.parse(await p.evaluate(`JSON.stringify((() => {
        const m = Module.wsMusic, t = m.current;
        return { state: m.state, sounding: !!m.node, loop: m.loop, gain: m.gain.gain.value, at: m.position(),
          seconds: t && t.buffer && t.buffer.duration, sameContext: m.ctx === Module.SDL2.audioContext,
          mixer: Module.wsEffects.connected };
      })())`));
      // The word is said through the mixer; a moment after it the mixer's output is let go.
      await p.waitFor('Module.wsMusic && Module.wsMusic.node && !Module.wsEffects.connected', 10000, 'the music alone');
      let s = await state();
      assert(s.state === 'playing' && s.loop && s.gain === 1 && s.sameContext, `the music: ${JSON.stringify(s)}`);
      assert(Math.abs(s.seconds - 20.87) < 0.05, `the track lasts ${s.seconds} s`);

      // The pointer moves onto the button first, as a real one does (SDL takes a button's
      // place from the last motion).
      const tap = async (name) => {
        const n = (await probe(p, `nodes ${name}`))[0];
        assert(n, `no ${name} on screen`);
        await p.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: n.x, y: n.y });
        await click(p, n.x, n.y);
      };
      await tap('Pause');
      await waitForText(p, (t) => t.includes('Option'), 'the pause window');
      // The switch clicks (an effect: the mixer's output comes back), and mutes the music, which goes on silently.
      await tap('MusicToggle');
      await p.waitFor('Module.wsMusic.gain.gain.value === 0 && Module.wsEffects.connected', 5000, 'the music muted, the click heard');
      s = await state();
      assert(s.sounding && s.state === 'playing', `muted music stopped: ${JSON.stringify(s)}`);
      await tap('MusicToggle');
      await p.waitFor('Module.wsMusic.gain.gain.value === 1', 5000, 'the music back on');

      for (const back of [0, 1]) {
        for (const type of ['keyDown', 'keyUp'])
          await p.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
        if (!back) await sleep(500);
      }
      await waitForText(p, (t) => t.includes('Yes'), 'the quit question');
      await p.waitFor("Module.wsMusic.state === 'paused'", 5000, 'the music held');
      // Nothing to play: the audio context sleeps, and wakes for the next sound.
      await p.waitFor("Module.wsAudioAsleep && Module.SDL2.audioContext.state === 'suspended'", 5000,
        'the audio context asleep under the quit question');
      const heldAt = (await state()).at;
      await sleep(500);
      s = await state();
      assert(!s.sounding && s.at === heldAt, `held music moved on: ${JSON.stringify(s)} from ${heldAt}`);
      await tap('No');
      await p.waitFor("Module.wsMusic.state === 'playing' && !!Module.wsMusic.node && !Module.wsAudioAsleep &&" +
        " Module.SDL2.audioContext.state === 'running'", 5000, 'the music going on');
      s = await state();
      assert(s.at >= heldAt && s.at < heldAt + 2, `the music went on at ${s.at} s, held at ${heldAt} s`);
      await p.waitFor('!Module.wsEffects.connected', 5000, 'the mixer let go after the clicks');
      assert(errorsOf(p).length === 0, `errors: ${errorsOf(p).join('\n')}`);
    } finally {
      await p.close();
    }
  });

  await check('the chosen mode survives a reload right after it changed, with no wait', async () => {
    await startGame(page, main.base, '?lang=en&play=challenge,1');
    await waitForText(page, levelLine(1), 'level 1 of the challenge run');
    // Straight away, as a reload or Back would: pagehide, then the new page.
    await startGame(page, main.base, '?lang=en');
    const t = await waitForText(page, (x) => x.includes('Mode'), 'the menu after the reload');
    assert(t.some((s) => s.includes('Challenge Mode')), `the mode was lost: ${JSON.stringify(t)}`);
  });

  await check('the gift pays 100 ice cream, and the wallet survives a reload', async () => {
    await startGame(page, main.base, '?lang=en');
    const before = iceCream(await waitForText(page, (x) => x.includes('Gift'), 'the menu'));
    const gift = (await probe(page, 'nodes GiftButton'))[0];
    assert(gift, 'no gift button');
    await click(page, gift.x, gift.y);
    await waitForText(page, (x) => iceCream(x) === before + 100, 'the gift on the ice-cream counter');
    await startGame(page, main.base, '?lang=en');
    const t = await waitForText(page, (x) => x.includes('Gift'), 'the menu after the reload');
    assert(iceCream(t) === before + 100, `the wallet was lost: ${JSON.stringify(t)}`);
  });

  await check('a touch flick scores a basket', async () => {
    await startGame(page, main.base, '?lang=en&play=practice,1');
    await waitForText(page, levelLine(1), 'level 1');
    await sleep(500);
    await flick(page, 'touch');
    await waitForText(page, levelLine(2), 'level 2 after the basket');
    await shot(page, 'web_run_en.png');
  });

  await check('the sound stops while the page is hidden and comes back with it', async () => {
    const state = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state";
    await page.waitFor(`${state} === 'running'`, 10000, 'the sound running');
    await hidePage(page, true);
    await page.waitFor(`${state} === 'suspended'`, 5000, 'the sound suspended while hidden');
    await hidePage(page, false);
    await page.waitFor(`${state} === 'running'`, 5000, 'the sound back when shown');
  });

  await check('network time asks the page itself, not the site\'s root', async () => {
    const heads = main.log.filter((r) => r.method === 'HEAD');
    assert(heads.length > 0, 'no time request reached the server');
    assert(heads.every((r) => r.path.startsWith('/wordshoot/')), `asked: ${heads.map((r) => r.path).join(', ')}`);
  });

  await check('a second tab waits, saying so in both languages, and starts when the first closes', async () => {
    const second = await openPage(browser);
    await second.send('Page.navigate', { url: `${main.base}?lang=en` });
    await second.waitFor("document.getElementById('start').dataset.busy === '1'", 30000, 'the second tab\'s notice');
    const said = await second.evaluate("document.getElementById('start-status').textContent");
    assert(said.includes('already open') && said.includes('이미'), `the second tab says: ${said}`);
    assert(!(await second.evaluate(START_SHOWN)), 'the second tab offers to start');
    assert(!(await second.evaluate('!!window.Module')), 'the second tab loaded the game');
    await page.send('Page.navigate', { url: 'about:blank' });
    await second.waitFor(START_SHOWN, 60000, 'the second tab starting once the first closed');
    await second.close();
    await page.send('Page.bringToFront');
  });

  await check('the page draws at the device\'s pixel ratio (at most 2), a flick scores there, and it asks for an upright phone', async () => {
    await phone(page, 390, 844, 3);
    await startGame(page, main.base, '?lang=en');
    await waitForText(page, atMenu, 'the menu on a phone');
    await sleep(300);
    const c = await page.evaluate("(() => { const c = document.getElementById('canvas'); return [c.width, c.clientWidth]; })()");
    assert(Math.abs(c[0] - 2 * c[1]) <= 2, `the canvas has ${c[0]} pixels across for ${c[1]} CSS pixels`);
    // Mouse positions come in CSS pixels and are scaled to the drawn ones.
    await startGame(page, main.base, '?lang=en&play=practice,2');
    await waitForText(page, levelLine(1), 'level 1 on a phone');
    await sleep(500);
    await flick(page, 'mouse');
    await waitForText(page, levelLine(2), 'level 2 after a mouse flick at twice the pixels');
    const turn = "getComputedStyle(document.getElementById('turn')).display";
    assert(await page.evaluate(turn) === 'none', 'the hint shows on an upright phone');
    await phone(page, 844, 390, 3);
    await page.waitFor(`${turn} !== 'none'`, 5000, 'the "turn your phone" hint in landscape');
    await phone(page, 540, 960, 1);
  });

  await check('a mistyped ?play= opens the menu with a note, and ?lang=ko also sets the cover', async () => {
    await openAt(page, main.base, '?lang=ko&play=practise,0');
    const button = await page.evaluate("document.getElementById('start-button').textContent");
    assert(button === '눌러서 시작', `the cover says ${button}`);
    await page.evaluate("document.getElementById('start-button').click()");
    await page.waitFor("!document.getElementById('note').classList.contains('hidden')", 20000, 'the note');
    const note = await page.evaluate("document.getElementById('note').textContent");
    assert(note.includes('practise,0'), `the note says ${note}`);
    await sleep(4000);  // past the logo
    const t = await texts(page);
    assert(t.length > 3 && !t.some((s) => s.includes('LEVEL')), `not the menu: ${JSON.stringify(t)}`);
  });

  await check('quitting leaves a thanks screen that starts the game again', async () => {
    await startGame(page, main.base, '?lang=en');
    await waitForText(page, (x) => x.includes('Mode'), 'the menu');
    await sleep(500);
    // The back key on the menu asks to quit; "yes" ends the game.
    for (const type of ['keyDown', 'keyUp'])
      await page.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    let yes;
    for (const end = Date.now() + 10000; !yes; await sleep(100)) {
      yes = (await probe(page, 'nodes Yes'))[0];
      if (!yes && Date.now() > end) throw new Error('no quit question after the back key');
    }
    await sleep(600);  // the pop-up has opened
    await click(page, yes.x, yes.y);
    await page.waitFor("!document.getElementById('thanks').classList.contains('hidden')", 10000, 'the thanks screen');
    const frame = await probe(page, 'frame');
    await sleep(500);
    assert(await probe(page, 'frame') === frame, 'the game kept running after it quit');
    await shot(page, 'web_thanks_en.png');
    await page.evaluate("document.getElementById('again-button').click()");
    await page.waitFor(START_SHOWN, 60000, 'a fresh start after "play again"');
  });

  await check('no errors on the page (a picture that cannot be shown is one)', async () => {
    const errors = errorsOf(page);
    assert(errors.length === 0, errors.join('\n'));
  });

  await check('without IndexedDB the game plays without saves and says so', async () => {
    const other = await serveSite(site);
    servers.push(other);
    const p = await openPage(browser);
    await phone(p, 540, 960, 1);
    const { identifier } = await p.send('Page.addScriptToEvaluateOnNewDocument',
      { source: "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });" });
    await startGame(p, other.base, '?lang=en');
    await waitForText(p, atMenu, 'the menu without IndexedDB');
    const note = await p.evaluate("document.getElementById('note').textContent");
    assert(note.includes('cannot keep your progress'), `the note says: ${note}`);
    await p.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    await p.close();
  });

  await check('a topic pack that arrives damaged stops the game, naming the files', async () => {
    const damaged = await serveSite(site, { damage: (rel, body) => (/^packs\/topic-/.test(rel) ? body.subarray(0, body.length >> 1) : body) });
    servers.push(damaged);
    const p = await openPage(browser);
    await phone(p, 540, 960, 1);
    await startGame(p, damaged.base, '?lang=en&play=practice,0');
    await p.waitFor("!document.getElementById('start').classList.contains('hidden') && " +
      "document.getElementById('start-status').textContent.includes('damaged')", 30000, 'the stop naming a damaged file');
    const said = await p.evaluate("document.getElementById('start-status').textContent");
    assert(/\/assets\/(Image|Sound)\/Topic\/\w+\/\d\d_\S+ damaged|\/assets\/\S+: damaged/.test(said), `the page says: ${said.slice(0, 300)}`);
    await p.close();
  });

  await check('a picture that arrives whole but cannot be decoded is an error on the page', async () => {
    // Every topic picture keeps its size and header; what follows is zeroed.
    const catalogFile = (await readdir(site)).find((f) => /^packs\.\w+\.json$/.test(f));
    const catalog = JSON.parse(await readFile(join(site, catalogFile), 'utf8'));
    const spoil = (rel, body) => {
      const pack = catalog.packs.find((k) => k.url === rel);
      if (!pack || !pack.name.startsWith('topic-')) return body;
      const out = Buffer.from(body);
      for (const f of pack.files) if (f.path.endsWith('.png')) out.fill(0, f.offset + 64, f.offset + f.size - 16);
      return out;
    };
    const spoilt = await serveSite(site, { damage: spoil });
    servers.push(spoilt);
    const p = await openPage(browser);
    await phone(p, 540, 960, 1);
    await startGame(p, spoilt.base, '?lang=en&play=practice,0');
    await waitForText(p, levelLine(1), 'level 1 with spoilt pictures');
    for (const end = Date.now() + 10000; !errorsOf(p).some((e) => e.includes('cannot be shown')) && Date.now() < end;) await sleep(200);
    const shown = errorsOf(p).filter((e) => e.includes('cannot be shown'));
    assert(shown.length > 0 && shown[0].includes('/assets/Image/Topic/'), `no error for the spoilt pictures: ${errorsOf(p).join('\n')}`);
    await p.close();
  });

  await check('the site holds only what a host serves, and plays offline after one visit', async () => {
    const files = [];
    const walk = async (dir) => {
      for (const e of await readdir(dir, { withFileTypes: true })) {
        if (e.isDirectory()) await walk(join(dir, e.name)); else files.push(relative(site, join(dir, e.name)));
      }
    };
    await walk(site);
    const odd = files.filter((f) => !/^(index\.html|sw\.js|manifest\.webmanifest|[\w-]+\.[0-9a-f]{12}\.(js|wasm|json|png)(\.gz)?|packs\/[\w-]+\.[0-9a-f]{12}\.bin(\.gz)?)$/.test(f));
    assert(odd.length === 0, `not for a host: ${odd.join(', ')}`);

    const visit = await serveSite(site);
    servers.push(visit);
    const p = await openPage(browser);
    await phone(p, 540, 960, 1);
    await startGame(p, visit.base, '?lang=en');
    await waitForText(p, atMenu, 'the menu on the first visit');
    await p.waitFor('navigator.serviceWorker.controller !== null', 20000, 'the service worker in charge');
    await startGame(p, visit.base, '?lang=en&play=practice,0');
    await waitForText(p, levelLine(1), 'level 1 on the first visit');
    await p.waitFor(PACKS_IDLE, 30000, 'the run\'s packs');
    await visit.close();  // the network is gone
    const before = p.events.length;
    await startGame(p, visit.base, '?lang=en&play=practice,0');
    await waitForText(p, levelLine(1), 'level 1 with no network', 30000);
    await sleep(1000);
    const missing = errorsOf({ events: p.events.slice(before) }).filter((e) => e.includes('cannot be shown'));
    assert(missing.length === 0, missing.join('\n'));
    await p.close();
  });
} finally {
  await close();
  for (const s of servers) await s.close().catch(() => {});
}

// The libraries' build takes turns: a second one waits for the first and
// then uses what it built, without touching its folders.
await check('the browser libraries\' build waits while another holds its lock', async () => {
  const script = join(repo, 'scripts/web-deps.sh');
  const key = createHash('sha256').update(await readFile(script)).digest('hex').slice(0, 16);
  const cache = await mkdtemp(join(tmpdir(), 'ws-web-deps-'));
  try {
    const holder = spawn('flock', [join(cache, `lock-${key}`), 'sleep', '3'], { stdio: 'ignore' });
    await sleep(300);
    let err = '';
    const second = spawn('bash', [script], { env: { ...process.env, WORDSHOOT_WEB_CACHE: cache } });
    second.stderr.on('data', (d) => { err += d; });
    let out = '';
    second.stdout.on('data', (d) => { out += d; });
    await sleep(1000);
    assert(err.includes('waiting'), `the second build did not wait: ${err}`);
    // What the first build leaves when it is done.
    execFileSync('mkdir', ['-p', join(cache, `deps-${key}`)]);
    await writeFile(join(cache, `deps-${key}`, '.complete'), '');
    const code = await new Promise((ok) => second.on('exit', ok));
    holder.kill();
    assert(code === 0 && out.trim() === join(cache, `deps-${key}`), `the second build ended ${code}: ${out} ${err}`);
    assert(!err.includes('building into'), `the second build built again: ${err}`);
  } finally {
    await rm(cache, { recursive: true, force: true });
  }
});

const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} of ${results.length} browser checks passed`);
process.exit(failed ? 1 : 0);
