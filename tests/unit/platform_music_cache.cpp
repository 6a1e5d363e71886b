// The music kept decoded in a cache folder: written once and then played
// from a mapping of the file on the music's own channel, made again when the
// track, the device format or the file itself changed, and the stream as
// before whenever there is no good copy. Real files, SDL's dummy driver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <SDL_audio.h>

#include "platform/Audio.h"
#include "platform/sound/MusicCache.h"
#include "support/ScopedEnv.h"

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::AudioSystem;
using Engine::Sound::MusicCache;
namespace fs = std::filesystem;

namespace {

void Put16(std::ofstream& _out, uint16_t _v) { _out.put(char(_v & 0xff)).put(char(_v >> 8)); }
void Put32(std::ofstream& _out, uint32_t _v) {
    Put16(_out, uint16_t(_v & 0xffff));
    Put16(_out, uint16_t(_v >> 16));
}

// A mono 16-bit square tone; _period changes the samples, not the length.
void WriteWav(const fs::path& _path, double _seconds, int _period = 25) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * _seconds);
    std::ofstream out(_path, std::ios::binary);
    out.write("RIFF", 4);
    Put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) Put16(out, uint16_t((i / uint32_t(_period)) % 2 ? 3000 : -3000));
}

template <typename Pred>
bool WaitFor(Pred _pred, int _ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (_pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return _pred();
}

// The file is mapped into this process (file-backed pages, not a private copy).
bool Mapped(const fs::path& _file) {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find(_file.string()) != std::string::npos;
}

struct Stamp {
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const fs::path& _file) {
    struct stat st {};
    if (::stat(_file.c_str(), &st) != 0) return {};
    return {st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

class MusicCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("SDL_AUDIODRIVER", "dummy");
        dir = fs::temp_directory_path() / ("ws-music-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        cache = dir / "cache";
        WriteWav(dir / "tune.wav", 1.0);
        WriteWav(dir / "blip.wav", 0.1);
    }
    void TearDown() override { fs::remove_all(dir); }

    Engine::AudioClipPtr Clip(const std::string& _file) {
        return std::make_shared<AudioClip>(AudioClip{_file, (dir / _file).string()});
    }
    fs::path CopyOf(const std::string& _file) { return MusicCache::FileFor(cache.string(), (dir / _file).string()); }

    // A system that plays _file as music until the lookup is over; returns
    // whether it then plays from the copy. _err gets what it said.
    bool PlayOnce(const std::string& _file, std::string* _err = nullptr, bool _playable = true) {
        ::testing::internal::CaptureStderr();
        auto system = AudioSystem::Open(cache.string());
        bool fromCopy = false;
        {
            AudioSource music(system, AudioSource::Kind::Music);
            music.SetClip(Clip(_file));
            music.Play();
            EXPECT_TRUE(music.IsPlaying()) << "playing, or about to, at once";
            system->WaitForMusicCache();
            EXPECT_EQ(music.IsPlaying(), _playable);
            fromCopy = system->MusicPlaysFromCache();
        }
        system.reset();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (_err) *_err = err;
        return fromCopy;
    }

    TestSupport::ScopedEnv env;
    fs::path dir, cache;
};

TEST_F(MusicCacheTest, TheCopyIsWrittenOnceAndThenPlayedFromItsMapping) {
    std::string err;
    PlayOnce("tune.wav", &err);
    ASSERT_TRUE(fs::is_regular_file(CopyOf("tune.wav"))) << "the first start writes the copy";
    EXPECT_EQ(err, "") << "a first start is no news";
    // 1 s of 22 kHz mono in the device's format: its rate, channels and samples, more than the source.
    EXPECT_GT(fs::file_size(CopyOf("tune.wav")), fs::file_size(dir / "tune.wav"));
    const Stamp written = StampOf(CopyOf("tune.wav"));

    auto system = AudioSystem::Open(cache.string());
    AudioSource music(system, AudioSource::Kind::Music);
    music.SetClip(Clip("tune.wav"));
    music.Play();
    system->WaitForMusicCache();
    EXPECT_TRUE(system->MusicPlaysFromCache()) << "the next start plays the copy";
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(Mapped(CopyOf("tune.wav"))) << "from a mapping of the file";
    EXPECT_EQ(StampOf(CopyOf("tune.wav")), written) << "a good copy is not written again";
    EXPECT_EQ(system->CachedClipCount(), 1u);

    // Released only once it no longer plays; then the mapping goes too.
    system->ReleaseIdleClips();
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    system->ReleaseIdleClips();
    EXPECT_EQ(system->CachedClipCount(), 0u);
    EXPECT_FALSE(Mapped(CopyOf("tune.wav")));
    music.Play();
    system->WaitForMusicCache();
    EXPECT_TRUE(system->MusicPlaysFromCache()) << "mapped again at the next Play";
}

TEST_F(MusicCacheTest, ADecodedOggTrackLastsAsLongAsTheTrack) {
    const fs::path ogg = fs::path(WORDSHOOT_SOURCE_ASSETS) / "Sound/BGM/Main.ogg";
    ASSERT_TRUE(fs::is_regular_file(ogg)) << ogg;
    fs::copy_file(ogg, dir / "Main.ogg");
    PlayOnce("Main.ogg");
    ASSERT_TRUE(fs::is_regular_file(CopyOf("Main.ogg")));
    EXPECT_TRUE(PlayOnce("Main.ogg"));
    // The dummy device is 44.1 kHz 16-bit stereo; the track is some 20.9 s.
    const double seconds = double(fs::file_size(CopyOf("Main.ogg")) - MusicCache::HEADER_BYTES) / (44100.0 * 4);
    EXPECT_NEAR(seconds, 20.87, 0.05);
}

// Each way a copy goes bad: the next start writes it again (and plays the new
// one once it is there), the one after plays the new copy as it is.
TEST_F(MusicCacheTest, AChangedTrackOrADamagedCopyIsMadeAgain) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& _copy, const fs::path& _track)> spoil;
        bool said;  // worth a line on stderr
    };
    const Case cases[] = {
        {"the track changed", [](const fs::path&, const fs::path& _track) { WriteWav(_track, 1.0, 40); }, false},
        {"the track got longer", [](const fs::path&, const fs::path& _track) { WriteWav(_track, 1.5); }, false},
        {"cut short",
         [](const fs::path& _copy, const fs::path&) { fs::resize_file(_copy, fs::file_size(_copy) - 100); }, true},
        {"only a header", [](const fs::path& _copy, const fs::path&) { fs::resize_file(_copy, 64); }, true},
        {"empty", [](const fs::path& _copy, const fs::path&) { fs::resize_file(_copy, 0); }, true},
        {"a sample changed",
         [](const fs::path& _copy, const fs::path&) {
             std::fstream f(_copy, std::ios::in | std::ios::out | std::ios::binary);
             const auto at = std::streamoff(fs::file_size(_copy) / 2);
             f.seekg(at);
             const char was = char(f.get());
             f.seekp(at);
             f.put(char(~was));
         },
         true},
        {"another magic",
         [](const fs::path& _copy, const fs::path&) {
             std::fstream f(_copy, std::ios::in | std::ios::out | std::ios::binary);
             f.put('X');
         },
         true},
        {"another device rate",
         [](const fs::path& _copy, const fs::path&) {
             std::fstream f(_copy, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(12);
             const char rate48k[4] = {char(0x80), char(0xbb), 0, 0};
             f.write(rate48k, 4);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWav(dir / "tune.wav", 1.0);
        fs::remove_all(cache);
        PlayOnce("tune.wav");
        ASSERT_TRUE(PlayOnce("tune.wav")) << "a good copy to start from";
        c.spoil(CopyOf("tune.wav"), dir / "tune.wav");
        const Stamp spoilt = StampOf(CopyOf("tune.wav"));

        std::string err;
        PlayOnce("tune.wav", &err);
        EXPECT_FALSE(StampOf(CopyOf("tune.wav")) == spoilt) << "written again";
        if (c.said) {
            EXPECT_NE(err.find(CopyOf("tune.wav").string()), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        } else {
            EXPECT_EQ(err, "");
        }
        const Stamp remade = StampOf(CopyOf("tune.wav"));
        EXPECT_TRUE(PlayOnce("tune.wav", &err)) << "a good copy again";
        EXPECT_EQ(err, "");
        EXPECT_EQ(StampOf(CopyOf("tune.wav")), remade);
    }
}

TEST_F(MusicCacheTest, NoWritableFolderLeavesTheMusicStreaming) {
    // A file where the folder should be: no folder can be made there (whoever runs the test).
    std::ofstream(dir / "blocked") << "x";
    cache = dir / "blocked" / "cache";
    std::string err;
    EXPECT_FALSE(PlayOnce("tune.wav", &err));
    EXPECT_NE(err.find("it streams"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;

    // Nor does a folder that vanishes, or a source that is no music, stop it.
    cache = dir / "cache";
    std::ofstream(dir / "noise.ogg") << "OggS but no Vorbis at all";
    EXPECT_FALSE(PlayOnce("noise.ogg", &err, false)) << "nothing to play either way";
    EXPECT_FALSE(fs::exists(CopyOf("noise.ogg")));
}

// The same script on the stream and on the copy's channel gives the same answers.
TEST_F(MusicCacheTest, VolumeMutePauseAndLoopsBehaveAlikeOnTheStreamAndTheCopy) {
    PlayOnce("blip.wav");  // makes the copy
    for (const bool fromCopy : {false, true}) {
        SCOPED_TRACE(fromCopy ? "copy" : "stream");
        auto system = AudioSystem::Open(fromCopy ? cache.string() : std::string());
        AudioSource music(system, AudioSource::Kind::Music);
        music.SetClip(Clip("blip.wav"));
        music.SetVolume(0.5f);
        music.Play();
        system->WaitForMusicCache();
        ASSERT_EQ(system->MusicPlaysFromCache(), fromCopy);
        EXPECT_EQ(system->MusicLevel(), 64);
        music.SetMute(true);
        EXPECT_EQ(system->MusicLevel(), 0);
        EXPECT_TRUE(music.IsPlaying()) << "a muted track plays on";
        music.SetMute(false);
        EXPECT_EQ(system->MusicLevel(), 64);

        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(music.IsPlaying()) << "a 0.1 s track loops";

        music.Pause();
        EXPECT_FALSE(music.IsPlaying());
        EXPECT_TRUE(music.IsPaused());
        music.UnPause();
        EXPECT_TRUE(music.IsPlaying());
        system->PauseAll(true);
        EXPECT_FALSE(music.IsPlaying());
        system->PauseAll(false);
        EXPECT_TRUE(music.IsPlaying());

        music.SetLoop(false);
        music.Play();
        EXPECT_TRUE(WaitFor([&] { return !music.IsPlaying(); }, 3000)) << "played once it ends";
        music.SetLoop(true);
        music.Play();
        EXPECT_TRUE(music.IsPlaying());

        // Another music source takes the music over; stopping the first leaves it alone.
        AudioSource other(system, AudioSource::Kind::Music);
        other.SetClip(Clip("blip.wav"));
        other.Play();
        EXPECT_TRUE(other.IsPlaying());
        EXPECT_FALSE(music.IsPlaying());
        music.Stop();
        EXPECT_TRUE(other.IsPlaying());
        other.Stop();
        EXPECT_FALSE(other.IsPlaying());
        EXPECT_EQ(system->MusicLevel(), -1) << "nothing plays";
    }
}

// Play, Pause and PauseAll while the copy is still being looked up.
TEST_F(MusicCacheTest, APausedTrackWaitingForItsCopyStartsWhenResumed) {
    PlayOnce("tune.wav");
    auto system = AudioSystem::Open(cache.string());
    AudioSource music(system, AudioSource::Kind::Music);
    music.SetClip(Clip("tune.wav"));
    music.Play();
    music.Pause();
    system->WaitForMusicCache();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(system->MusicPlaysFromCache()) << "not started while paused";
    music.UnPause();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(system->MusicPlaysFromCache());

    music.Stop();
    system->ReleaseIdleClips();
    music.Play();
    system->PauseAll(true);
    EXPECT_FALSE(music.IsPlaying()) << "the game went to the background";
    system->WaitForMusicCache();
    EXPECT_FALSE(music.IsPlaying());
    system->PauseAll(false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(system->MusicPlaysFromCache());

    // A source gone before its copy was found plays nothing.
    music.Stop();
    system->ReleaseIdleClips();
    {
        AudioSource gone(system, AudioSource::Kind::Music);
        gone.SetClip(Clip("tune.wav"));
        gone.Play();
    }
    system->WaitForMusicCache();
    EXPECT_EQ(system->MusicLevel(), -1);
}

// The resident size of the mapping of _file, from /proc/self/smaps (-1: not mapped).
long ResidentKb(const fs::path& _file) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.find(_file.string()) != std::string::npos) inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

TEST_F(MusicCacheTest, TheCopysPagesAreTheFilesAndCanBeLetGo) {
    PlayOnce("tune.wav");
    Engine::Sound::SourceKey key;
    std::string why;
    ASSERT_TRUE(Engine::Sound::KeyOf((dir / "tune.wav").string(), key, why)) << why;
    // The dummy device's format (see ADecodedOggTrackLastsAsLongAsTheTrack).
    MusicCache::Lookup found = MusicCache::Open(CopyOf("tune.wav").string(), key, {44100, AUDIO_S16SYS, 2});
    ASSERT_EQ(found.status, MusicCache::Status::Hit) << found.why;
    auto sum = [&] {
        unsigned s = 0;
        for (size_t i = 0; i < found.pcm->Size(); i += 1000) s += found.pcm->Data()[i];
        return s;
    };
    const unsigned before = sum();
    EXPECT_GT(ResidentKb(CopyOf("tune.wav")), 100) << "read, so in memory";
    found.pcm->DropResident();
    EXPECT_EQ(ResidentKb(CopyOf("tune.wav")), 0);
    EXPECT_EQ(sum(), before) << "and read again from the file";
}

TEST(MusicCacheFolder, FollowsTheUsersCacheFolder) {
    TestSupport::ScopedEnv env;
    env.Set("XDG_CACHE_HOME", "/x/cache");
    env.Set("HOME", "/home/kid");
    EXPECT_EQ(MusicCache::UserFolder(), "/x/cache/Tavrino/");
    env.Set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored, as the convention says
    EXPECT_EQ(MusicCache::UserFolder(), "/home/kid/.cache/Tavrino/");
    env.Set("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(MusicCache::UserFolder(), "/home/kid/.cache/Tavrino/");
    env.Set("HOME", nullptr);
    EXPECT_EQ(MusicCache::UserFolder(), "") << "no folder: the music streams";
    EXPECT_EQ(MusicCache::FileFor("/c/", "/game/Sound/BGM/Main.ogg"), "/c/music-Main.ogg.pcm");
}

}  // namespace
