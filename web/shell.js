// The page around the game: a tap to start (browsers let sound begin only
// after one), saved files kept in IndexedDB, and a closing screen.
(function () {
  'use strict';
  const korean = (navigator.language || '').toLowerCase().startsWith('ko');
  const texts = korean
    ? { loading: '불러오는 중…', start: '눌러서 시작', thanks: '함께 놀아 줘서 고마워요!', again: '다시 하기',
        failed: '게임을 불러오지 못했어요. 페이지를 새로 고쳐 주세요.' }
    : { loading: 'Loading…', start: 'Tap to start', thanks: 'Thanks for playing!', again: 'Play again',
        failed: 'The game could not load. Please reload the page.' };
  const $ = (id) => document.getElementById(id);
  $('start-status').textContent = texts.loading;
  $('start-button').textContent = texts.start;
  $('thanks-title').textContent = texts.thanks;
  $('again-button').textContent = texts.again;
  $('again-button').addEventListener('click', () => location.reload());

  // Arguments for the game from the address: ?play=practice,0 starts a run.
  const args = [];
  const query = new URLSearchParams(location.search);
  if (query.get('play')) args.push('--play', query.get('play'));
  if (query.get('lang') === 'ko' || query.get('lang') === 'en') args.push('--lang', query.get('lang'));

  const SAVE_DIR = '/libsdl';
  let syncing = false, again = false, waiting = [];
  function flushStorage() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('saving to IndexedDB failed', err);
      if (again) { again = false; flushStorage(); return; }
      waiting.splice(0).forEach((resolve) => resolve());
    });
  }
  // Resolves once every finished write has reached IndexedDB.
  function whenStored() {
    return new Promise((resolve) => (syncing ? waiting.push(resolve) : resolve()));
  }

  let ready = false;
  function showStart() {
    $('start-status').classList.add('hidden');
    const button = $('start-button');
    button.classList.remove('hidden');
    const go = () => {
      if (!ready) return;
      ready = false;
      $('start').classList.add('hidden');
      $('canvas').focus();
      Module.callMain(args);
    };
    button.addEventListener('click', go);
    if (query.get('autostart') === '1') go();
  }

  window.Module = {
    canvas: $('canvas'),
    noInitialRun: true,
    arguments: args,
    preRun: [function () {
      FS.mkdir(SAVE_DIR);
      FS.mount(IDBFS, {}, SAVE_DIR);
      addRunDependency('load-saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('reading saves from IndexedDB failed', err);
        removeRunDependency('load-saves');
      });
    }],
    onRuntimeInitialized: function () { ready = true; showStart(); },
    flushStorage: flushStorage,
    whenStored: whenStored,
    onGameQuit: function () {
      flushStorage();
      $('thanks').classList.remove('hidden');
    },
    onAbort: function () {
      $('start').classList.remove('hidden');
      $('start-status').classList.remove('hidden');
      $('start-status').textContent = texts.failed;
      $('start-button').classList.add('hidden');
    },
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && window.FS) flushStorage();
  });
  window.addEventListener('pagehide', () => { if (window.FS) flushStorage(); });
})();
