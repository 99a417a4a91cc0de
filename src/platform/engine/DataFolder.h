#pragma once
// Where the shipped content (items, templates, scenes) is read from, and where
// a world keeps its stored files when no data folder is given.
#include <filesystem>

namespace kestrow {

// The content folder: $KESTROW_DATA when set, else the build's data/ folder.
std::filesystem::path ContentFolder();

// The user's data folder for the database and stored settings:
// $XDG_DATA_HOME/kestrow, else ~/.local/share/kestrow.
std::filesystem::path DefaultUserDataFolder();

}  // namespace kestrow
