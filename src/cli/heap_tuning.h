#pragma once
// The heap of the qmrtool process, set up for reading files of megabytes once.

namespace zuli::cli {

void tuneHeap();

}  // namespace zuli::cli
