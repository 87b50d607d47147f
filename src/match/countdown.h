// The match countdown label: minutes and seconds, each at least two digits ("03:05", "10:00").
#pragma once

#include <string>

namespace ps {

std::string FormatCountdown(int seconds);

}  // namespace ps
