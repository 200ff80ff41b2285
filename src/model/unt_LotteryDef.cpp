/*
 * Texts of each bit byte 0..15, indexed by the byte: bare digits, and for display brackets around
 * bytes holding two or more codes.
 */
#include "model/unt_LotteryDef.h"

namespace pd {

const std::array<const char*, 16> kDigitsText{
    "#", "0", "1", "01", "2", "02", "12", "012",
    "3", "03", "13", "013", "23", "023", "123", "0123"};

const std::array<const char*, 16> kDisplayText{
    "#", "0", "1", "(01)", "2", "(02)", "(12)", "(012)",
    "3", "(03)", "(13)", "(013)", "(23)", "(023)", "(123)", "(0123)"};

}  // namespace pd
