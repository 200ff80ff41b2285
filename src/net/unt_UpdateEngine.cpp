/*
 * Runs one update against the feed through the three handlers. It fetches "index.json", checks its
 * format, game and type list, and then visits the types in the index's order. For each type it
 * asks the parameter handler for keys, keeps those the index holds, fetches each
 * "t<T>_<key>.json", checks that it echoes its type and key, and hands its text to the data
 * handler. The stamp and the per-type counts are cleared first, so after a failure they show only
 * what this run did. The first failure or a cancel ends the run.
 */
#include "net/unt_UpdateEngine.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "base/Progress.h"
#include "model/unt_TextUtil.h"

namespace pd::net {

namespace {

constexpr char kCancelled[] = "操作已取消。";

// Either the caller's flag (may be null) or the program-wide cancel flag stops the run.
bool Stopped(const std::atomic<bool>* stop) { return (stop != nullptr && stop->load()) || base::CancelFlag().load(); }

// Anything that is not an array gives an empty list, and items that are not strings are dropped
// silently.
std::vector<std::string> StringList(const nlohmann::json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  for (const nlohmann::json& item : value)
    if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

// A field of an object when it has that type, else the default.
long long IntField(const nlohmann::json& object, const char* name, long long defaultValue) {
  const auto found = object.find(name);
  return found != object.end() && found->is_number_integer() ? found->get<long long>() : defaultValue;
}
std::string TextField(const nlohmann::json& object, const char* name, const std::string& defaultValue) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : defaultValue;
}

// A key may only name a file of its own: letters and digits.
bool PlainKey(const std::string& key) {
  if (key.empty() || key.size() > 16) return false;
  for (const char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

// The loop runs while start equals the size too, so the text after the last separator is read. For
// example, "a\r\nb" splits into "a", "" and "b", and the empty one is dropped. An empty parameter
// gives no keys.
std::vector<std::string> ParamKeys(const std::string& param) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  while (start <= param.size()) {
    std::size_t end = param.find_first_of("\r\n", start);
    if (end == std::string::npos) end = param.size();
    const std::string_view key = TrimBlanks(std::string_view(param).substr(start, end - start));
    if (!key.empty()) keys.emplace_back(key);
    start = end + 1;
  }
  return keys;
}

bool TUpdateEngine::Run(int /*flags*/, base::IProgressSink* progress, const std::atomic<bool>* stop,
                        std::string& message) {
  // These are reset before any check, so a run that fails early never reports the previous run's
  // stamp or counts.
  stamp_ = 0;
  delivered_.clear();
  if (!fetch_ || !params_ || !data_) {
    message = "对不起，数据更新组件未设置完整！";
    return false;
  }
  std::string bytes;
  if (!fetch_("index.json", bytes, message)) return false;
  // Parsing without exceptions gives a discarded value on bad JSON, which is no object and so
  // fails the check below.
  const nlohmann::json index = nlohmann::json::parse(bytes, nullptr, false);
  if (!index.is_object() || IntField(index, "format", 0) != 1 || !index.contains("types") ||
      !index["types"].is_array()) {
    message = "对不起，数据源的数据索引格式错误（index.json）！";
    return false;
  }
  if (IntField(index, "game", 0) != game_) {
    message = "对不起，数据源提供的不是本彩种的数据！";
    return false;
  }
  stamp_ = IntField(index, "stamp", 0);

  // An explicit range wins, and the first-run range applies only without one. If the index's first
  // date lies 5 days before `to`, the range starts 32 days before `to`. If "first" is missing or
  // no date, there is no range and the since request is made.
  std::optional<std::pair<TDateTime, TDateTime>> range = range_;
  if (!range && firstRunTo_) {
    TDateTime first{};
    // At least a month and a day back, so that the year types (asked for
    // only over ranges longer than a month) bring the issues too.
    if (ParseDbDateTime(TextField(index, "first", ""), first))
      range = std::pair{std::min(first, *firstRunTo_ - std::chrono::days{32}), *firstRunTo_};
  }

  std::int64_t total = 0, done = 0;
  if (progress != nullptr) {
    // The maximum starts at 1 so the sink never has a zero maximum before any keys are known.
    progress->SetMaximum(1);
    progress->SetPosition(0);
  }
  for (const nlohmann::json& entry : index["types"]) {
    // An entry that is no object, has no integer "type", or has a type outside 0..99 ends the run
    // as a bad index.
    const long long typeNumber = entry.is_object() ? IntField(entry, "type", -1) : -1;
    if (typeNumber < 0 || typeNumber > 99) {
      message = "对不起，数据源的数据索引格式错误（index.json）！";
      return false;
    }
    const int type = static_cast<int>(typeNumber);
    const std::vector<std::string> held = StringList(entry.value("keys", nlohmann::json::array()));
    const std::unordered_set<std::string> heldSet(held.begin(), held.end());
    // The handler's `a` is the range's end and `b` its start.
    const std::string param =
        range ? params_(type, false, range->second, range->first) : params_(type, true, TDateTime{}, TDateTime{});
    std::vector<std::string> wanted = ParamKeys(param);
    if (wanted.empty()) wanted = StringList(entry.value("recent", nlohmann::json::array()));
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    for (const std::string& key : wanted)
      if (heldSet.count(key) != 0 && PlainKey(key) && seen.insert(key).second) keys.push_back(key);
    total += static_cast<std::int64_t>(keys.size());
    if (progress != nullptr) progress->SetMaximum(std::max<std::int64_t>(total, 1));

    for (const std::string& key : keys) {
      // Cancelling is checked before each delivery, not during a fetch.
      if (Stopped(stop)) {
        message = kCancelled;
        return false;
      }
      // For example, type 3 and key "125" give "t3_125.json".
      const std::string name = "t" + std::to_string(type) + "_" + key + ".json";
      if (!fetch_(name, bytes, message)) return false;
      const nlohmann::json delivery = nlohmann::json::parse(bytes, nullptr, false);
      if (!delivery.is_object() || IntField(delivery, "type", -1) != type || TextField(delivery, "key", "") != key ||
          !delivery.contains("text") || !delivery["text"].is_string()) {
        message = "对不起，数据源的数据文件格式错误（" + name + "）！";
        return false;
      }
      // Without an "issue", the key stands for it.
      const std::string issue = TextField(delivery, "issue", key);
      if (!data_(type, issue, delivery["text"].get<std::string>(), message)) {
        message = "对不起，数据文件 " + name + " 未能更新：" + message;
        return false;
      }
      // A delivery is counted only after the data handler stored it.
      ++delivered_[type];
      if (progress != nullptr) progress->SetPosition(++done);
    }
  }
  return true;
}

}  // namespace pd::net
