// A net's session report as a radiogram's text: the preamble (number, precedence R, the net
// control station as station of origin, the check, the place, the filing time and date from
// the closing DTG), the address, the text "NET <call> QNI <n> QTC <n> QTR <minutes> NCS
// <call>" five words to a line between the BT breaks, and the signature. Address, place and
// signature are written as a radiogram's words: upper case, without punctuation.
#pragma once
#include <string>
#include <string_view>

#include <vector>

#include "commands/report/form_page.h"
#include "commands/report/net_tally.h"

namespace commands {

struct RadiogramOptions {
  std::string to;     // UTF-8; "NET MANAGER" when empty
  std::string place;  // UTF-8, the place of origin; the command line requires it
  long number = 1;
};

// The check: the words of the text, a group between blanks counting as one ("CALLX/1").
int radiogram_check(std::string_view text);

// The parts of a closed net's radiogram, in UTF-8; a net not closed throws CommandFault.
struct Radiogram {
  std::string number, precedence = "R", origin, check, place, filed, date, to;
  std::vector<std::string> words;  // the text
  std::string signature;
};
Radiogram radiogram_of(const NetTally& net, const RadiogramOptions& options);

// The radiogram as the text of a message; a net not closed throws CommandFault.
std::string radiogram_text(const NetTally& net, const RadiogramOptions& options);

// The radiogram on the message form, as a page of the PDF.
FormPage radiogram_page(const Radiogram& radiogram, size_t number, size_t pages);

}  // namespace commands
