// The data module: one connection to an SQLite database (through SQLCipher, the
// one SQLite library of the process) and the query operations every other unit
// uses. Statements are fixed texts of the program; every value reaches SQL as a
// bound parameter ("?1", "?2" ... in the text, the values in a TDbParams list),
// and a table or column name that a caller passes is checked against the fixed
// list of the schema before it goes into a statement.
//
// Failed queries give their default and leave the reason in LastError (a
// message starting with "对不起，"); nothing throws for a database error.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pd {

// A wall-clock date and time, as the program's dates are (no time zone).
using TDateTime = std::chrono::local_seconds;

// The form every date-time column holds: "yyyy-mm-dd hh:nn:ss". Text in this
// form orders and compares as the dates do, so SQL compares it directly.
std::string FormatDbDateTime(TDateTime value);
// "yyyy-mm-dd".
std::string FormatDbDate(TDateTime value);
// Reads "yyyy-mm-dd" or "yyyy-mm-dd hh:nn[:ss]" ("T" also separates the time;
// "/" also separates the date; month and day may have one digit). False for
// anything else or a day that does not exist.
bool ParseDbDateTime(std::string_view text, TDateTime& value);
// The local time now, to the second.
TDateTime LocalNow();
// Midnight at the start of the value's day.
TDateTime StartOfDay(TDateTime value);

// A value as SQL sees it: NULL, an integer, a real number or text.
class TDbValue {
 public:
  enum class Kind { Null, Integer, Real, Text };

  TDbValue() = default;
  TDbValue(std::nullptr_t) {}
  template <std::integral Integer>
  TDbValue(Integer value) : kind_(Kind::Integer), integer_(static_cast<long long>(value)) {}
  TDbValue(double value) : kind_(Kind::Real), real_(value) {}
  TDbValue(const char* value) : kind_(Kind::Text), text_(value) {}
  TDbValue(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
  TDbValue(std::string_view value) : kind_(Kind::Text), text_(value) {}

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  // An integer as it is, a real number rounded, text that is a whole decimal
  // number (spaces around allowed); the default for NULL and any other text.
  long long AsInt(long long defaultValue = 0) const;
  // A number as it is, text that is a decimal number; else the default.
  double AsFloat(double defaultValue = 0) const;
  // NULL gives empty text; numbers in their shortest decimal form.
  std::string AsText() const;

  bool operator==(const TDbValue&) const = default;

 private:
  Kind kind_ = Kind::Null;
  long long integer_ = 0;
  double real_ = 0;
  std::string text_;
};

using TDbParams = std::vector<TDbValue>;

// A statement text with the values of its parameters.
struct TSqlQuery {
  std::string sql;
  TDbParams params;
};

// One table of a schema with its columns, spelled as the schema spells them.
struct TDbTableDef {
  std::string_view name;
  std::vector<std::string_view> columns;
};

// The current row of a statement being walked by ForEachRow. Columns are found
// by name ignoring ASCII case, as SQL names them; an unknown name reads as NULL.
class TDbRow {
 public:
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // -1 when the statement has no such column.
  int ColumnIndex(std::string_view name) const;

  TDbValue Value(int column) const;
  TDbValue Value(std::string_view name) const;
  bool IsNull(std::string_view name) const { return Value(name).IsNull(); }
  std::string Str(std::string_view name) const { return Value(name).AsText(); }
  // NULL, an unknown column or text that is no number gives the default.
  long long Int(std::string_view name, long long defaultValue = 0) const { return Value(name).AsInt(defaultValue); }
  double Float(std::string_view name, double defaultValue = 0) const { return Value(name).AsFloat(defaultValue); }

 private:
  friend class TdmAdoBase;
  explicit TDbRow(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* statement_;
};

class TDbTransaction;

// One database connection and its query operations. A mutex serialises their
// use, and a TDbTransaction holds it for its whole life, so statements of
// another thread never land inside someone else's transaction.
class TdmAdoBase {
 public:
  TdmAdoBase();
  virtual ~TdmAdoBase();
  TdmAdoBase(const TdmAdoBase&) = delete;
  TdmAdoBase& operator=(const TdmAdoBase&) = delete;

  // Opens the database the connection text names (its "Data Source"; see
  // BuildConnectionText), creating the file and its folder when missing, and
  // then prepares it (PrepareDatabase). False, with a message naming the file
  // in LastError, when it cannot be opened, is no database, or cannot be
  // prepared; every later query then fails with that same message.
  bool Connect(const std::string& connectionText);
  void Close();
  bool Connected() const;
  // The connection text given to Connect, for handing to other code. It
  // carries the password: never log it or show it.
  std::string ConnectionText() const;
  // The database file of the connection text.
  std::string FileName() const;

  // Runs one statement. False for an empty statement, a text holding more than
  // one statement, or a failure (LastError says why). `changes`, when given,
  // receives the number of rows the statement inserted, updated or deleted.
  bool ExecSQL(const std::string& sql, const TDbParams& params = {}, int* changes = nullptr);

  // Runs SQL lines in one transaction: each line is trimmed and run as one
  // statement when it starts with an ASCII letter (blank lines, "--" comments
  // and lines starting with a digit or a sign are skipped). A failing line is
  // skipped and not counted; what succeeded is committed. Gives the number of
  // lines that ran. Lines may not attach files, use pragmas or end the
  // transaction: such a line fails.
  int ExecScript(const std::vector<std::string>& lines);
  // 0 when the file does not exist; else ExecScript over its lines (UTF-8 or GBK).
  int ExecScriptFile(const std::string& fileName);

  // Runs statements that came from outside (the data service) all or nothing:
  // one transaction; each statement may only read, insert, update or delete
  // rows of the schema's tables (no ATTACH, PRAGMA, CREATE, DROP, ALTER,
  // triggers, transactions or other tables). The first statement refused or
  // failing rolls back every one; false with a message naming it.
  bool ExecServerScript(const std::vector<std::string>& statements, std::string& message);

  // The first column of the first row; 0 when there is no row or the query fails.
  TDbValue GetValue(const std::string& sql, const TDbParams& params = {});
  // The first column of the first row unless it is NULL or there is no row;
  // else, and on failure, the default.
  long long GetInt(const std::string& sql, long long defaultValue, const TDbParams& params = {});
  std::string GetStr(const std::string& sql, const std::string& defaultValue, const TDbParams& params = {});
  double GetFloat(const std::string& sql, double defaultValue, const TDbParams& params = {});
  // The first column of every row (NULL as empty text), each trimmed when
  // `trim` is set, joined by the separator. The separator goes only after text
  // already gathered, so empty values before the first non-empty one leave
  // nothing. Empty on failure.
  std::string GetList(const std::string& sql, const std::string& separator, bool trim, const TDbParams& params = {});
  // True when the statement gives no row; also true when it fails.
  bool IsEmpty(const std::string& sql, const TDbParams& params = {});
  // Calls onRow for each row until it answers false. False when the statement fails.
  bool ForEachRow(const std::string& sql, const TDbParams& params, const std::function<bool(const TDbRow&)>& onRow);

  // Whether the table of the schema has a column spelled exactly so (ASCII
  // case counts). The table is found ignoring case; a table that is not in the
  // schema's list, or not in the database, gives false.
  bool FieldExists(const std::string& table, const std::string& column);
  // The columns of a table of the schema as the database spells them. False
  // when the table is not in the schema's list or not in the database.
  bool ColumnNames(const std::string& table, std::vector<std::string>& names);

  // The schema's spelling of a table name given in any ASCII case; empty when
  // the schema has no such table.
  std::string KnownTable(std::string_view name) const;
  // Whether the schema's table has the column (both in any ASCII case).
  bool KnownColumn(std::string_view table, std::string_view column) const;

  std::string LastError() const;
  // Records the reason of a failure found outside the module's own operations.
  void SetLastError(std::string message);

 protected:
  // The tables and columns statements may name; empty for a bare module.
  virtual const std::vector<TDbTableDef>& Schema() const;
  // Runs right after the file is opened, under the module's lock; creates what
  // a new file lacks. False, with LastError set, makes Connect fail.
  virtual bool PrepareDatabase() { return true; }
  // How messages name the database ("数据库", "彩票数据库").
  virtual std::string Title() const { return "数据库"; }

  // "对不起，" + title + "“file”" + what + "失败：" + the engine's reason.
  std::string Failure(const std::string& what) const;
  // Runs fixed SQL text without values (schema statements); false with LastError.
  bool ExecFixed(const char* sql, const std::string& what);

 private:
  friend class TDbTransaction;

  // A prepared statement lent out of the cache; the module's lock is held.
  class Lease;
  struct CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };

  // Whether the connection is open; sets LastError to the reason when not.
  bool Ready();
  // Prepares (or takes from the cache) and binds; false with LastError.
  bool Prepare(const std::string& sql, const TDbParams& params, Lease& lease);
  bool FirstValue(const std::string& sql, const TDbParams& params, TDbValue& value, bool& found);
  void FinalizeCache();

  mutable std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string connectionText_;
  std::string fileName_;
  std::string lastError_;
  std::string openError_;  // why Connect failed; every later query reports it again
  std::map<std::string, CachedStatement, std::less<>> cache_;
  int savepointDepth_ = 0;
};

// Changes that belong together: committed together or not at all. The outer
// transaction takes the write lock at once (BEGIN IMMEDIATE); one begun while
// another is open on the module becomes a savepoint inside it.
class TDbTransaction {
 public:
  explicit TDbTransaction(TdmAdoBase& module);
  // Rolls back unless committed.
  ~TDbTransaction();
  TDbTransaction(const TDbTransaction&) = delete;
  TDbTransaction& operator=(const TDbTransaction&) = delete;

  // False (with the module's LastError set) when the transaction could not begin.
  bool Begun() const { return begun_; }
  bool Commit();
  void Rollback();

 private:
  TdmAdoBase& module_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool begun_ = false;
  bool done_ = false;
  std::string savepoint_;  // empty for the outer transaction
};

// A statement of the data service in the form it is run: trimmed, every
// "flid" (any case) read as "LotIssue", the whole upper-cased, except the text
// inside quoted values ('...'), which stays exactly as sent.
std::string NormalizeSql(std::string_view sql);

// "Data Source=<file>;Password=<password>". A value holding ";" or a quote, or
// with spaces at its ends, is written in double quotes with inner quotes doubled.
std::string BuildConnectionText(const std::string& fileName, const std::string& password);
// The file and password of a connection text (keys in any case, others ignored).
// False when it names no file.
bool ParseConnectionText(std::string_view text, std::string& fileName, std::string& password);

}  // namespace pd
