// The lottery database "Data/zc.db" in the program home: the issues with their
// results and prizes, the fixtures, odds, media picks and the league-match
// archive. A plain SQLite database; its password setting only travels in the
// connection text handed to other code.
#pragma once

#include <string>
#include <vector>

#include "data/AdoBaseDM.h"

namespace pd {

namespace base {
struct TConfig;
}

// Where the database lives, relative to the program home.
inline constexpr char kLotteryDbFile[] = "Data/zc.db";

// The connection text of the program's database: the program home's
// "Data/zc.db" with the password setting. The program home must be set.
std::string LotteryConnectionText(const base::TConfig& config);

class TdmLottery : public TdmAdoBase {
 public:
  TdmLottery() = default;
  ~TdmLottery() override = default;

  // Adds the columns of FL_LossRatio that databases of the older schema lack
  // (BetMult, ProbID, ProbZone with default 0; BonusExp, BonusExpZone,
  // WorthyVal), each one that is missing, all in one transaction. True when
  // nothing was missing or all were added; false with LastError otherwise.
  bool UpgradeSchema();

  // Connect, then UpgradeSchema: what the programs do at start.
  bool Open(const std::string& connectionText);

  // Every table of the schema with its columns.
  static const std::vector<TDbTableDef>& Tables();

 protected:
  const std::vector<TDbTableDef>& Schema() const override { return Tables(); }
  // Creates every table the file lacks, with its indexes, in one transaction.
  bool PrepareDatabase() override;
  std::string Title() const override { return "彩票数据库"; }

 private:
  // Whether the table has the column, ignoring ASCII case as SQL does.
  bool HasColumn(const std::string& table, const std::string& column);
};

}  // namespace pd
