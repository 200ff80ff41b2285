/*
 * Wraps one SQLite connection for a data module. Connect parses the connection text, creates the
 * folder, opens and probes the file, then calls PrepareDatabase. Every query helper goes through
 * Prepare, which leases a statement from a cache keyed by SQL text (or prepares a single
 * statement), binds the parameters by kind and hands it back through a Lease that resets or
 * finalizes it. Public members take mutex_, and some take it again while holding it: Connect calls
 * Close, and ExecScript opens a TDbTransaction. TDbTransaction begins an IMMEDIATE transaction or
 * a numbered savepoint, and rolls back unless it was committed. Scripts run under authorizers that
 * narrow what their statements may do.
 */
#include "data/AdoBaseDM.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/TextCodec.h"

namespace pd {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr int kBusyTimeoutMs = 5000;  // how long a reader or writer waits for another process
// Beyond this many texts, new statements are prepared on each call and finalized on release.
constexpr std::size_t kMaxCachedStatements = 200;

// Only ASCII blanks are trimmed, so multi-byte text is never cut.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII letters are folded. Other bytes, including multi-byte text, must match exactly in
// EqualsIgnoringCase.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Waits up to kBusyTimeoutMs for another connection's lock, looking every
// millisecond: SQLite's own timeout backs off to 100 ms between looks and keeps
// losing to a connection that writes steadily.
int WaitWhileBusy(void*, int count) {
  // SQLite passes count 0 at the start of each wait, which resets the clock for this thread.
  // Returning 0 makes SQLite give up with SQLITE_BUSY.
  thread_local steady_clock::time_point start;
  const auto now = steady_clock::now();
  if (count == 0) start = now;
  if (now - start >= milliseconds(kBusyTimeoutMs)) return 0;
  sqlite3_sleep(1);
  return 1;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Whether only blanks and ";" follow the first statement of a text.
bool OnlyOneStatement(const char* tail) {
  // A null tail counts as a single statement. "SELECT 1; ;" passes, while "SELECT 1; SELECT 2"
  // does not.
  for (; tail != nullptr && *tail != '\0'; ++tail)
    if (!IsSpace(*tail) && *tail != ';') return false;
  return true;
}

// Lines of a downloaded or hand-written script change the tables and nothing
// else: they may not reach other files, change the connection's settings or
// end the transaction that holds the script together.
int ScriptAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_DENY;
    default:
      // Everything else is allowed, including changes to the schema and to any table.
      return SQLITE_OK;
  }
}

// What a statement of the data service may do: read and change rows of the
// schema's tables and call plain functions. `user` is the module.
int ServerScriptAuthorizer(void* user, int action, const char* first, const char* second, const char*,
                           const char* trigger) {
  // `user` is the module passed by ExecServerScript. Only tables listed by Schema() pass.
  const auto* module = static_cast<const TdmAdoBase*>(user);
  // Actions inside a trigger are refused, so a statement that would fire a trigger fails.
  if (trigger != nullptr) return SQLITE_DENY;  // nothing through a trigger
  const auto knownTable = [module](const char* table) {
    return table != nullptr && !module->KnownTable(table).empty();
  };
  switch (action) {
    case SQLITE_SELECT:
      return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // For these actions `first` is the table name. A table outside the schema, such as
      // sqlite_master, is refused.
      return knownTable(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: {
      static const char* const kAllowed[] = {"abs",    "coalesce", "ifnull", "instr", "length", "lower",
                                             "ltrim",  "max",      "min",    "nullif", "replace", "round",
                                             "rtrim",  "substr",   "trim",   "upper", "count",  "sum",
                                             "total",  "avg",      "printf", "date",  "datetime", "strftime"};
      if (second == nullptr) return SQLITE_DENY;
      std::string name(second);
      // Function names are compared in lower case, so "UPPER" and "upper" both pass.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      for (const char* allowed : kAllowed)
        if (name == allowed) return SQLITE_OK;
      return SQLITE_DENY;
    }
    default:
      return SQLITE_DENY;
  }
}

// Reads at most maxDigits digits and returns -1 with fewer than minDigits. `pos` moves past any
// digits read, even on failure. Example: "7:05" with limits 1 and 2 gives 7 and leaves pos at ":".
int ParseDigits(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
  int value = 0;
  std::size_t count = 0;
  while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  return count >= minDigits ? value : -1;
}

// Writes value as a connection-text value, quoted where plain text would be misread.
std::string QuoteValue(const std::string& value) {
  // A value needs quotes when it holds ";" or a double quote, or starts or ends with a blank.
  // Example: a"b becomes "a""b", which ParseConnectionText reads back as a"b.
  const bool plain = value.find_first_of(";\"") == std::string::npos &&
                     (value.empty() || (!IsSpace(value.front()) && !IsSpace(value.back())));
  if (plain) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// ---- dates ----

std::string FormatDbDateTime(TDateTime value) {
  // The time point is split into its day and the time since midnight, and only whole seconds are
  // written.
  const auto day = floor<days>(value);
  const year_month_day date{day};
  const hh_mm_ss time{value - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// The first ten characters are the date part.
std::string FormatDbDate(TDateTime value) { return FormatDbDateTime(value).substr(0, 10); }

// Accepts a four-digit year, a one- or two-digit month and day separated by "-" or "/" (the two
// may be mixed), and an optional time after a blank or "T". The time has an hour of one or two
// digits, a two-digit minute and optional seconds. Leading and trailing blanks are trimmed.
bool ParseDbDateTime(std::string_view text, TDateTime& value) {
  text = Trim(text);
  std::size_t pos = 0;
  const int y = ParseDigits(text, pos, 4, 4);
  if (y < 0 || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return false;
  ++pos;
  const int m = ParseDigits(text, pos, 1, 2);
  if (m < 0 || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return false;
  ++pos;
  const int d = ParseDigits(text, pos, 1, 2);
  if (d < 0) return false;
  int hour = 0, minute = 0, second = 0;
  // Without a time, any character after the day must start the time part, so trailing text fails.
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    hour = ParseDigits(text, pos, 1, 2);
    if (hour < 0 || pos >= text.size() || text[pos] != ':') return false;
    ++pos;
    minute = ParseDigits(text, pos, 2, 2);
    if (minute < 0) return false;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      second = ParseDigits(text, pos, 2, 2);
      if (second < 0) return false;
      // Fractions of a second, as some writers add them, are dropped.
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (ParseDigits(text, pos, 1, 9) < 0) return false;
      }
    }
    // Text left over after the time, or an out-of-range hour, minute or second, rejects the whole
    // value.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // ok() rejects impossible dates such as month 13 or the thirtieth of February.
  if (!date.ok()) return false;
  // The value holds local wall time, not UTC.
  value = local_days{date} + hours{hour} + minutes{minute} + seconds{second};
  return true;
}

TDateTime LocalNow() {
  // Local calendar fields from localtime_r build the value, so it matches the wall-clock meaning
  // of TDateTime.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                            day{static_cast<unsigned>(local.tm_mday)}};
  // tm_sec may be 60 for a leap second.
  return local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{std::min(local.tm_sec, 59)};
}

TDateTime StartOfDay(TDateTime value) { return floor<days>(value); }

// ---- values ----

long long TDbValue::AsInt(long long defaultValue) const {
  // Reals round to the nearest integer, and infinity or NaN gives the default. Text must parse as
  // a whole integer: "12abc" or an overflowing number also gives the default.
  switch (kind_) {
    case Kind::Integer:
      return integer_;
    case Kind::Real:
      return std::isfinite(real_) ? std::llround(real_) : defaultValue;
    case Kind::Text: {
      std::string_view text = Trim(text_);
      // One leading "+" is dropped because from_chars does not take it. "+-3" keeps the "+" and so
      // fails.
      if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
      long long number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      return !text.empty() && error == std::errc() && end == text.data() + text.size() ? number : defaultValue;
    }
    case Kind::Null:
      break;
  }
  return defaultValue;
}

double TDbValue::AsFloat(double defaultValue) const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(integer_);
    case Kind::Real:
      return real_;
    case Kind::Text: {
      std::string_view text = Trim(text_);
      // The same sign rule as AsInt: text must parse completely as a number.
      if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
      double number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      return !text.empty() && error == std::errc() && end == text.data() + text.size() ? number : defaultValue;
    }
    case Kind::Null:
      break;
  }
  return defaultValue;
}

std::string TDbValue::AsText() const {
  switch (kind_) {
    case Kind::Integer:
      return std::to_string(integer_);
    case Kind::Real: {
      char buffer[64];
      // to_chars writes the shortest text that reads back to the same double.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, real_);
      return std::string(buffer, result.ptr);
    }
    case Kind::Text:
      return text_;
    case Kind::Null:
      break;
  }
  return {};
}

// ---- rows ----

int TDbRow::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string TDbRow::ColumnName(int column) const {
  const char* name = sqlite3_column_name(statement_, column);
  return name == nullptr ? std::string() : std::string(name);
}

int TDbRow::ColumnIndex(std::string_view name) const {
  const int count = ColumnCount();
  for (int i = 0; i < count; ++i) {
    const char* columnName = sqlite3_column_name(statement_, i);
    if (columnName != nullptr && EqualsIgnoringCase(columnName, name)) return i;
  }
  return -1;
}

TDbValue TDbRow::Value(int column) const {
  // A column out of range, including -1 from a name that was not found, gives a null value.
  if (column < 0 || column >= ColumnCount()) return {};
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
      return TDbValue(static_cast<long long>(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
      return TDbValue(sqlite3_column_double(statement_, column));
    case SQLITE_NULL:
      return {};
    // TEXT and BLOB columns are both read as text using their byte length, so embedded zero bytes
    // are kept.
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
      return TDbValue(text == nullptr ? std::string()
                                      : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))));
    }
  }
}

TDbValue TDbRow::Value(std::string_view name) const { return Value(ColumnIndex(name)); }

// ---- the module ----

class TdmAdoBase::Lease {
 public:
  Lease() = default;
  // A lease gives back its statement once, on Release or at destruction. Copying is deleted so
  // that two leases never give back the same statement.
  ~Lease() { Release(); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  sqlite3_stmt* Statement() const { return statement_; }
  void Release() {
    if (statement_ == nullptr) return;
    if (cached_ != nullptr) {
      // A cached statement is reset and unbound, then marked free so the next Prepare of the same
      // text can lease it. A statement not in the cache is finalized.
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
      cached_->inUse = false;
    } else {
      sqlite3_finalize(statement_);
    }
    statement_ = nullptr;
    cached_ = nullptr;
  }

 private:
  friend class TdmAdoBase;
  sqlite3_stmt* statement_ = nullptr;
  CachedStatement* cached_ = nullptr;
};

TdmAdoBase::TdmAdoBase() = default;

TdmAdoBase::~TdmAdoBase() { Close(); }

const std::vector<TDbTableDef>& TdmAdoBase::Schema() const {
  // This base returns no tables, so KnownTable finds nothing through it, ColumnNames fails and
  // server scripts may touch no table.
  static const std::vector<TDbTableDef> none;
  return none;
}

bool TdmAdoBase::Connect(const std::string& connectionText) {
  std::lock_guard lock(mutex_);
  // Any earlier connection is closed first, so each call reopens from scratch.
  Close();
  connectionText_ = connectionText;
  fileName_.clear();
  lastError_.clear();
  openError_.clear();

  // Every failure path goes through here. The message is also kept in openError_, so later calls
  // report why the open failed.
  const auto fail = [&](std::string message) {
    openError_ = message;
    lastError_ = std::move(message);
    if (db_ != nullptr) {
      FinalizeCache();
      sqlite3_close(db_);
      db_ = nullptr;
    }
    return false;
  };

  std::string password;
  if (!ParseConnectionText(connectionText, fileName_, password))
    return fail("对不起，" + Title() + "的连接文本没有指明数据库文件！");
  // The password travels in the connection text only: this database is plain SQLite.
  const std::string named = Title() + "“" + fileName_ + "”";

  std::error_code ec;
  // A bare file name has an empty parent and needs no folder.
  const fs::path folder = fs::path(fileName_).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return fail("对不起，" + named + "所在的文件夹无法创建：" + ec.message());
  }
  // A folder is refused before SQLite tries to open it as a file.
  if (fs::is_directory(fileName_, ec)) return fail("对不起，" + named + "打不开：这是一个文件夹。");

  // READWRITE with CREATE makes a missing file into a new, empty database.
  int rc = sqlite3_open_v2(fileName_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // The busy handler is set before the probe, so the probe also waits for other processes.
    sqlite3_busy_handler(db_, WaitWhileBusy, nullptr);
    // The first read proves the file a database: anything else fails here.
    rc = Exec(db_, "SELECT count(*) FROM sqlite_master");
  }
  if (rc != SQLITE_OK) {
    if (rc == SQLITE_NOTADB) return fail("对不起，" + named + "打不开：它不是数据库文件，或者已经损坏。");
    return fail("对不起，" + named + "打不开：" + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
  }
  // A failure inside PrepareDatabase keeps its own message when it set one.
  if (!PrepareDatabase()) return fail(lastError_.empty() ? "对不起，" + named + "无法使用！" : lastError_);
  return true;
}

void TdmAdoBase::Close() {
  std::lock_guard lock(mutex_);
  // Statements are finalized before sqlite3_close, which refuses to close a connection that still
  // has prepared statements.
  FinalizeCache();
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
  // No transaction survives a close, so the savepoint numbering starts again.
  savepointDepth_ = 0;
}

void TdmAdoBase::FinalizeCache() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.statement);
  cache_.clear();
}

bool TdmAdoBase::Connected() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

std::string TdmAdoBase::ConnectionText() const {
  std::lock_guard lock(mutex_);
  return connectionText_;
}

std::string TdmAdoBase::FileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

std::string TdmAdoBase::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void TdmAdoBase::SetLastError(std::string message) {
  std::lock_guard lock(mutex_);
  lastError_ = std::move(message);
}

std::string TdmAdoBase::Failure(const std::string& what) const {
  std::lock_guard lock(mutex_);
  // sqlite3_errmsg describes the last call on the connection, so this must run right after the
  // failing call.
  const char* reason = db_ != nullptr ? sqlite3_errmsg(db_) : "没有打开";
  return "对不起，" + Title() + "“" + fileName_ + "”" + what + "失败：" + reason;
}

bool TdmAdoBase::Ready() {
  // There is no lock here: callers already hold mutex_.
  if (db_ != nullptr) return true;
  lastError_ = openError_.empty() ? "对不起，" + Title() + "没有打开！" : openError_;
  return false;
}

bool TdmAdoBase::ExecFixed(const char* sql, const std::string& what) {
  std::lock_guard lock(mutex_);
  if (!Ready()) return false;
  if (Exec(db_, sql) == SQLITE_OK) return true;
  lastError_ = Failure(what);
  return false;
}

// The caller must hold mutex_. A cached statement still leased, for example by the ForEachRow
// callback running the same text, gets a fresh uncached copy instead.
bool TdmAdoBase::Prepare(const std::string& sql, const TDbParams& params, Lease& lease) {
  if (!Ready()) return false;
  if (Trim(sql).empty()) {
    lastError_ = "对不起，SQL 语句为空！";
    return false;
  }
  sqlite3_stmt* statement = nullptr;
  CachedStatement* cached = nullptr;
  auto found = cache_.find(sql);
  if (found != cache_.end() && !found->second.inUse) {
    statement = found->second.statement;
    cached = &found->second;
  } else {
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
    if (rc != SQLITE_OK) {
      lastError_ = Failure("执行 SQL 语句");
      sqlite3_finalize(statement);
      return false;
    }
    // Text that holds only a comment or ";" compiles to no statement.
    if (statement == nullptr) {
      lastError_ = "对不起，SQL 语句为空！";
      return false;
    }
    if (!OnlyOneStatement(tail)) {
      sqlite3_finalize(statement);
      lastError_ = "对不起，一次只能执行一条 SQL 语句！";
      return false;
    }
    // The program's statements are a fixed set of texts, so the cache stays small.
    if (found == cache_.end() && cache_.size() < kMaxCachedStatements)
      cached = &cache_.emplace(sql, CachedStatement{statement, false}).first->second;
  }
  if (cached != nullptr) cached->inUse = true;
  lease.statement_ = statement;
  lease.cached_ = cached;

  // The parameter count must match exactly, and named parameters count too. Release then frees a
  // cached statement for the next caller.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(statement)) {
    lastError_ = "对不起，SQL 语句的参数个数不对！";
    lease.Release();
    return false;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const TDbValue& value = params[i];
    int rc = SQLITE_OK;
    switch (value.GetKind()) {
      case TDbValue::Kind::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
      case TDbValue::Kind::Integer:
        rc = sqlite3_bind_int64(statement, index, value.AsInt());
        break;
      case TDbValue::Kind::Real:
        rc = sqlite3_bind_double(statement, index, value.AsFloat());
        break;
      case TDbValue::Kind::Text: {
        const std::string text = value.AsText();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `text` dies at the
        // end of this case.
        rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    if (rc != SQLITE_OK) {
      lastError_ = Failure("执行 SQL 语句");
      lease.Release();
      return false;
    }
  }
  return true;
}

bool TdmAdoBase::ExecSQL(const std::string& sql, const TDbParams& params, int* changes) {
  std::lock_guard lock(mutex_);
  // `changes` is zeroed first, so it reads 0 after any failure.
  if (changes != nullptr) *changes = 0;
  Lease lease;
  if (!Prepare(sql, params, lease)) return false;
  int rc;
  while ((rc = sqlite3_step(lease.Statement())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    lastError_ = Failure("执行 SQL 语句");
    return false;
  }
  // sqlite3_changes counts the rows changed by the last INSERT, UPDATE or DELETE.
  if (changes != nullptr) *changes = sqlite3_changes(db_);
  return true;
}

// All lines run in one transaction or savepoint. Lines not starting with a letter, such as blanks
// or comments, are skipped. A failing line only sets lastError_, and the lines after it still run.
// The result is the number of lines that ran, or 0 when the commit fails.
int TdmAdoBase::ExecScript(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  if (!Ready()) return 0;
  TDbTransaction transaction(*this);
  if (!transaction.Begun()) return 0;
  // A savepoint depth of 0 inside an open transaction means this call began the transaction
  // itself.
  const bool outer = sqlite3_get_autocommit(db_) == 0 && savepointDepth_ == 0;

  int count = 0;
  // The authorizer is removed again on every exit after this point.
  sqlite3_set_authorizer(db_, ScriptAuthorizer, nullptr);
  for (const std::string& line : lines) {
    const std::string_view text = Trim(line);
    const char first = text.empty() ? '\0' : text.front();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) continue;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &statement, &tail);
    if (rc == SQLITE_OK && statement != nullptr && OnlyOneStatement(tail)) {
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (rc == SQLITE_DONE) ++count;
    } else if (rc == SQLITE_OK) {
      rc = SQLITE_ERROR;
    }
    // This also covers lines that hold more than one statement.
    if (rc != SQLITE_DONE) lastError_ = Failure("执行脚本语句");
    sqlite3_finalize(statement);
    // Some failures (a full disk, for one) end the transaction: the lines
    // counted so far are then gone, and the rest must not run one by one.
    if (outer && sqlite3_get_autocommit(db_) != 0) {
      sqlite3_set_authorizer(db_, nullptr, nullptr);
      return 0;
    }
  }
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  return transaction.Commit() ? count : 0;
}

// All or nothing: the first failing statement rolls back the whole script, and `message` gives its
// 1-based number.
bool TdmAdoBase::ExecServerScript(const std::vector<std::string>& statements, std::string& message) {
  std::lock_guard lock(mutex_);
  if (!Ready()) {
    message = lastError_;
    return false;
  }
  TDbTransaction transaction(*this);
  if (!transaction.Begun()) {
    message = lastError_;
    return false;
  }
  sqlite3_set_authorizer(db_, ServerScriptAuthorizer, this);
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const std::string_view text = Trim(statements[i]);
    if (text.empty()) continue;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &statement, &tail);
    // A text that compiles to no statement, or holds a second statement, counts as a failure here.
    if (rc == SQLITE_OK && (statement == nullptr || !OnlyOneStatement(tail))) rc = SQLITE_ERROR;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
    }
    // The reason is read before sqlite3_finalize makes another call on the connection.
    const std::string reason = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
      sqlite3_set_authorizer(db_, nullptr, nullptr);
      transaction.Rollback();
      message = "对不起，数据更新脚本的第 " + std::to_string(i + 1) + " 条语句未能执行，本次更新已全部撤销：" +
                (rc == SQLITE_AUTH ? std::string("语句超出了允许的范围") : reason);
      return false;
    }
  }
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  if (!transaction.Commit()) {
    message = lastError_;
    return false;
  }
  return true;
}

// Trims the text and upper-cases everything outside single-quoted literals, where a doubled quote
// keeps the literal open. Every "flid" outside literals, in any case and even inside a longer
// word, becomes "LOTISSUE". Example: select flid from t where a='x' becomes SELECT LOTISSUE FROM T
// WHERE A='x'.
std::string NormalizeSql(std::string_view sql) {
  sql = Trim(sql);
  std::string out;
  out.reserve(sql.size());
  bool quoted = false;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quoted) {
      out += c;
      if (c == '\'') {
        if (i + 1 < sql.size() && sql[i + 1] == '\'') {
          out += sql[++i];  // a doubled quote inside the value
        } else {
          quoted = false;
        }
      }
      continue;
    }
    if (c == '\'') {
      quoted = true;
      out += c;
      continue;
    }
    if (i + 4 <= sql.size()) {
      std::string word(sql.substr(i, 4));
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (word == "flid") {
        out += "LOTISSUE";
        i += 3;
        continue;
      }
    }
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

int TdmAdoBase::ExecScriptFile(const std::string& fileName) {
  std::error_code ec;
  // A missing path, or one that is not a regular file, returns 0 without setting an error.
  if (!fs::is_regular_file(fileName, ec)) return 0;
  std::string text, message;
  if (!base::ReadTextFile(fileName, text, message)) {
    SetLastError(message);
    return 0;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splitting on "\n" leaves a "\r" at the end of each line, which Trim removes in ExecScript. A
  // final newline adds an empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return ExecScript(lines);
}

bool TdmAdoBase::FirstValue(const std::string& sql, const TDbParams& params, TDbValue& value, bool& found) {
  found = false;
  Lease lease;
  if (!Prepare(sql, params, lease)) return false;
  // Only the first row is read. Releasing the lease resets the statement without reading the rest.
  const int rc = sqlite3_step(lease.Statement());
  if (rc == SQLITE_ROW) {
    found = true;
    value = TDbRow(lease.Statement()).Value(0);
    return true;
  }
  if (rc == SQLITE_DONE) return true;
  lastError_ = Failure("查询");
  return false;
}

TDbValue TdmAdoBase::GetValue(const std::string& sql, const TDbParams& params) {
  std::lock_guard lock(mutex_);
  TDbValue value;
  bool found = false;
  // An error or a missing row gives integer 0 rather than null. A row whose value is NULL returns
  // null.
  if (!FirstValue(sql, params, value, found) || !found) return TDbValue(0);
  return value;
}

long long TdmAdoBase::GetInt(const std::string& sql, long long defaultValue, const TDbParams& params) {
  std::lock_guard lock(mutex_);
  TDbValue value;
  bool found = false;
  if (!FirstValue(sql, params, value, found) || !found) return defaultValue;
  return value.AsInt(defaultValue);
}

std::string TdmAdoBase::GetStr(const std::string& sql, const std::string& defaultValue, const TDbParams& params) {
  std::lock_guard lock(mutex_);
  TDbValue value;
  bool found = false;
  // A NULL value also gives the default.
  if (!FirstValue(sql, params, value, found) || !found || value.IsNull()) return defaultValue;
  return value.AsText();
}

double TdmAdoBase::GetFloat(const std::string& sql, double defaultValue, const TDbParams& params) {
  std::lock_guard lock(mutex_);
  TDbValue value;
  bool found = false;
  if (!FirstValue(sql, params, value, found) || !found) return defaultValue;
  return value.AsFloat(defaultValue);
}

std::string TdmAdoBase::GetList(const std::string& sql, const std::string& separator, bool trim,
                                const TDbParams& params) {
  std::string list;
  // ForEachRow takes the lock itself. NULL values become empty items.
  const bool ok = ForEachRow(sql, params, [&](const TDbRow& row) {
    std::string value = row.Value(0).AsText();
    if (!list.empty()) list += separator;
    list += trim ? std::string(Trim(value)) : value;
    return true;
  });
  // On a query error, any part of the list already built is thrown away.
  return ok ? list : std::string();
}

bool TdmAdoBase::IsEmpty(const std::string& sql, const TDbParams& params) {
  std::lock_guard lock(mutex_);
  TDbValue value;
  bool found = false;
  // A query that fails also counts as empty.
  return !FirstValue(sql, params, value, found) || !found;
}

bool TdmAdoBase::ForEachRow(const std::string& sql, const TDbParams& params,
                            const std::function<bool(const TDbRow&)>& onRow) {
  std::lock_guard lock(mutex_);
  Lease lease;
  if (!Prepare(sql, params, lease)) return false;
  // The row reads the leased statement, so it is valid only inside the callback. The callback runs
  // while mutex_ is held.
  const TDbRow row(lease.Statement());
  int rc;
  while ((rc = sqlite3_step(lease.Statement())) == SQLITE_ROW)
    if (!onRow(row)) return true;
  if (rc != SQLITE_DONE) {
    lastError_ = Failure("查询");
    return false;
  }
  return true;
}

bool TdmAdoBase::FieldExists(const std::string& table, const std::string& column) {
  std::vector<std::string> names;
  if (!ColumnNames(table, names)) return false;
  for (const std::string& name : names)
    if (name == column) return true;
  return false;
}

bool TdmAdoBase::ColumnNames(const std::string& table, std::vector<std::string>& names) {
  std::lock_guard lock(mutex_);
  names.clear();
  // The schema's spelling of the name is used in the query, quoted.
  const std::string name = KnownTable(table);
  if (name.empty()) {
    lastError_ = "对不起，" + Title() + "中没有数据表“" + table + "”！";
    return false;
  }
  // Stepping the empty query brings a kept statement up to date after a change
  // of the table (SQLite prepares it again then); its columns need no row.
  Lease lease;
  if (!Prepare("SELECT * FROM \"" + name + "\" LIMIT 0", {}, lease)) return false;
  // Stepping normally gives SQLITE_DONE, since LIMIT 0 returns no rows.
  if (sqlite3_step(lease.Statement()) == SQLITE_ERROR) {
    lastError_ = Failure("查询");
    return false;
  }
  const TDbRow row(lease.Statement());
  for (int i = 0; i < row.ColumnCount(); ++i) names.push_back(row.ColumnName(i));
  return true;
}

std::string TdmAdoBase::KnownTable(std::string_view name) const {
  for (const TDbTableDef& table : Schema())
    if (EqualsIgnoringCase(table.name, name)) return std::string(table.name);
  return {};
}

bool TdmAdoBase::KnownColumn(std::string_view table, std::string_view column) const {
  for (const TDbTableDef& def : Schema()) {
    if (!EqualsIgnoringCase(def.name, table)) continue;
    for (std::string_view known : def.columns)
      if (EqualsIgnoringCase(known, column)) return true;
  }
  return false;
}

// ---- transactions ----

TDbTransaction::TDbTransaction(TdmAdoBase& module) : module_(module), lock_(module.mutex_) {
  // lock_ holds mutex_ for the whole life of the transaction object.
  if (!module_.Ready()) return;
  if (sqlite3_get_autocommit(module_.db_) == 0) {
    // Inside an open transaction a numbered savepoint is used, named by its depth, so nested
    // transactions each get their own name.
    savepoint_ = "pd_part" + std::to_string(++module_.savepointDepth_);
    begun_ = Exec(module_.db_, ("SAVEPOINT " + savepoint_).c_str()) == SQLITE_OK;
    // A savepoint that failed to start gives its depth back.
    if (!begun_) --module_.savepointDepth_;
  } else {
    // IMMEDIATE takes the write lock up front, so a read-then-write cannot be overtaken by another process.
    begun_ = Exec(module_.db_, "BEGIN IMMEDIATE") == SQLITE_OK;
  }
  if (!begun_) module_.lastError_ = module_.Failure("开始事务");
}

TDbTransaction::~TDbTransaction() { Rollback(); }

bool TDbTransaction::Commit() {
  // A second commit, or a commit after a rollback, returns false.
  if (!begun_ || done_) return false;
  const std::string sql = savepoint_.empty() ? "COMMIT" : "RELEASE " + savepoint_;
  if (Exec(module_.db_, sql.c_str()) != SQLITE_OK) {
    module_.lastError_ = module_.Failure("提交");
    // A failed commit leaves done_ false, so the destructor still rolls back.
    return false;
  }
  done_ = true;
  if (!savepoint_.empty()) --module_.savepointDepth_;
  return true;
}

void TDbTransaction::Rollback() {
  if (!begun_ || done_) return;
  done_ = true;
  if (!savepoint_.empty()) {
    // ROLLBACK TO leaves the savepoint open, so it is released afterwards.
    Exec(module_.db_, ("ROLLBACK TO " + savepoint_).c_str());
    Exec(module_.db_, ("RELEASE " + savepoint_).c_str());
    --module_.savepointDepth_;
  } else if (sqlite3_get_autocommit(module_.db_) == 0) {
    Exec(module_.db_, "ROLLBACK");
  }
}

// ---- connection text ----

std::string BuildConnectionText(const std::string& fileName, const std::string& password) {
  // Each value is quoted only when needed, and the text always ends with ";".
  return "Data Source=" + QuoteValue(fileName) + ";Password=" + QuoteValue(password) + ";";
}

// Parts are separated by ";" and written key=value. Keys are trimmed and matched without case,
// unknown keys are ignored, and a later duplicate wins. Example: Data Source="a;b.db";Password=x
// gives the file a;b.db. The result is true only when a file name was found.
bool ParseConnectionText(std::string_view text, std::string& fileName, std::string& password) {
  fileName.clear();
  password.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t equals = text.find('=', pos);
    const std::size_t semicolon = text.find(';', pos);
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
      // A part without "=" carries nothing.
      if (semicolon == std::string_view::npos) break;
      pos = semicolon + 1;
      continue;
    }
    const std::string_view key = Trim(text.substr(pos, equals - pos));
    pos = equals + 1;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    std::string value;
    if (pos < text.size() && text[pos] == '"') {
      for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            value += '"';
            ++pos;
            continue;
          }
          ++pos;
          break;
        }
        value += text[pos];
      }
      // Anything after the closing quote, up to the next ";", is dropped.
      const std::size_t end = text.find(';', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      const std::size_t end = text.find(';', pos);
      // An unquoted value is trimmed and ends at the next ";".
      value = Trim(text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos));
      pos = end == std::string_view::npos ? text.size() : end + 1;
    }
    if (EqualsIgnoringCase(key, "Data Source"))
      fileName = std::move(value);
    else if (EqualsIgnoringCase(key, "Password"))
      password = std::move(value);
  }
  return !fileName.empty();
}

}  // namespace pd
