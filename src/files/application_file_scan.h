#pragma once
// What lets the reader keep pace with decoding a large application file: line ends counted
// sixteen bytes a step, the text cut into pieces that are decoded side by side on threads, and
// the file's pages given back to the system once the pieces hold its text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "components/parallel.h"

namespace zuli::files::scan {

// Lines of a text, counted generously (a CR LF counts twice).
std::size_t lineBound(std::string_view text);

// Threads for decoding and reading a file of this many bytes: only a large file pays for them.
std::size_t threadsFor(std::size_t bytes);

// The file's text in pieces, each cut at a line start, decoded side by side on the pool.
// Throws IniReadError as decoding the whole does, for the first faulty piece.
// lines: the text's lines, counted as lineBound() counts them, while each piece is at hand.
std::vector<std::string> decodedPieces(std::string_view bytes, std::size_t& lines,
                                       parallel::Pool& pool);

// The bytes go before the parse. True when their pages went back to the system, and what the
// parse frees should go back after it too (giveFreeRoomBack()).
bool dropBytes(std::string& bytes, const parallel::Pool& pool);

}  // namespace zuli::files::scan
