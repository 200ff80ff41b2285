// Commands on selections, single bets, the bet index and the indicators.
#include <cstdint>
#include <iostream>
#include <string>

#include "cli/CliCommon.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"

namespace pd::cli {
namespace {

// A selection in either notation, checked as the input box checks it.
bool CheckSelection(const std::string& selection, std::string& message) {
  // Number notation is turned into standard notation first, so both are accepted; 0 asks for the
  // default match count.
  const std::string standard = TAChipFunc::NumToStdStr(selection);
  message = TAChipFunc::CheckChipStr(standard, 0);
  return message.empty();
}

int BadInput(const std::string& message) {
  std::cerr << message << '\n';
  return kExitBadInput;
}

bool CheckBet(const std::string& bet, std::string& message) {
  if (TAChipFunc::IsSingleBetStr(bet)) return true;
  message = "对不起，" + bet + " 不是有效的单式投注（14 场，每场 3、1 或 0）！";
  return false;
}

}  // namespace

// Each subcommand keeps its values in its own shared pointers, so CLI11 writes into storage that
// the callbacks can still reach after this function returns.
void RegisterModelCommands(CLI::App& app, CommandResult& result) {
  {
    auto* cmd = app.add_subcommand("count", "number of single bets of a selection and its summary");
    auto selection = std::make_shared<std::string>();
    cmd->add_option("SELECTION", *selection, "selection in standard or number notation")->required();
    cmd->callback([selection, &result] {
      std::string message;
      if (!CheckSelection(*selection, message)) {
        result.code = BadInput(message);
        return;
      }
      // Prints the count line and then the summary line, both computed from the selection as it
      // was typed.
      std::cout << TAChipFunc::ChipCountStr(*selection) << '\n'
                << TAChipFunc::ChipSummaryStr(*selection) << '\n';
    });
  }
  {
    auto* cmd = app.add_subcommand("convert", "write a selection in another notation");
    auto selection = std::make_shared<std::string>();
    auto to = std::make_shared<std::string>();
    cmd->add_option("--to", *to, "num, std or canonical")
        ->required()
        ->check(CLI::IsMember({"num", "std", "canonical"}));
    cmd->add_option("SELECTION", *selection, "selection in standard or number notation")->required();
    cmd->callback([selection, to, &result] {
      std::string message;
      if (!CheckSelection(*selection, message)) {
        result.code = BadInput(message);
        return;
      }
      if (*to == "num") {
        std::cout << TAChipFunc::StdToNumStr(*selection) << '\n';
      } else if (*to == "std") {
        std::cout << TAChipFunc::NumToStdStr(*selection) << '\n';
      } else {
        // canonical parses the selection into a binary chip and writes it back in standard
        // notation, so the same selection written in different ways prints the same text.
        TBinChipF chip;
        TAChipFunc::StrToBinChipF(*selection, chip);
        std::cout << TAChipFunc::BinChipFToStdStr(chip) << '\n';
      }
    });
  }
  {
    auto* cmd = app.add_subcommand("check", "validate a selection; exit 1 with the message when it is not valid");
    auto selection = std::make_shared<std::string>();
    auto matches = std::make_shared<int>(0);
    cmd->add_option("SELECTION", *selection, "selection in standard or number notation")->required();
    cmd->add_option("--matches", *matches, "expected number of matches (0 means 14)");
    cmd->callback([selection, matches, &result] {
      // Unlike the other commands, the message goes to stdout and the exit code is 1 (found)
      // rather than 2.
      const std::string message =
          TAChipFunc::CheckChipStr(TAChipFunc::NumToStdStr(*selection), *matches);
      if (!message.empty()) {
        std::cout << message << '\n';
        result.code = kExitFound;
      }
    });
  }
  {
    auto* cmd = app.add_subcommand("index", "bet index of a single bet");
    auto bet = std::make_shared<std::string>();
    cmd->add_option("BET", *bet, "single bet of 14 codes, e.g. 31031031031031")->required();
    cmd->callback([bet, &result] {
      std::string message;
      if (!CheckBet(*bet, message)) {
        result.code = BadInput(message);
        return;
      }
      std::cout << TLotChip::IndexOfStr(*bet) << '\n';
    });
  }
  {
    auto* cmd = app.add_subcommand("bet", "single bet of a bet index");
    auto index = std::make_shared<std::string>();
    cmd->add_option("INDEX", *index, "bet index, 0 to 4782968")->required();
    cmd->callback([index, &result] {
      int64_t value = -1;
      try {
        std::size_t used = 0;
        // used counts the characters stoll read: "12x" reads 2 of its 3 characters and is
        // rejected; a non-number or an out-of-range value throws and is rejected too.
        value = std::stoll(*index, &used);
        if (used != index->size()) value = -1;
      } catch (const std::exception&) {
        value = -1;
      }
      // The bets are numbered 0 to kBetCount − 1; 14 matches with 3 codes each give 3^14 = 4782969
      // bets, hence the top index 4782968.
      if (value < 0 || value >= kBetCount) {
        result.code = BadInput("对不起，投注序号 " + *index + " 无效，应为 0 到 4782968 之间的整数！");
        return;
      }
      // The checked range fits in int32_t.
      std::cout << TLotChip::IndexToStr(static_cast<int32_t>(value)) << '\n';
    });
  }
  {
    auto* cmd = app.add_subcommand("indicators", "every indicator of a single bet: id, name, value");
    auto bet = std::make_shared<std::string>();
    auto mask = std::make_shared<std::string>();
    cmd->add_option("BET", *bet, "single bet of 14 codes")->required();
    cmd->add_option("--mask", *mask, "match mask of 14 characters, Y for a match that takes part");
    cmd->callback([bet, mask, &result] {
      std::string message;
      if (!CheckBet(*bet, message)) {
        result.code = BadInput(message);
        return;
      }
      // A mask, when given, must have exactly kMatchCount characters; MaskToFlags reads what the
      // characters say.
      if (!mask->empty() && mask->size() != kMatchCount) {
        result.code = BadInput("对不起，场次选择 " + *mask + " 应为 14 个字符（Y 表示选中）！");
        return;
      }
      TBinChipD chip;
      TAChipFunc::StrToBinChipD(*bet, chip);
      // The flags start zeroed and are filled only from a given mask.
      TMatchFlags flags{};
      if (!mask->empty()) MaskToFlags(*mask, flags);
      for (const auto& info : IndicatorCatalogue()) {
        // Without a mask the unmasked value is used; with one, each indicator is computed over the
        // flags taken from it.
        const int value = mask->empty() ? TLotFunc::IndicatorValue(info.id, chip)
                                        : TLotFunc::IndicatorValueMasked(info.id, chip, flags);
        std::cout << info.id << '\t' << info.name << '\t' << value << '\n';
      }
    });
  }
}

}  // namespace pd::cli
