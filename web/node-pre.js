// The unit tests run under node, which has no navigator: give SDL's locale
// and the online flag a plain English one, and let the tests see the
// WORDSHOOT_ variables of the environment they were started in.
if (typeof navigator === 'undefined') globalThis.navigator = { language: 'en-US', languages: ['en-US'], onLine: true };
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = (Module.preRun || []).concat([function () {
  for (const key of Object.keys(process.env)) if (key.startsWith('WORDSHOOT_')) ENV[key] = process.env[key];
}]);
