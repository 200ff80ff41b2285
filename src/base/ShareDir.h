#pragma once

// The read-only resource folder "share/pooldesk": the installed one, found from
// where the running program lies, or the build tree's when it runs from a build.

#include <string>

namespace pd::base {

// The resource folder of the running program (/proc/self/exe): the installed
// folder when it exists, else the source tree's folder compiled in.
std::string ShareDir();

// The same for the program file `program`: the folder `fromProgram` (relative to
// the folder holding the program, after following links) when it is a folder,
// else `fallback`. An empty `program` gives `fallback`.
std::string ShareDir(const std::string& program, const std::string& fromProgram,
                     const std::string& fallback);

}  // namespace pd::base
