// The issue data engine: walks the feed's index of data types, asks the
// program which keys (years or issues) it wants of each type, fetches those
// deliveries and hands each one back. It knows nothing of the database: the
// program gives it three handlers.
//
// The feed's files (under "data/xml/" of the base address, JSON in UTF-8):
// - "index.json": {"format":1,"game":11,"stamp":N,"first":"yyyy-mm-dd",
//   "types":[{"type":T,"keys":[…],"recent":[…]},…]}: the types in the order
//   they are to be applied, each with every key the feed holds and the keys it
//   offers when the program asks for none ("recent", may be absent);
// - "t<T>_<key>.json": {"type":T,"key":"…","issue":"…","text":"…"}: one
//   delivery; "issue" is the issue (or year) the text belongs to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/AdoBaseDM.h"

namespace pd::base {
class IProgressSink;
}

namespace pd::net {

// Fetches a file of "data/xml/" into bytes; false with a message.
using TFetchHandler = std::function<bool(const std::string& name, std::string& bytes, std::string& message)>;
// The request parameter of a data type: keys separated by CR or LF. With
// `since` set the program answers what it lacks; clear, what lies between
// b (from) and a (to).
using TParamHandler = std::function<std::string(int type, bool since, TDateTime a, TDateTime b)>;
// Stores one delivery; false with a message stops the run.
using TDataHandler =
    std::function<bool(int type, const std::string& issue, const std::string& text, std::string& message)>;

class TUpdateEngine {
 public:
  void SetParamHandler(TParamHandler handler) { params_ = std::move(handler); }
  void SetGameType(int type) { game_ = type; }
  void SetDataHandler(TDataHandler handler) { data_ = std::move(handler); }
  void SetFetchHandler(TFetchHandler handler) { fetch_ = std::move(handler); }
  // Asks for what lies between the dates (the since flag clear) instead of
  // what the program lacks.
  void SetRange(TDateTime from, TDateTime to) { range_ = std::pair{from, to}; }
  // With no range set and this flag set, the range runs from the index's
  // "first" date (or 32 days before `to` when that is earlier) to `to`: a
  // first update brings everything the feed holds.
  void SetFirstRun(TDateTime to) { firstRunTo_ = to; }

  // Fetches the index and every wanted delivery, in the index's order. The
  // sink's maximum grows as each type's keys are known; its position counts
  // the deliveries. Stops at the first failure or when `stop` is set; false
  // with a message naming the step.
  bool Run(int flags, base::IProgressSink* progress, const std::atomic<bool>* stop, std::string& message);

  // After a run: the index's data stamp, and the deliveries stored per type.
  std::int64_t Stamp() const { return stamp_; }
  const std::map<int, int>& Delivered() const { return delivered_; }

 private:
  TParamHandler params_;
  TDataHandler data_;
  TFetchHandler fetch_;
  int game_ = 0;
  std::optional<std::pair<TDateTime, TDateTime>> range_;
  std::optional<TDateTime> firstRunTo_;
  std::int64_t stamp_ = 0;
  std::map<int, int> delivered_;
};

// The keys of a request parameter: its lines, trimmed, empty ones dropped.
std::vector<std::string> ParamKeys(const std::string& param);

}  // namespace pd::net
