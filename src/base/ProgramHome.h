#pragma once

// The program home folder: where the user's data files, settings and logs live.
// Both programs resolve it the same way at start and then read it from here.

#include <optional>
#include <string>
#include <vector>

namespace pd::base {

// Removes every "--home DIR" / "--home=DIR" from an argv-like list (element 0 is
// the program name and is left alone; nothing after "--" is touched). The last
// one given wins and ends up in `folder`. A "--home" without a folder gives
// false and a message.
bool TakeHomeOption(std::vector<std::string>& args, std::optional<std::string>& folder,
                    std::string& message);

// Which folder would be the home, without touching the disk: the --home option,
// else $POOLDESK_HOME, else $XDG_DATA_HOME/pooldesk, else $HOME/.local/share/pooldesk.
// The result is absolute. Empty only when not even a user home can be found.
std::string ResolveHomeFolder(const std::optional<std::string>& homeOption);

// Resolves the home, creates it with its parents and its "User/" folder when
// missing, and makes it the current home of the process. On failure gives false and a message naming the path.
bool PrepareProgramHome(const std::optional<std::string>& homeOption, std::string& message);

// The current home of the process; empty until one is set.
std::string ProgramHome();
// Sets the current home as it is (no checks); an empty text means "no home".
void SetProgramHome(const std::string& folder);

// Joins a stored relative path to the current home. Stored paths come from files
// written on Windows, so "\" counts as "/": "Data\zc.db" -> HOME/Data/zc.db.
// An absolute path is given back as it is. Throws std::logic_error when no home is set.
std::string Path(const std::string& relative);

// Copies every file of the read-only resource folder that the home lacks,
// subfolders included, and never overwrites a file that is already there.
bool InstallResources(const std::string& shareDir, std::string& message);

}  // namespace pd::base
