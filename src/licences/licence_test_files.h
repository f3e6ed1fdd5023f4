// Licence files written by the tests, in the authorities' formats: the FCC's records with
// each field where the FCC's definitions put it, ISED's list with its header line.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace licences::testing {

// A pipe-delimited record of `count` fields with the given ones set (positions from 1).
inline std::string fcc_record(size_t count, const std::vector<std::pair<size_t, std::string>>& set) {
  std::vector<std::string> fields(count);
  for (const auto& [position, value] : set) fields[position - 1] = value;
  std::string line;
  for (size_t i = 0; i < count; ++i) line += (i ? "|" : "") + fields[i];
  return line + "\r\n";
}

// EN: 30 fields; 2 unique system identifier, 5 call sign, 8 entity name, 9 first name,
// 10 MI, 11 last name, 16 street, 17 city, 18 state, 19 ZIP.
inline std::string en(long usi, const std::string& call, const std::string& first,
                      const std::string& mi, const std::string& last, const std::string& city,
                      const std::string& state, const std::string& zip) {
  return fcc_record(30, {{1, "EN"}, {2, std::to_string(usi)}, {5, call}, {6, "L"},
                         {8, last + ", " + first}, {9, first}, {10, mi}, {11, last},
                         {16, "1 MAIN ST"}, {17, city}, {18, state}, {19, zip}, {24, "I"}});
}

// HD: 59 fields; 6 licence status, 7 radio service, 8 grant, 9 expiry, 10 cancellation.
inline std::string hd(long usi, const std::string& call, const std::string& status,
                      const std::string& expiry) {
  return fcc_record(59, {{1, "HD"}, {2, std::to_string(usi)}, {5, call}, {6, status},
                         {7, "HA"}, {8, "05/01/2021"}, {9, expiry}});
}

// AM: 18 fields; 6 operator class.
inline std::string am(long usi, const std::string& call, const std::string& operator_class) {
  return fcc_record(18, {{1, "AM"}, {2, std::to_string(usi)}, {5, call}, {6, operator_class}});
}

inline const std::string ised_header =
    "callsign;first_name;surname;address_line;city;prov_cd;postal_code;qual_a;qual_b;qual_c;"
    "qual_d;qual_e;club_name;club_name_2;club_address;club_city;club_prov_cd;club_postal_code\r\n";

inline std::string ised(const std::string& call, const std::string& first, const std::string& last,
                        const std::string& city, const std::string& province,
                        const std::string& postal, const std::string& quals) {
  std::string q[5];
  for (char c : quals) q[c - 'A'] = std::string(1, c);
  return call + ";" + first + ";" + last + ";1 RUE PRINCIPALE;" + city + ";" + province + ";" +
         postal + ";" + q[0] + ";" + q[1] + ";" + q[2] + ";" + q[3] + ";" + q[4] + ";;;;;;\r\n";
}

// A directory of its own for one test, removed with it.
struct TestDirectory {
  TestDirectory() {
    char name[] = "/tmp/tallynet-licences-XXXXXX";
    path = mkdtemp(name);
  }
  ~TestDirectory() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }
  std::string path;
};

}  // namespace licences::testing
