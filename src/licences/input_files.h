// The licence files given to an import, read line by line: a plain file as it is, or the
// data files inside a zip archive as the authorities serve them (read with libarchive).
// Every read is bounded: a line longer than any record is cut and marked.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace licences {

// Longer lines than this are no record of any licence file.
inline constexpr size_t max_line_bytes = 16 * 1024;

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its LF; false at the end. `ended` is false for a last line that
  // had no line end (a cut file), `too_long` true when the line was cut at max_line_bytes.
  virtual bool next_line(std::string& line, bool& ended, bool& too_long) = 0;
  // Bytes of the input file read so far (of the archive, for an entry in one).
  virtual std::uint64_t bytes_read() const = 0;
};

// One data file of an input: its name as reports give it ("l_amat.zip:EN.dat"), its date
// (YYYY-MM-DD, from the file's time) and its lines.
struct DataFile {
  std::string name;
  std::string entry_name;  // the name inside the archive, or the file's own name
  std::string date;
  LineReader& lines;
};

// Calls `each` on every data file of the path: for a zip archive, its entries EN.dat, HD.dat,
// AM.dat and amateur_delim.txt in order; otherwise the file itself. `total_bytes` is set to the input's size first.
// Throws LicenceFault naming the path when it cannot be opened or read (a cut archive).
void read_input(const std::string& path, std::uint64_t& total_bytes,
                const std::function<void(DataFile&)>& each);

// True when the path names a zip archive (by its first bytes).
bool is_archive(const std::string& path);

}  // namespace licences
