// A net's session report as a radiogram's text: the preamble (number, precedence R, the net
// control station as station of origin, the check, the place, the filing time and date from
// the closing DTG), the address, the text "NET <call> QNI <n> QTC <n> QTR <minutes> NCS
// <call>" five words to a line between the BT breaks, and the signature. Address, place and
// signature are written as a radiogram's words: upper case, without punctuation.
#pragma once
#include <string>
#include <string_view>

#include "commands/report/net_tally.h"

namespace commands {

struct RadiogramOptions {
  std::string to;     // UTF-8; "NET MANAGER" when empty
  std::string place;  // UTF-8, the place of origin; the command line requires it
  long number = 1;
};

// The check: the words of the text, a group between blanks counting as one ("CALLX/1").
int radiogram_check(std::string_view text);

// The radiogram of a closed net, in UTF-8; a net not closed throws CommandFault.
std::string radiogram_text(const NetTally& net, const RadiogramOptions& options);

}  // namespace commands
