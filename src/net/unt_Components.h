// Program components fetched from the data service: the matrix library of the
// reduction ("Matrix.zip" holding "mtxa.dll", "mtxb.dll" and "mtxc.dll").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/unt_FeedTrust.h"
#include "net/unt_WebAccess.h"

namespace pd::net {

inline constexpr char kMatrixQuestion[] = "缩水库文件尚未下载，是否更新？";
inline constexpr char kMatrixArchivePath[] = "down/zc/Matrix.zip";

// Unpacks the archive's matrix files into `folder`: only the entries
// "mtxa.dll", "mtxb.dll", "mtxc.dll" (at the top or under "Matrix/"), regular
// files of at most 64 MiB, each of which must pass the matrix reader's checks
// of every design. Any other entry (a link, a folder other than "Matrix/", a
// path with "..") refuses the archive. Nothing is written unless every file
// found passes; each is written whole. False with a message.
bool InstallMatrixArchive(std::string_view archive, const std::string& folder, std::string& message);

// When "mtxa.dll" is missing from `folder`: asks `ask` the question, fetches
// base + "down/zc/Matrix.zip" and its signature (".sig"), verifies it with the
// feed's key and installs it. True at once when the file exists; false (with
// a message unless the user said no) otherwise.
bool EnsureMatrixLibrary(const std::string& folder, const std::string& baseAddress, const std::string& feedKeyHex,
                         const TNetOptions& options, const std::function<bool(const std::string&)>& ask,
                         std::string& message);

}  // namespace pd::net
