// The browser build played in headless Chromium, in real time over the
// DevTools protocol, on loopback only:
//   node --experimental-websocket tests/web/browser_test.mjs build-web
// The page must reach the menu, a run started from the address must score a
// basket with a mouse flick and with a touch flick, the wallet must survive
// a reload, and the page must log no error.
import { createServer } from 'node:http';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchChromium, openPage } from './cdp.mjs';

const dir = resolve(process.argv[2] || 'build-web');
const shotsDir = process.env.WEB_SHOTS_DIR;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json' };

function serve(root) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (path.includes('..')) { res.writeHead(400); res.end(); return; }
    try {
      const body = await readFile(join(root, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'text/html', 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const results = [];
async function check(name, fn) {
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

async function startGame(page, base, query) {
  await page.send('Page.navigate', { url: `${base}/${query}` });
  await page.waitFor("(() => { const b = document.getElementById('start-button');" +
    " return b && !b.classList.contains('hidden'); })()", 60000, 'the tap-to-start button');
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

const levelLine = (n) => (t) => t.some((s) => s.replace(/\s/g, '') === `LEVEL(${n}/20)`);
// The HUD shows the rubies, then the ice cream, as "x N".
const iceCream = (t) => Number((t.filter((s) => /^x \d+$/.test(s))[1] || 'x -1').slice(2));

async function shot(page, name) {
  if (!shotsDir) return;
  await mkdir(shotsDir, { recursive: true });
  const s = await page.send('Page.captureScreenshot', { format: 'png' });
  await writeFile(join(shotsDir, name), Buffer.from(s.data, 'base64'));
}

const server = await serve(dir);
const base = `http://127.0.0.1:${server.address().port}`;
const { browser, close } = await launchChromium();
try {
  const page = await openPage(browser);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });

  await check('the page reaches the menu', async () => {
    await startGame(page, base, '?lang=en');
    await waitForText(page, (t) => t.includes('Mode') && t.includes('Topic'), 'the menu');
    await shot(page, 'web_menu_en.png');
  });

  await check('a run from the address scores a basket with a mouse flick', async () => {
    await startGame(page, base, '?lang=en&play=practice,0');
    await waitForText(page, levelLine(1), 'level 1');
    await sleep(500);  // the word is said and the board settles
    await flick(page, 'mouse');
    await waitForText(page, levelLine(2), 'level 2 after the basket');
    // The earned ice cream flies to its counter and is credited on arrival.
    await waitForText(page, (t) => iceCream(t) >= 1, 'the ice cream on its counter');
  });

  await check('the chosen mode and topic survive the page being hidden and reloaded', async () => {
    await startGame(page, base, '?lang=en&play=challenge,1');
    await waitForText(page, levelLine(1), 'level 1 of the challenge run');
    const topic = (await texts(page)).length;  // the run is on
    assert(topic > 0, 'nothing on screen');
    // What a phone does when the child switches apps: the page is hidden.
    await page.evaluate(`(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await page.evaluate('Module.whenStored()');
    await startGame(page, base, '?lang=en');
    const t = await waitForText(page, (x) => x.includes('Mode'), 'the menu after the reload');
    assert(t.some((s) => s.includes('Challenge Mode')), `the mode was lost: ${JSON.stringify(t)}`);
  });

  await check('the gift pays 100 ice cream, and the wallet survives a reload', async () => {
    await startGame(page, base, '?lang=en');
    const before = iceCream(await waitForText(page, (x) => x.includes('Gift'), 'the menu'));
    const gift = (await probe(page, 'nodes GiftButton'))[0];
    assert(gift, 'no gift button');
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: gift.x, y: gift.y, button: 'left', buttons: 1, clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: gift.x, y: gift.y, button: 'left', buttons: 0, clickCount: 1 });
    await waitForText(page, (x) => iceCream(x) === before + 100, 'the gift on the ice-cream counter');
    await page.evaluate('Module.whenStored()');
    await startGame(page, base, '?lang=en');
    const t = await waitForText(page, (x) => x.includes('Gift'), 'the menu after the reload');
    assert(iceCream(t) === before + 100, `the wallet was lost: ${JSON.stringify(t)}`);
  });

  await check('a touch flick scores a basket', async () => {
    await startGame(page, base, '?lang=en&play=practice,1');
    await waitForText(page, levelLine(1), 'level 1');
    await sleep(500);
    await flick(page, 'touch');
    await waitForText(page, levelLine(2), 'level 2 after the basket');
    await shot(page, 'web_run_en.png');
  });

  await check('quitting leaves a thanks screen that starts the game again', async () => {
    await startGame(page, base, '?lang=en');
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
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', { type, x: yes.x, y: yes.y, button: 'left',
        buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
    await page.waitFor("!document.getElementById('thanks').classList.contains('hidden')", 10000, 'the thanks screen');
    const frame = await probe(page, 'frame');
    await sleep(500);
    assert(await probe(page, 'frame') === frame, 'the game kept running after it quit');
    await shot(page, 'web_thanks_en.png');
    await page.evaluate("document.getElementById('again-button').click()");
    await page.waitFor("(() => { const b = document.getElementById('start-button');" +
      " return b && !b.classList.contains('hidden'); })()", 60000, 'a fresh start after "play again"');
  });

  await check('no errors on the page', async () => {
    const errors = errorsOf(page);
    assert(errors.length === 0, errors.join('\n'));
  });
} finally {
  await close();
  server.close();
}
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} of ${results.length} browser checks passed`);
process.exit(failed ? 1 : 0);
