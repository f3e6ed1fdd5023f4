#include "commands/report/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "commands/command_fault.h"
#include "commands/report/utf8_text.h"
#include "platform/fatal_error.h"
#include "platform/loaded_library.h"

namespace commands {
namespace {

constexpr double points_per_inch = 72;
constexpr double margin = points_per_inch / 2;
// DejaVu Sans Mono's advance is 0.602 of its size: the size whose letters are a column wide,
// unless that is taller than a line.
constexpr double mono_advance = 0.602;
constexpr double rule_width = 0.6;

struct Sheet {
  double width, height;
};
Sheet sheet_of(Paper paper) {
  return paper == Paper::a4 ? Sheet{595.276, 841.890} : Sheet{612, 792};
}

// Where a grid place lies on the sheet.
struct Grid {
  double column_width, line_height;
  double x(double column) const { return margin + (column - 1) * column_width; }
  double top(int line) const { return margin + (line - 1) * line_height; }
  double middle_x(int column) const { return x(column) + column_width / 2; }
  double middle_y(int line) const { return top(line) + line_height / 2; }
  double baseline(int line) const { return top(line) + line_height * 0.78; }
  double font_size() const { return std::min(column_width / mono_advance, line_height); }
};

// cairo and fontconfig, loaded the first time a document is drawn: no other command needs
// them, and a run that loads them at its start takes twice as long to start.
class Cairo {
  console::LoadedLibrary cairo_{"libcairo.so.2"};
  console::LoadedLibrary fontconfig_{"libfontconfig.so.1"};

 public:
#define TALLYNET_CAIRO(name) \
  decltype(&cairo_##name) name = cairo_.function<decltype(&cairo_##name)>("cairo_" #name)
  TALLYNET_CAIRO(create);
  TALLYNET_CAIRO(debug_reset_static_data);
  TALLYNET_CAIRO(destroy);
  TALLYNET_CAIRO(line_to);
  TALLYNET_CAIRO(move_to);
  TALLYNET_CAIRO(pdf_surface_create_for_stream);
  TALLYNET_CAIRO(pdf_surface_set_metadata);
  TALLYNET_CAIRO(select_font_face);
  TALLYNET_CAIRO(set_font_size);
  TALLYNET_CAIRO(set_line_width);
  TALLYNET_CAIRO(set_source_rgb);
  TALLYNET_CAIRO(show_page);
  TALLYNET_CAIRO(show_text);
  TALLYNET_CAIRO(status);
  TALLYNET_CAIRO(status_to_string);
  TALLYNET_CAIRO(stroke);
  TALLYNET_CAIRO(surface_destroy);
  TALLYNET_CAIRO(surface_finish);
  TALLYNET_CAIRO(surface_status);
#undef TALLYNET_CAIRO
  decltype(&FcFini) fc_fini = fontconfig_.function<decltype(&FcFini)>("FcFini");
};

// The libraries, loaded once; one that does not load is the document's fault.
const Cairo& cairo(const std::string& name) {
  try {
    static const Cairo loaded;
    return loaded;
  } catch (const console::PlatformFault& fault) {
    throw CommandFault(name + ": the PDF could not be drawn: " + fault.report());
  }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void fail_on(const Cairo& c, cairo_status_t status, const std::string& name) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw CommandFault(name + ": the PDF could not be drawn: " + c.status_to_string(status));
}

void set_font(const Cairo& c, cairo_t* cr, bool wide, bool bold, double size) {
  c.select_font_face(cr, wide ? "IPAGothic" : "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                     bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  c.set_font_size(cr, size);
}

// A text in runs of one font each, every run from its own grid column; a wide letter takes
// two columns of the grid (and less of the paper, so that a run reads as one word).
void draw_text(const Cairo& c, cairo_t* cr, const Grid& grid, const PageText& text) {
  std::u32string characters = decode_utf8(text.text);
  int column = text.column;
  for (size_t at = 0; at < characters.size();) {
    int columns = character_columns(characters[at]);
    size_t end = at + 1;
    while (end < characters.size() && character_columns(characters[end]) == columns) ++end;
    std::u32string_view run = std::u32string_view(characters).substr(at, end - at);
    set_font(c, cr, columns == 2, text.label, grid.font_size());
    c.move_to(cr, grid.x(column), grid.baseline(text.line));
    c.show_text(cr, encode_utf8(run).c_str());
    column += columns * static_cast<int>(run.size());
    at = end;
  }
}

void draw_page(const Cairo& c, cairo_t* cr, const Grid& grid, const FormPage& page) {
  c.set_source_rgb(cr, 0, 0, 0);
  c.set_line_width(cr, rule_width);
  for (const PageRule& r : page.rules) {
    c.move_to(cr, grid.middle_x(r.from), grid.middle_y(r.line));
    c.line_to(cr, grid.middle_x(r.to), grid.middle_y(r.line));
  }
  // A bar runs down its lines from their tops to their bottoms; it ends on a rule it stands
  // on or meets on the line above or below, as the text's "|" meets its "-".
  auto ruled = [&](int line) {
    return std::any_of(page.rules.begin(), page.rules.end(),
                       [&](const PageRule& r) { return r.line == line; });
  };
  for (const PageBar& b : page.bars) {
    double top = ruled(b.from) ? grid.middle_y(b.from)
                 : ruled(b.from - 1) ? grid.middle_y(b.from - 1)
                                     : grid.top(b.from);
    double bottom = ruled(b.to) ? grid.middle_y(b.to)
                    : ruled(b.to + 1) ? grid.middle_y(b.to + 1)
                                      : grid.top(b.to + 1);
    c.move_to(cr, grid.middle_x(b.column), top);
    c.line_to(cr, grid.middle_x(b.column), bottom);
  }
  c.stroke(cr);
  for (const PageText& text : page.texts) draw_text(c, cr, grid, text);
  c.show_page(cr);
}

}  // namespace

std::string pdf_document(const std::vector<FormPage>& pages, Paper paper, const std::string& name) {
  Sheet sheet = sheet_of(paper);
  Grid grid{(sheet.width - 2 * margin) / page_columns, (sheet.height - 2 * margin) / page_lines};
  const Cairo& c = cairo(name);
  std::string bytes;
  {
    std::unique_ptr<cairo_surface_t, decltype(Cairo::surface_destroy)> surface(
        c.pdf_surface_create_for_stream(append, &bytes, sheet.width, sheet.height),
        c.surface_destroy);
    fail_on(c, c.surface_status(surface.get()), name);
    c.pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "TallyNet");
    std::unique_ptr<cairo_t, decltype(Cairo::destroy)> cr(c.create(surface.get()), c.destroy);
    for (const FormPage& page : pages) draw_page(c, cr.get(), grid, page);
    fail_on(c, c.status(cr.get()), name);
    c.surface_finish(surface.get());
    fail_on(c, c.surface_status(surface.get()), name);
  }
  // The fonts' caches are let go once the document is made: a report makes one document.
  c.debug_reset_static_data();
  c.fc_fini();
  return bytes;
}

}  // namespace commands
