// Bets from texts, for tests.
#pragma once

#include <cstdint>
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

namespace pd::test {

// The step of the tests' loops over all 4,782,969 bets: every bet, except in
// the sanitizer build (POOLDESK_SANITIZE), where a whole walk takes too long
// and every 97th bet (a prime, so every code of every match still comes round)
// is taken instead.
constexpr int32_t WholeSpaceStep() {
#ifdef POOLDESK_SANITIZE
  return 97;
#else
  return 1;
#endif
}

}  // namespace pd::test
