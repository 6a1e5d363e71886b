// The JavaScript in this file's EM_JS blocks is not C++: not for clang-format.
// clang-format off
#include "platform/web/BrowserSound.h"

#include <emscripten.h>

#include <SDL.h>
#include <SDL_mixer.h>

namespace Engine::Browser {

struct MusicTrack {
    int id;
};

namespace {

// Module.wsMusic plays one track at a time through a gain node. An
// AudioBufferSourceNode cannot pause: pausing keeps the position and stops
// it, resuming starts a new one there. Module.wsEffects connects and
// disconnects SDL's script processor, which Chromium runs only while it is
// connected. With neither sounding (the music muted, paused or over, no
// effect) for a second, the context itself is suspended (Module.wsAudioAsleep,
// which the page's own suspend on hide leaves alone) and wakes before the
// next sound: its audio thread costs about as much as the processor.
EM_JS(void, ws_sound_setup, (), {
    if (Module.wsMusic) return;
    const m = Module.wsMusic = {
        tracks: {}, next: 1, current: null, state: 'stopped', loop: false, level: 128,
        node: null, offset: 0, startedAt: 0, ctx: null, gain: null,
        // SDL's context once its device is open (the page suspends and resumes that one).
        context() {
            const sdl = Module.SDL2 && Module.SDL2.audioContext;
            const ctx = sdl || m.ctx || new (window.AudioContext || window.webkitAudioContext)();
            if (ctx !== m.ctx) {
                m.stopNode();
                m.ctx = ctx;
                m.gain = ctx.createGain();
                m.gain.gain.value = m.level / 128;
                m.gain.connect(ctx.destination);
                if (m.state === 'playing') m.start(m.offset);
            }
            return ctx;
        },
        start(offset) {
            const t = m.current;
            if (!t || !t.buffer) return;
            const n = m.ctx.createBufferSource();
            n.buffer = t.buffer;
            n.loop = m.loop;
            n.connect(m.gain);
            n.onended = () => { if (m.node === n) { m.node = null; m.state = 'stopped'; fx.settle(); } };
            n.start(0, offset);
            m.node = n;
            m.startedAt = m.ctx.currentTime - offset;
            fx.settle();
        },
        stopNode() {
            const n = m.node;
            if (!n) return;
            m.node = null;
            n.onended = null;
            n.stop();
            n.disconnect();
        },
        position() {
            if (!m.node) return m.offset;
            const length = m.current.buffer.duration;
            const at = m.ctx.currentTime - m.startedAt;
            return m.loop ? at % length : Math.min(at, length);
        },
        load(file) {
            let bytes;
            try { bytes = FS.readFile(file); } catch (e) { return 0; }
            const id = m.next++;
            const t = m.tracks[id] = { file: file, buffer: null, failed: false };
            m.context().decodeAudioData(bytes.buffer).then((buffer) => {
                t.buffer = buffer;
                if (m.current === t && m.state === 'playing' && !m.node) { m.context(); m.start(m.offset); }
            }, (e) => {
                t.failed = true;
                err('audio: cannot decode music ' + file + ': ' + (e && e.message));
                if (m.current === t && m.state !== 'stopped') m.state = 'stopped';
            });
            return id;
        },
        free(id) {
            if (m.current === m.tracks[id]) { m.stopNode(); m.current = null; m.state = 'stopped'; }
            delete m.tracks[id];
        },
        play(id, loop) {
            m.context();
            m.stopNode();
            const t = m.tracks[id];
            m.current = t;
            m.loop = loop;
            m.offset = 0;
            m.state = t && !t.failed ? 'playing' : 'stopped';
            if (m.state === 'playing') m.start(0);
        },
        halt() { m.stopNode(); m.state = 'stopped'; m.offset = 0; fx.settle(); },
        pause() {
            if (m.state !== 'playing') return;
            m.offset = m.position();
            m.stopNode();
            m.state = 'paused';
            fx.settle();
        },
        resume() {
            if (m.state !== 'paused') return;
            m.state = 'playing';
            m.context();
            m.start(m.offset);
        },
        volume(level) {
            m.level = level;
            if (m.gain) m.gain.gain.value = level / 128;
            fx.settle();
        },
        audible() { return !!m.node && m.level > 0; },
    };
    const fx = Module.wsEffects = {
        connected: true, timer: 0, sleepTimer: 0, quiet: null,
        node() { const a = Module.SDL2 && Module.SDL2.audio; return a && a.scriptProcessorNode; },
        want() {
            clearTimeout(fx.timer);
            fx.timer = 0;
            const n = fx.node();
            if (n && !fx.connected) n.connect(Module.SDL2.audioContext.destination);
            fx.connected = true;
            fx.settle();
        },
        // Suspends the context a second after the last sound; wakes it at once for the next.
        settle() {
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (!ctx) return;
            clearTimeout(fx.sleepTimer);
            if (fx.connected || m.audible()) {
                if (Module.wsAudioAsleep) {
                    Module.wsAudioAsleep = false;
                    if (document.visibilityState !== 'hidden') ctx.resume();
                }
                return;
            }
            fx.sleepTimer = setTimeout(() => {
                if (fx.connected || m.audible() || Module.wsAudioAsleep) return;
                Module.wsAudioAsleep = true;
                ctx.suspend();
            }, 1000);
        },
        // A moment after the last channel went quiet: what it mixed last has been heard.
        quietSoon() {
            clearTimeout(fx.timer);
            fx.timer = setTimeout(() => {
                fx.timer = 0;
                const n = fx.node();
                if (!n || !fx.connected || !fx.quiet()) return;
                n.disconnect();
                fx.connected = false;
                fx.settle();
            }, 250);
        },
    };
});

EM_JS(int, ws_music_load, (const char* _file), { return Module.wsMusic.load(UTF8ToString(_file)); });
EM_JS(void, ws_music_free, (int _id), { Module.wsMusic.free(_id); });
EM_JS(void, ws_music_play, (int _id, int _loop), { Module.wsMusic.play(_id, !!_loop); });
EM_JS(void, ws_music_halt, (), { Module.wsMusic.halt(); });
EM_JS(void, ws_music_pause, (), { Module.wsMusic.pause(); });
EM_JS(void, ws_music_resume, (), { Module.wsMusic.resume(); });
EM_JS(void, ws_music_volume, (int _level), { Module.wsMusic.volume(_level); });
EM_JS(int, ws_music_state, (), {
    const s = Module.wsMusic.state;
    return s === 'playing' ? 1 : s === 'paused' ? 2 : 0;
});
EM_JS(void, ws_effects_watch, (), {
    Module.wsEffects.quiet = () => Module._ws_effects_quiet() !== 0;
    Module.wsEffects.connected = true;
    Module.wsEffects.quietSoon();
});
EM_JS(void, ws_effects_want, (), { Module.wsEffects.want(); });
EM_JS(void, ws_effects_quiet_soon, (), { Module.wsEffects.quietSoon(); });

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    ws_sound_setup();
}

// Called by the mixer as it finishes or halts a channel.
void ChannelDone(int) { ws_effects_quiet_soon(); }

}  // namespace

MusicTrack* LoadMusic(const std::string& _file) {
    Setup();
    const int id = ws_music_load(_file.c_str());
    if (id == 0) {
        SDL_SetError("cannot read %s", _file.c_str());
        return nullptr;
    }
    return new MusicTrack{id};
}

void FreeMusic(MusicTrack* _track) {
    if (!_track) return;
    ws_music_free(_track->id);
    delete _track;
}

void PlayMusic(MusicTrack* _track, bool _loop) {
    Setup();
    if (_track) ws_music_play(_track->id, _loop ? 1 : 0);
}

void HaltMusic() {
    Setup();
    ws_music_halt();
}

void PauseMusic() {
    Setup();
    ws_music_pause();
}

void ResumeMusic() {
    Setup();
    ws_music_resume();
}

void SetMusicVolume(int _level) {
    Setup();
    ws_music_volume(_level < 0 ? 0 : _level > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : _level);
}

bool MusicPlaying() {
    Setup();
    return ws_music_state() != 0;
}

bool MusicPaused() {
    Setup();
    return ws_music_state() == 2;
}

void WatchEffects() {
    Setup();
    Mix_ChannelFinished(ChannelDone);
    ws_effects_watch();
}

void EffectsWanted() {
    Setup();
    ws_effects_want();
}

}  // namespace Engine::Browser

// Asked by the page before it lets go of the mixer's output: no channel
// playing or paused.
extern "C" EMSCRIPTEN_KEEPALIVE int ws_effects_quiet() { return Mix_Playing(-1) == 0 ? 1 : 0; }
