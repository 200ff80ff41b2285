#pragma once

// The program's private temporary folder and the list of temporary files to
// delete at exit. The folder is made on first use (mode 0700, under $TMPDIR or
// /tmp) and removed with everything in it when the process exits normally.

#include <string>

namespace pd::base {

// Makes sure the folder exists; for start-up, where a failure should be shown
// to the user. Gives false and a message when it cannot be made.
bool EnsureTempFolder(std::string& message);

// The folder's full path, made on first use. Throws std::system_error when it
// cannot be made.
std::string TempFolderPath();

// A hexadecimal id made from the time, the thread and a counter; different at
// every call.
std::string UniqueId();

// A new full path inside the folder named "~" + unique id + "_" + base. The id
// is different at every call; the file itself is not created.
std::string NewTempName(const std::string& base);

// Remembers a temporary file kept elsewhere, to be deleted with the folder.
void RegisterTempFile(const std::string& path);

// Deletes the folder and every registered file now. Runs by itself at exit;
// safe to call more than once. A later use makes a new folder.
void CleanupTemporaryFiles();

}  // namespace pd::base
