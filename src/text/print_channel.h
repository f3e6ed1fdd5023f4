// The print rules shared by the screen, the printer and text files: text items that do not
// fit start a new line, the number format, zone advance, column tab and line end. Every
// screen, printer and log line of the program prints through one of these channels.
#pragma once
#include <string>
#include <string_view>

namespace console {

class PrintChannel {
 public:
  virtual ~PrintChannel() = default;

  // Prints a text item; one that does not fit on the rest of the line, and is no longer than
  // the line width, starts on a new line. Longer texts break at the width.
  PrintChannel& text(std::string_view item);
  // A number: a blank or "-", the digits, one trailing blank; printed as one item.
  PrintChannel& number(long value);
  // Moves to the next zone column (1, 15, 29, ...); on a width-limited channel a zone advance
  // at column 57 or later starts a new line instead.
  PrintChannel& zone();
  // Blanks up to column n; a new line first when the cursor already stands beyond it.
  PrintChannel& tab(int column);
  // Ends the line.
  PrintChannel& end_line();
  // Text then line end, the commonest shape of a line.
  PrintChannel& line(std::string_view item = {}) { return text(item).end_line(); }

  // The column of the next character, from 1.
  virtual int column() const = 0;
  // The line width, or 0 for no limit (files).
  virtual int width() const = 0;

 protected:
  virtual void put(char byte) = 0;
  // Bytes that fit on the line, put one after another; a channel may take them at once.
  virtual void put_run(std::string_view bytes) {
    for (char byte : bytes) put(byte);
  }
  virtual void line_end() = 0;
};

// A channel that turns printing into bytes with CR LF line ends (printer and text files).
class ByteChannel : public PrintChannel {
 public:
  explicit ByteChannel(int width) : width_(width) {}
  int column() const override { return column_; }
  int width() const override { return width_; }

 protected:
  void put(char byte) override;
  void put_run(std::string_view bytes) override;
  void line_end() override;
  // Receives the bytes; implementations write them to their file or device.
  virtual void emit(std::string_view bytes) = 0;
  void reset_column() { column_ = 1; }

 private:
  int width_;
  int column_ = 1;
};

// A byte channel that collects into memory; handy for building lines before writing them.
class StringChannel final : public ByteChannel {
 public:
  explicit StringChannel(int width = 0) : ByteChannel(width) {}
  const std::string& bytes() const { return bytes_; }

 protected:
  void emit(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string bytes_;
};

// The number format: " 7 " for 7, "-12 " for -12.
std::string format_number(long value);

}  // namespace console
