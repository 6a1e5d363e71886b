// Audio channels: on the dummy driver the sources really play, cut, pause and
// loop; without a device every call is harmless.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Audio.h"
#include "support/ScopedEnv.h"

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::AudioSystem;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte is written first whatever the machine's own
// order: 0x1234 becomes 34 12.
void Put16(std::ofstream& _out, uint16_t _v) { _out.put(char(_v & 0xff)).put(char(_v >> 8)); }
// The low half goes first, each half through Put16: 22050 is 0x5622 and becomes 22 56 00 00.
void Put32(std::ofstream& _out, uint32_t _v) {
    Put16(_out, uint16_t(_v & 0xffff));
    Put16(_out, uint16_t(_v >> 16));
}

// A mono 16-bit tone of the given length.
void WriteWav(const fs::path& _path, double _seconds) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * _seconds);
    std::ofstream out(_path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining headers plus 2 for
    // each sample. A tone of 0.1 s has 2205 samples, which gives 4446.
    Put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame
    // and bits per sample. They depend on each other, so a second channel or another depth changes
    // several of them.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, samples * 2);
    // A square wave: 25 samples low and 25 high make a period of 50, which is 441 Hz at this rate.
    // The cast keeps the two's complement bits of -3000.
    for (uint32_t i = 0; i < samples; ++i) Put16(out, uint16_t((i / 25) % 2 ? 3000 : -3000));
}

// Asks about every 10 ms until the answer is yes or the time is up. The last question after the
// deadline covers a thread that slept past it while the condition came true.
template <typename Pred>
bool WaitFor(Pred _pred, int _ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (_pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return _pred();
}

class AudioDummy : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before Open(), since SDL picks its driver when the audio is opened.
        env.Set("SDL_AUDIODRIVER", "dummy");
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("ws-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        WriteWav(dir / "long.wav", 3.0);
        WriteWav(dir / "short.wav", 0.1);
        system = AudioSystem::Open();
        // A fatal failure in SetUp skips the test body, so the tests may use system without
        // checking it.
        ASSERT_TRUE(system->IsOpen()) << "the dummy driver must open";
    }
    void TearDown() override {
        // The system is let go before the folder with its clip files is deleted. Sources made in a
        // test body are gone by then.
        system.reset();
        fs::remove_all(dir);
    }
    Engine::AudioClipPtr Clip(const char* _file) {
        // Each call makes a new AudioClip, so when two sources share a cached copy it is because
        // their clips are equal and not because they hold the same object.
        return std::make_shared<AudioClip>(AudioClip{_file, (dir / _file).string()});
    }

    TestSupport::ScopedEnv env;  // first made, last undone
    fs::path dir;
    std::shared_ptr<AudioSystem> system;
};

TEST_F(AudioDummy, PlayStopPauseAndMute) {
    AudioSource source(system);
    source.SetClip(Clip("long.wav"));
    EXPECT_EQ(system->CachedClipCount(), 0u) << "clips load on first play";
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(system->CachedClipCount(), 1u);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());

    source.SetMute(true);
    EXPECT_TRUE(source.IsPlaying()) << "a muted source keeps playing";
    source.SetMute(false);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    // A second source with the same clip shares the decoded copy.
    AudioSource other(system);
    other.SetClip(Clip("long.wav"));
    other.Play();
    source.Play();
    EXPECT_TRUE(other.IsPlaying() && source.IsPlaying()) << "sources are separate channels";
    EXPECT_EQ(system->CachedClipCount(), 1u);
}

TEST_F(AudioDummy, ShortClipEndsAndLoopingClipGoesOn) {
    AudioSource once(system);
    once.SetClip(Clip("short.wav"));
    AudioSource looping(system);
    looping.SetClip(Clip("short.wav"));
    looping.SetLoop(true);
    once.Play();
    looping.Play();
    // Thirty times the clip's length leaves room for a slow machine; a normal run returns soon
    // after the clip ends.
    EXPECT_TRUE(WaitFor([&] { return !once.IsPlaying(); }, 3000)) << "a 0.1 s clip must end";
    EXPECT_TRUE(looping.IsPlaying());
}

TEST_F(AudioDummy, MusicStreamLoopsAndBelongsToOneSource) {
    // Nobody calls SetLoop here: a music source loops from the start, unlike an effect.
    AudioSource music(system, AudioSource::Kind::Music);
    EXPECT_TRUE(music.Loop());
    music.SetClip(Clip("short.wav"));
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    // Three times the clip's 0.1 s, so without looping it would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(music.IsPlaying()) << "music loops past the clip's end";
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    music.UnPause();
    EXPECT_TRUE(music.IsPlaying());

    // There is one music stream for the system. Playing a second music source takes it over, so
    // Stop() on the first must check that it still owns the stream, or it would silence the other.
    AudioSource other(system, AudioSource::Kind::Music);
    other.SetClip(Clip("long.wav"));
    other.Play();
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_FALSE(music.IsPlaying()) << "the stream moved to the other source";
    music.Stop();
    EXPECT_TRUE(other.IsPlaying()) << "stopping a source that lost the stream leaves it alone";
}

TEST_F(AudioDummy, MissingFileIsSilentAndNotRetried) {
    AudioSource source(system);
    source.SetClip(Clip("missing.ogg"));
    ::testing::internal::CaptureStderr();
    source.Play();
    source.Play();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_NE(err.find("missing.ogg"), std::string::npos) << err;
    // The first and the last place of the text are the same only when it does not occur twice.
    EXPECT_EQ(err.find("cannot read"), err.rfind("cannot read")) << "reported once: " << err;
    EXPECT_EQ(system->CachedClipCount(), 0u);

    AudioSource none(system);
    none.Play();  // no clip at all
    EXPECT_FALSE(none.IsPlaying());
}

TEST_F(AudioDummy, ReleasingIdleClipsKeepsThePlayingOnes) {
    AudioSource word(system);
    AudioSource effect(system);
    AudioSource music(system, AudioSource::Kind::Music);
    word.SetClip(Clip("long.wav"));
    effect.SetClip(Clip("short.wav"));
    music.SetClip(Clip("long.wav"));
    word.Play();
    effect.Play();
    music.Play();
    effect.Stop();
    // Two files but three entries: long.wav is held once for the effect channel and once more for
    // the music stream.
    EXPECT_EQ(system->CachedClipCount(), 3u);

    system->ReleaseIdleClips();
    EXPECT_EQ(system->CachedClipCount(), 2u) << "the stopped effect's clip goes, the playing ones stay";
    EXPECT_TRUE(word.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());

    effect.Play();  // loads again
    EXPECT_TRUE(effect.IsPlaying());
    word.Stop();
    music.Stop();
    effect.Stop();
    system->ReleaseIdleClips();
    // Once nothing plays, both kinds of entry go, the music one included.
    EXPECT_EQ(system->CachedClipCount(), 0u);
}

TEST_F(AudioDummy, ManySourcesEachGetAChannel) {
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(std::make_unique<AudioSource>(system));
        sources.back()->SetClip(Clip("long.wav"));
        sources.back()->Play();
    }
    // Checked after all forty have started, so a later source that took over an earlier one's
    // channel would show here.
    for (const auto& s : sources) EXPECT_TRUE(s->IsPlaying());
    // A freed channel is reused and does not stop the others.
    sources[3].reset();
    AudioSource again(system);
    again.SetClip(Clip("long.wav"));
    again.Play();
    EXPECT_TRUE(again.IsPlaying());
    EXPECT_TRUE(sources[4]->IsPlaying());
}

TEST(AudioSilent, NoDeviceMeansEveryCallIsHarmless) {
    std::shared_ptr<AudioSystem> system;
    {
        // The variable is put back at the end of this block while system lives on. The captured
        // text is the expected warning, kept out of the test output.
        TestSupport::ScopedEnv env;
        env.Set("SDL_AUDIODRIVER", "no-such-driver");
        ::testing::internal::CaptureStderr();
        system = AudioSystem::Open();
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(system->IsOpen());

    auto clip = std::make_shared<AudioClip>(AudioClip{"x", "/nonexistent.ogg"});
    for (auto kind : {AudioSource::Kind::Effect, AudioSource::Kind::Music}) {
        AudioSource source(system, kind);
        source.SetClip(clip);
        source.SetVolume(2.0f);
        // Volume is limited to 1.0, and is remembered, as mute is, even with no device to apply it
        // to.
        EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
        source.SetMute(true);
        source.Play();
        EXPECT_FALSE(source.IsPlaying());
        source.Pause();
        source.UnPause();
        source.Stop();
        EXPECT_TRUE(source.Mute());
    }
    system->PauseAll(true);
    // Play() with no device does not even try to load the clip.
    EXPECT_EQ(system->CachedClipCount(), 0u);

    AudioSource orphan(nullptr);  // no system at all
    orphan.SetClip(clip);
    orphan.Play();
    EXPECT_FALSE(orphan.IsPlaying());
}

}  // namespace

// The game's system opens its device at the first source or question, after
// the first frame: the driver is the one in force then, not at start-up.
TEST(AudioWhenUsed, TheDeviceOpensAtTheFirstUseNotBefore) {
    TestSupport::ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    // Both are made while the driver name is a bad one, and neither has tried it yet.
    auto opened = AudioSystem::OpenWhenUsed();
    auto silent = AudioSystem::OpenWhenUsed();
    ::testing::internal::CaptureStderr();
    // This question is the first use, so it opens the device now and fails with the bad driver.
    EXPECT_FALSE(silent->IsOpen()) << "no device: silent, as Open() would be";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("running silent"), std::string::npos);
    env.Set("SDL_AUDIODRIVER", "dummy");
    {
        AudioSource effect(opened, AudioSource::Kind::Effect);
        EXPECT_TRUE(opened->IsOpen()) << "opened by its first source, with the driver of that moment";
    }
    // The dummy driver is in force by now and a new try would succeed, so this shows that the
    // failure is kept.
    EXPECT_FALSE(silent->IsOpen()) << "a failed open is not tried again at every call";
}
