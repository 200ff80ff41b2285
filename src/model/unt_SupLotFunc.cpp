#include "model/unt_SupLotFunc.h"
namespace pd {}
