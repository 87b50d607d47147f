// How every number reaches the screen: whole from 10 up, one decimal below (no ".0"), so a hit of
// 18.199999 reads "18" and one of 7.06 reads "7.1".
#pragma once

#include <string>

namespace ps {

std::string FormatNumber(float value);

}  // namespace ps
