// The benchmark's one table: each figure for every program, its target, and whether
// VELDCONF meets it.
#pragma once

#include <cstdio>
#include <vector>

#include "figures.h"
#include "tools.h"

namespace bench {

// Prints the table to `out`. `figures` holds one entry per tool, in the order of `tools`
// (VELDCONF first, then dialog, whose figures some targets are).
void PrintReport(std::FILE* out, const std::vector<Tool>& tools,
                 const std::vector<Figures>& figures, double idle_seconds);

}  // namespace bench
