// The forms' pages drawn on paper as a PDF document: the grid of 80 columns and 66 lines set
// within margins on US Letter or A4, rules and bars as lines, texts in real fonts (DejaVu
// Sans Mono; IPAGothic for East Asian letters) at their grid places. The one place that
// draws with cairo.
#pragma once
#include <string>
#include <vector>

#include "commands/report/form_page.h"

namespace commands {

enum class Paper { letter, a4 };

// The document of the pages, every page on a sheet of its own. A drawing that fails throws
// CommandFault naming the document and cairo's reason.
std::string pdf_document(const std::vector<FormPage>& pages, Paper paper, const std::string& name);

}  // namespace commands
