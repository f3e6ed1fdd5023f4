// The fixed-capacity table of the net's roster and lists lives with the net's state.
#pragma once
#include "netlog/fixed_table.h"

namespace flow {
using netlog::FixedTable;
}  // namespace flow
