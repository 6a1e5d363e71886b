// The page around the game: one game per browser profile, the game and the
// menu's assets loaded with a progress bar, the other asset packs fetched
// when the game asks for them, a tap to start (browsers let sound begin
// only after one), saved files kept in IndexedDB, and a closing screen.
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const lang = query.get('lang') === 'ko' || query.get('lang') === 'en' ? query.get('lang')
    : ((navigator.language || '').toLowerCase().startsWith('ko') ? 'ko' : 'en');
  const korean = lang === 'ko';
  const texts = korean
    ? { loading: '불러오는 중…', start: '눌러서 시작', thanks: '함께 놀아 줘서 고마워요!', again: '다시 하기',
        failed: '게임을 불러오지 못했어요. 페이지를 새로 고쳐 주세요.', pictures: '그림과 소리 불러오는 중',
        offline: '인터넷 연결을 기다리는 중…', turn: '휴대폰을 세워 주세요',
        noSaves: '이 브라우저에서는 진행 상황을 저장할 수 없어요. 저장 없이 놀 수 있어요.',
        badPlay: (v) => `주소의 ?play=${v} 를 알 수 없어서 메뉴를 열었어요.`,
        stopped: '게임을 계속할 수 없어요:' }
    : { loading: 'Loading…', start: 'Tap to start', thanks: 'Thanks for playing!', again: 'Play again',
        failed: 'The game could not load. Please reload the page.', pictures: 'Loading pictures and sounds',
        offline: 'Waiting for the network…', turn: 'Turn your phone upright',
        noSaves: 'This browser cannot keep your progress: you can play without saving.',
        badPlay: (v) => `The address asks for ?play=${v}, which is not a run: here is the menu.`,
        stopped: 'The game cannot go on:' };
  // The same words in both languages, as the desktop game says them.
  const BUSY = 'Tavrino Word Shoot is already open in another tab or window: close it first.\n' +
    '타브리노 낱말 슛이 이미 다른 탭이나 창에서 열려 있어요. 먼저 그 게임을 닫아 주세요.';
  const $ = (id) => document.getElementById(id);
  document.documentElement.lang = lang;
  $('start-status').textContent = texts.loading;
  $('start-button').textContent = texts.start;
  $('thanks-title').textContent = texts.thanks;
  $('again-button').textContent = texts.again;
  $('turn-text').textContent = texts.turn;
  $('again-button').addEventListener('click', () => location.reload());

  const site = window.WORDSHOOT_SITE;
  const MB = (n) => (n / 1e6).toFixed(1);

  // Sharp on a phone: the game draws at the device's pixel ratio, at most
  // 2 (a DPR-3 screen would cost more than twice the pixels of 2 for little gain).
  const MAX_PIXEL_RATIO = 2;
  const ratio = Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  if (ratio && ratio.get) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true, get: () => Math.min(MAX_PIXEL_RATIO, ratio.get.call(window) || 1),
    });
  }

  function note(text, ms) {
    const el = $('note');
    el.textContent = text;
    el.classList.remove('hidden');
    clearTimeout(note.timer);
    if (ms) note.timer = setTimeout(() => el.classList.add('hidden'), ms);
  }
  function showCover(text) {
    $('start').classList.remove('hidden');
    $('start-status').classList.remove('hidden');
    $('start-status').textContent = text;
    $('start-button').classList.add('hidden');
    $('start-meter').classList.add('hidden');
  }

  // Fetches a file whole, counting its bytes as they come; retries while
  // the network is away.
  async function fetchBytes(url, onBytes) {
    for (let attempt = 0; ; attempt++) {
      try {
        const response = await fetch(url);
        if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
        const reader = response.body.getReader();
        const parts = [];
        let got = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          parts.push(value);
          got += value.length;
          onBytes(value.length);
        }
        const out = new Uint8Array(got);
        let at = 0;
        for (const p of parts) { out.set(p, at); at += p.length; }
        return out;
      } catch (e) {
        if (attempt >= 2 && navigator.onLine) throw e;
        console.warn('fetch failed, trying again', url, e.message);
        await new Promise((r) => setTimeout(r, 2000));
      }
    }
  }

  // What comes before the first frame is fetched gzipped and unpacked here
  // (any static server sends the small copy), where the browser can unpack.
  const unpacks = typeof DecompressionStream === 'function' && site.gz;
  const sizeOf = (name) => (unpacks ? site.gz[name].bytes : site.bytes[name]);
  async function fetchPacked(name, onBytes) {
    const raw = name === 'core' ? site.core : site.urls[name];
    if (!unpacks) return fetchBytes(raw, onBytes);
    const data = await fetchBytes(site.gz[name].url, onBytes);
    // A host that marks .gz files as gzip-encoded has had the browser unpack them already.
    if (data[0] !== 0x1f || data[1] !== 0x8b) return data;
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function writeFiles(pack, data) {
    for (const f of pack.files) {
      const path = '/assets/' + f.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, data.subarray(f.offset, f.offset + f.size));
    }
  }

  // Packs the game asks for while it runs, one at a time, with a bar and the size.
  const packs = { catalog: null, byName: {}, queue: [], busy: false, done: 0, total: 0, here: new Set() };
  // Packs are written once the game's file system holds the core pack.
  let filesReady;
  const fsReady = new Promise((resolve) => { filesReady = resolve; });
  function showPackBar() {
    const loading = packs.busy || packs.queue.length > 0;
    $('packs').classList.toggle('hidden', !loading);
    if (!loading) return;
    const offline = !navigator.onLine;
    $('packs-text').textContent = offline ? texts.offline
      : `${texts.pictures} ${MB(packs.done)} / ${MB(packs.total)} MB`;
    $('packs-bar').style.width = packs.total ? `${Math.min(100, (100 * packs.done) / packs.total)}%` : '0';
  }
  // The game takes a pack in at its next frame; a still screen sleeps until woken.
  function arrived(name) {
    Module.arrivedPacks.push(name);
    if (Module.wakeGame) Module.wakeGame();
  }
  function wantPack(name, prefetch) {
    const pack = packs.byName[name];
    if (!pack) return;
    // Fetched ahead already: the game hears of it again.
    if (packs.here.has(name)) { if (!prefetch) arrived(name); return; }
    if (packs.queue.includes(pack) || packs.loading === pack) return;
    if (prefetch) packs.queue.push(pack); else packs.queue.unshift(pack);
    packs.total += pack.bytes;
    nextPack();
  }
  async function nextPack() {
    if (packs.busy || packs.queue.length === 0) { showPackBar(); return; }
    const pack = packs.queue.shift();
    packs.busy = true;
    packs.loading = pack;
    showPackBar();
    try {
      const data = await fetchBytes(pack.url, (n) => { packs.done += n; showPackBar(); });
      await fsReady;
      writeFiles(pack, data);
      packs.here.add(pack.name);
      arrived(pack.name);
    } catch (e) {
      console.warn('a pack could not be fetched', pack.name, e.message);
      packs.queue.push(pack);  // tried again after the others
      packs.total += pack.bytes;
      await new Promise((r) => setTimeout(r, 3000));
    }
    packs.busy = false;
    packs.loading = null;
    if (packs.queue.length === 0) packs.done = packs.total = 0;
    nextPack();
  }
  // Once the game has been up a while with nothing to fetch, the small packs
  // of the rest of the game come ahead, so the first run and play without a
  // network later do not wait for them.
  function prefetchRest() {
    if (!packs.catalog || packs.busy || packs.queue.length) { setTimeout(prefetchRest, 2000); return; }
    for (const p of packs.catalog.packs) if (p.name.startsWith('more-')) wantPack(p.name, true);
  }

  // Saved files: IndexedDB, copied after every write and when the page is
  // hidden; and, because nothing asynchronous finishes once a page is being
  // left, a synchronous copy into localStorage at pagehide, put back at the
  // next start and dropped once IndexedDB holds it.
  const SAVE_DIR = '/libsdl';
  const JOURNAL = 'wordshoot-saves-journal';
  let canSave = typeof indexedDB !== 'undefined' && indexedDB !== null;
  let syncing = false, again = false, waiting = [];
  function flushStorage(done) {
    if (!canSave) { if (done) done(); return; }
    if (done) waiting.push(done);
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('saving to IndexedDB failed', err);
      if (again) { again = false; flushStorage(); return; }
      waiting.splice(0).forEach((resolve) => resolve(err));
    });
  }
  // Resolves once every finished write has reached IndexedDB.
  function whenStored() {
    return new Promise((resolve) => (syncing ? waiting.push(() => resolve()) : resolve()));
  }
  function savedFiles(dir, out) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) savedFiles(path, out);
      else if (FS.isFile(mode)) out[path] = FS.readFile(path);
    }
    return out;
  }
  function writeJournal() {
    if (!canSave || !window.FS || !gameStarted) return;
    try {
      const files = {};
      for (const [path, data] of Object.entries(savedFiles(SAVE_DIR, {}))) {
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        files[path] = btoa(text);
      }
      localStorage.setItem(JOURNAL, JSON.stringify(files));
    } catch (e) {
      console.warn('the saves could not be copied at pagehide', e);
    }
  }
  function readJournal() {
    let files;
    try { files = JSON.parse(localStorage.getItem(JOURNAL) || 'null'); } catch { files = null; }
    if (!files) return;
    for (const [path, b64] of Object.entries(files)) {
      if (!path.startsWith(SAVE_DIR + '/')) continue;
      const text = atob(b64);
      const data = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, data);
    }
    flushStorage((err) => { if (!err) localStorage.removeItem(JOURNAL); });
  }

  let ready = false, gameStarted = false;
  function showStart() {
    $('start-status').classList.add('hidden');
    $('start-meter').classList.add('hidden');
    const button = $('start-button');
    button.classList.remove('hidden');
    const go = () => {
      if (!ready) return;
      ready = false;
      $('start').classList.add('hidden');
      $('canvas').focus();
      gameStarted = true;
      Module.callMain(args);
      if (!canSave) note(texts.noSaves, 8000);
      setTimeout(prefetchRest, 10000);
    };
    button.addEventListener('click', go);
    if (query.get('autostart') === '1') go();
  }

  // Arguments for the game from the address: ?play=practice,0 starts a run.
  const args = [];
  if (query.get('play')) args.push('--play', query.get('play'));
  args.push('--lang', lang);

  function startLoading() {
    // The game and what the menu needs, with one bar for both.
    const total = sizeOf('game.js') + sizeOf('game.wasm') + sizeOf('core') + sizeOf('packs.json');
    let got = 0;
    const count = (n) => {
      got += n;
      $('start-status').textContent = `${texts.loading} ${MB(got)} / ${MB(total)} MB`;
      $('start-bar').style.width = `${Math.min(100, (100 * got) / total)}%`;
    };
    count(0);
    const code = fetchPacked('game.js', count);
    const wasm = fetchPacked('game.wasm', count);
    const core = fetchPacked('core', count);
    const catalog = fetchPacked('packs.json', count).then((bytes) => {
      packs.catalog = JSON.parse(new TextDecoder().decode(bytes));
      for (const p of packs.catalog.packs) packs.byName[p.name] = p;
      return bytes;
    });
    // The menu's pack comes after what the first frame needs, and is taken in while the logo shows.
    Promise.all([code, wasm, core, catalog]).then(() => wantPack('menu', false), () => {});
    const failed = (e) => { console.error('the game could not load', e); showCover(texts.failed); };

    // The canvas's WebGL context is made here, before the game asks for one
    // (and is handed this one), so that it keeps its pixels between frames:
    // the game then draws only what changed, straight onto the canvas, and a
    // frame where nothing changed leaves it alone.
    const gl = $('canvas').getContext('webgl', { alpha: false, antialias: false, depth: false, stencil: false,
      preserveDrawingBuffer: true });

    window.Module = {
      canvasKeepsPixels: !!gl,
      canvas: $('canvas'),
      noInitialRun: true,
      arguments: args,
      arrivedPacks: [],
      wantPack: (name) => wantPack(name, false),
      instantiateWasm(imports, receive) {
        wasm.then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((r) => receive(r.instance, r.module), failed);
        return {};
      },
      preRun: [function () {
        addRunDependency('asset-packs');
        Promise.all([core, catalog]).then(([coreBytes, catalogBytes]) => {
          writeFiles(packs.byName.core, coreBytes);
          FS.writeFile('/assets/packs.json', catalogBytes);
          removeRunDependency('asset-packs');
          filesReady();
        }, failed);
        FS.mkdir(SAVE_DIR);
        if (!canSave) return;
        FS.mount(IDBFS, {}, SAVE_DIR);
        addRunDependency('load-saves');
        FS.syncfs(true, (err) => {
          if (err) {
            // IndexedDB refused (a private window, storage switched off): play without saves.
            console.warn('reading saves from IndexedDB failed', err);
            canSave = false;
          } else {
            readJournal();
          }
          removeRunDependency('load-saves');
        });
      }],
      onRuntimeInitialized: function () {
        ready = true;
        showStart();
        // Now that the files are in the browser's cache, the worker keeps its copy of them.
        if ('serviceWorker' in navigator) {
          navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy:', e.message));
        }
      },
      flushStorage: () => flushStorage(),
      whenStored: whenStored,
      onBadPlay: (value) => note(texts.badPlay(value), 8000),
      onGameQuit: function () {
        flushStorage();
        $('thanks').classList.remove('hidden');
      },
      onStopped: function (why) {
        console.error('wordshoot: ' + why);
        showCover(texts.stopped + '\n' + why);
      },
      onAbort: function () { showCover(texts.failed); },
    };
    code.then((bytes) => {
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
      script.onerror = failed;
      document.body.appendChild(script);
    }, failed);
  }

  // One game per browser profile: two tabs would each write their own
  // wallet over the other's. The second waits, and starts when the first
  // closes. A page being left lets go at once: kept in the browser's
  // back-forward cache it would otherwise hold the lock for as long as it
  // is kept; brought back from there, it starts again and waits its turn.
  let releaseLock = null;
  function withGameLock(start) {
    if (!navigator.locks) { start(); return; }
    // After the saves' own pagehide handler: the files are copied before the next tab may start.
    window.addEventListener('pagehide', () => { if (releaseLock) { releaseLock(); releaseLock = null; } });
    window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });
    const hold = () => new Promise((resolve) => { releaseLock = resolve; });
    navigator.locks.request('wordshoot-game', { ifAvailable: true }, (lock) => {
      if (lock) { start(); return hold(); }
      showCover(BUSY);
      $('start').dataset.busy = '1';
      navigator.locks.request('wordshoot-game', () => {
        delete $('start').dataset.busy;
        $('start-status').textContent = texts.loading;
        $('start-meter').classList.remove('hidden');
        start();
        return hold();
      });
      return undefined;
    });
  }

  // Sound stops with the page hidden and comes back with it (unless the
  // game had put it to sleep, with nothing to play).
  function audioContext() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (document.visibilityState === 'hidden') {
      if (ctx && ctx.state === 'running') ctx.suspend();
      if (window.FS) flushStorage();
    } else if (ctx && ctx.state === 'suspended' && !Module.wsAudioAsleep) {
      ctx.resume();
    }
  });
  window.addEventListener('pagehide', () => {
    if (!window.FS || !gameStarted) return;
    try { Module._ws_page_hide(); } catch (e) { console.warn(e); }
    writeJournal();
    flushStorage();
  });
  window.addEventListener('online', showPackBar);
  window.addEventListener('offline', showPackBar);

  withGameLock(startLoading);
})();
