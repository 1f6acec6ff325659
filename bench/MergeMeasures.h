#pragma once

#include "Measures.h"

namespace bench {

// The merge of two copies of one 100,000-site file, each changed apart in 1 % of its rows
// (sites edited, added and deleted, some edited on both sides), the copy merged into the other
// ("merge"). The copies are made once; each run merges fresh byte copies of them, and only
// the merge is timed.
void measureMerge(const Options& options);

} // namespace bench
