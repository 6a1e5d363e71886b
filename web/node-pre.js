// The unit tests run under node, which has no navigator: give SDL's locale
// and the online flag a plain English one.
if (typeof navigator === 'undefined') globalThis.navigator = { language: 'en-US', languages: ['en-US'], onLine: true };
