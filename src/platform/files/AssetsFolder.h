#pragma once
// Where the game reads its assets when no --assets folder is given: beside
// its own executable as installed (<prefix>/bin/wordshoot reads
// <prefix>/share/wordshoot), else the source tree it was built from, so that
// the game runs from its build folder too. Neither depends on the working
// folder.
#include <string>

namespace Engine {

// `_exeDir` joined with `_installedRelative` when that folder holds the
// game's settings file, else `_sourceFolder`.
std::string ChooseAssetsFolder(const std::string& _exeDir, const std::string& _installedRelative,
                               const std::string& _sourceFolder);

// The same for the running executable (its folder from SDL), with the
// installed layout and the source tree this build was configured with.
std::string DefaultAssetsFolder();

}  // namespace Engine
