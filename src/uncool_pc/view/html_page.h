#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "uncool_pc/check/check_verdict.h"
#include "uncool_pc/running/run_end.h"

namespace uncool::sim {

// Pages to look at a run in a browser: one self-contained HTML file each, its styles inside, no
// script, nothing fetched from a network.

// The visible page of the screen as it stood at the end, for a page below: a <pre class="screen">
// of one <span class="row"> per row, each a run of <span>s of one attribute each (classes fN
// and bN for the colours, u for underlined), every byte drawn as its code page 437 glyph, the
// cursor's cell (while the cursor is shown) a span of its own of class "cursor".
std::string html_screen(const SimMachine& sim);

// uncool-pc --view --html: the screen of one run, in its adapter's colours, and the view's
// summary under it.
std::string html_view_page(const SimMachine& sim, const RunEnd& end, const std::string& name);

// uncool-pc --check --html FILE: every scenario in order, each a <section class="scenario"> with
// its verdict (<span class="verdict">: "ok" or "FAIL"), its differences and its final screen; a
// list of the failed ones and the count (`count`) first.
std::string html_suite_page(const std::vector<CheckVerdict>& verdicts, const std::string& count);

}  // namespace uncool::sim
