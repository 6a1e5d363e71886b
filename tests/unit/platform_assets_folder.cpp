// Where the game reads its assets without --assets: the installed folder
// beside the executable when it holds the settings, else the source tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/AssetsFolder.h"
#include "support/TempDir.h"

using Engine::ChooseAssetsFolder;
using TestSupport::TempDir;

namespace {

TEST(AssetsFolder, InstalledFolderBesideTheExecutableWinsOverTheSourceTree) {
    TempDir prefix;
    prefix.Write("share/wordshoot/config/settings.toml", "[game]\nversion = \"1.0.0\"\n");
    std::filesystem::create_directories(prefix.Path() / "bin");
    const std::string bin = (prefix.Path() / "bin").string();
    // SDL hands the folder over with a trailing slash; "../" is tidied away.
    for (const std::string& exeDir : {bin, bin + "/"})
        EXPECT_EQ(ChooseAssetsFolder(exeDir, "../share/wordshoot", "/src/assets"),
                  (prefix.Path() / "share/wordshoot").string())
            << exeDir;
}

TEST(AssetsFolder, SourceTreeWhenNothingIsInstalledBesideTheExecutable) {
    TempDir build;
    // A build folder, an installed folder without its settings, and one whose
    // "settings file" is a folder: none of them is an assets folder.
    build.Write("empty/share/wordshoot/Font/x.ttf", "");
    std::filesystem::create_directories(build.Path() / "folder/share/wordshoot/config/settings.toml");
    for (const char* sub : {"", "empty/bin", "folder/bin"}) {
        std::filesystem::create_directories(build.Path() / sub);
        EXPECT_EQ(ChooseAssetsFolder((build.Path() / sub).string(), "../share/wordshoot", "/src/assets"), "/src/assets")
            << sub;
    }
    // No folder for the executable (SDL could not tell), or no installed layout.
    EXPECT_EQ(ChooseAssetsFolder("", "../share/wordshoot", "/src/assets"), "/src/assets");
    EXPECT_EQ(ChooseAssetsFolder(build.Str(), "", "/src/assets"), "/src/assets");
}

}  // namespace
