// Who holds a callsign outside the member file: the licence a licensing authority published
// for it, asked of a book of licences (the licence database, or a table in memory in tests).
// Texts are UTF-8 as the authorities publish them; a book never changes while a net runs.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace members {

// One licence as the authority published it; empty texts for what it did not give.
struct Licence {
  std::string callsign;
  std::string first_name;
  std::string middle_initial;
  std::string last_name;
  std::string city;
  std::string state;  // state or province
  std::string zip;    // ZIP or postal code
  std::string operator_class;  // in words: "GENERAL", "ADVANCED"
  std::string status;          // "A" active, "E" expired, "C" cancelled, "T" terminated, ...
  std::string expiry;          // YYYY-MM-DD, or empty
  std::string source_file;
  std::string source_date;  // YYYY-MM-DD
  friend bool operator==(const Licence&, const Licence&) = default;
};

// The licensing authorities whose files the book can hold, by the callsigns they issue.
enum class LicenceCountry { none, us, canada };

// The country whose authority issues callsigns of this prefix: K, N, W and AA to AL for the
// United States; VA to VG, VO, VX, VY, CF to CK, CY, CZ and XJ to XO for Canada.
LicenceCountry licence_country(std::string_view callsign);

// The callsign a licence is issued under: blanks trimmed, and of a call with strokes
// ("W1ABC/4", "VE3/W1ABC") its longest part.
std::string base_callsign(std::string_view callsign);

// The text with the letters a to z in upper case, as the licence texts are shown.
std::string upper_letters(std::string_view text);
// The holder's name as one text ("JOHN Q SMITH"), letters in upper case.
std::string licence_holder(const Licence& licence);
// The ZIP or postal code as it is written: a nine-digit ZIP as ZIP+4 ("61602-1234").
std::string licence_zip(const Licence& licence);
// City, state and ZIP ("PEORIA IL 61602"), letters in upper case; the city and state alone
// ("PEORIA IL"), and the state and ZIP alone ("IL 61602").
std::string licence_place(const Licence& licence);
std::string licence_town(const Licence& licence);
std::string licence_state_zip(const Licence& licence);
// The status in words: "ACTIVE TO 2031-05-01", "EXPIRED 2024-05-01", "CANCELLED".
std::string licence_status_text(const Licence& licence);

// What the book says of a callsign.
struct LicenceAnswer {
  std::optional<Licence> licence;  // the licence of the base callsign
  // True when no licence was found although a file of the callsign's country was imported:
  // the call is then most likely misheard.
  bool missing_in_imported_country = false;
};

class LicenceBook {
 public:
  virtual ~LicenceBook() = default;
  // Looks the base callsign up. A book that cannot be read answers nothing found.
  virtual LicenceAnswer look_up(std::string_view callsign) const = 0;
};

}  // namespace members
