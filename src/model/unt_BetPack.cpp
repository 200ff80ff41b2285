#include "model/unt_BetPack.h"
