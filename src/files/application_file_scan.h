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
// giveBack: the memory pages of each piece's bytes go back to the system once it is decoded, so
// that the bytes and the text are never held whole at once; the bytes are then no longer
// readable, but for a faulty piece's.
// Throws IniReadError as decoding the whole does, for the first faulty piece (the first with a
// NUL, else the first that is no Big5); nulLine then holds the line of the first NUL byte as
// foreignText counts it, 0 when there is none.
// lines: the text's lines, counted as lineBound() counts them, while each piece is at hand.
std::vector<std::string> decodedPieces(std::string& bytes, std::size_t& lines, parallel::Pool& pool,
                                       bool giveBack, std::size_t& nulLine);

// Whether a file of these bytes, read on the pool, gives their pages back.
bool givesBack(const std::string& bytes, const parallel::Pool& pool);

// The bytes go before the parse. True when their pages went back to the system, and what the
// parse frees should go back after it too (giveFreeRoomBack()).
bool dropBytes(std::string& bytes, const parallel::Pool& pool);

}  // namespace zuli::files::scan
