// SDL_image and SDL_mixer are opened at run time; a missing or wrong library
// is a clear error naming the file, not a crash at the first picture or sound.
#include <gtest/gtest.h>

#include <string>

#include "platform/MediaLibraries.h"

namespace {

TEST(MediaLibraries, TheInstalledLibrariesOpenWithEveryCall) {
    std::string why;
    const Engine::ImageLibrary* images = Engine::Images(&why);
    ASSERT_NE(images, nullptr) << why;
    EXPECT_NE(images->Load, nullptr);
    EXPECT_NE(images->SavePNG, nullptr);
    const Engine::MixerLibrary* mixer = Engine::Mixer(&why);
    ASSERT_NE(mixer, nullptr) << why;
    EXPECT_NE(mixer->OpenAudioDevice, nullptr);
    EXPECT_NE(mixer->VolumeMusic, nullptr);
    // Asking again gives the same library, loaded once.
    EXPECT_EQ(Engine::Images(), images);
    EXPECT_EQ(Engine::Mixer(), mixer);
}

TEST(MediaLibraries, AMissingOrWrongFileIsAnErrorThatNamesIt) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build links both in; there is no file to miss";
#endif
    struct Case {
        const char* file;
        const char* said;
    } cases[] = {
        {"libSDL2_image-not-installed.so.0", "libSDL2_image-not-installed.so.0"},
        {"libz.so.1", "libz.so.1 has no "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Engine::ImageLibrary images{};
        std::string why;
        EXPECT_FALSE(Engine::OpenImageLibrary(c.file, images, why));
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        EXPECT_EQ(images.Load, nullptr) << "nothing half-bound is handed out";
        Engine::MixerLibrary mixer{};
        why.clear();
        EXPECT_FALSE(Engine::OpenMixerLibrary(c.file, mixer, why));
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        EXPECT_EQ(mixer.Init, nullptr);
    }
}

}  // namespace
