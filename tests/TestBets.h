// Bets from texts, for tests.
#pragma once

#include <string>

#include "filters/engine/unt_Filter_Base.h"
#include "model/unt_AChipFunc.h"

// A selection or bet in either notation, parsed into a cleared record.
inline pd::TBinChipF Parse(const std::string& text) {
  pd::TBinChipF chip;
  pd::TAChipFunc::StrToBinChipF(text, chip);
  return chip;
}

// A single bet's value form.
inline pd::TBinChipD ChipD(const std::string& bet) {
  pd::TBinChipD d;
  pd::TAChipFunc::StrToBinChipD(bet, d);
  return d;
}

// A single bet ready for judging.
inline pd::TCurBet Bet(const std::string& text) {
  pd::TCurBet bet;
  bet.Set(pd::TAChipFunc::PadStrToBinChipF(text));
  return bet;
}
