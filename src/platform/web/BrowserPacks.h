#pragma once
// The page fetches asset packs after start-up (web/shell.js): the resource
// store asks for a pack the first time one of its files is wanted, and the
// page writes the pack's files into the file system and says so.
#include <string>

namespace Engine {
class Resources;
namespace Browser {

// Reads the page's catalog of packs, when there is one, and routes the
// store's requests to the page. False with _error on a bad catalog.
bool ConnectPacks(Resources& _resources, std::string* _error);

// Takes in the packs that arrived since the last call. A pack with a missing
// or damaged file stops the game: the problems, one a line, naming each file.
std::string PollPacks(Resources& _resources);

// Shows the page's message for a game that cannot go on.
void ShowStopped(const std::string& _why);

}  // namespace Browser
}  // namespace Engine
