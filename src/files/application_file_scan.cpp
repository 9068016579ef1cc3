#include "files/application_file_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "components/big5.h"
#include "files/ini_profile.h"
#include "files/platform_file.h"

namespace zuli::files::scan {

// Lines of a text, counted generously (a CR LF counts twice).
std::size_t lineBound(std::string_view text) {
    // Eight bytes a step, whatever the optimizer makes of a loop: a whole file is counted.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7F * ones;
    const auto isByte = [](std::uint64_t w, char c) {  // 1 in each byte of w that is c, else 0
        const std::uint64_t x = w ^ (static_cast<unsigned char>(c) * ones);
        return (~(((x & low7) + low7) | x | low7)) >> 7;
    };
    std::size_t n = 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step where the processor has it; a byte is CR or LF, never both.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (i + 16 <= text.size()) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        n += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    while (i + 8 <= text.size()) {
        std::uint64_t lanes = 0;  // a count in each byte, which 255 rounds cannot overflow
        for (int round = 0; round < 255 && i + 8 <= text.size(); ++round, i += 8) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            lanes += isByte(w, '\n') + isByte(w, '\r');
        }
        lanes = (lanes & 0x00FF00FF00FF00FFULL) + ((lanes >> 8) & 0x00FF00FF00FF00FFULL);
        n += static_cast<std::size_t>((lanes * 0x0001000100010001ULL) >> 48);
    }
    for (; i < text.size(); ++i) n += text[i] == '\n' || text[i] == '\r';
    return n;
}

namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;

// Where the file's text is cut into pieces: at each line whose first non-blank byte is "[" (a
// section header, mostly), so that a section read for the last time can give its text back,
// and within a long section at a line start every kPieceBytes or so, so that it gives its text
// back while it is read and the pieces can be decoded side by side. A line starts at a
// character in Big5 too (no trail byte is a line end), so each piece decodes as it would
// within the whole.
std::vector<std::size_t> pieceStarts(std::string_view bytes) {
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::vector<std::size_t> starts{0};
    const auto cutUpTo = [&](std::size_t start) {
        while (start - starts.back() > kPieceBytes) {
            const std::size_t lf = bytes.find('\n', starts.back() + kPieceBytes);
            if (lf == std::string_view::npos || lf + 1 >= start) break;
            starts.push_back(lf + 1);
        }
        if (start != starts.back()) starts.push_back(start);
    };
    // From each "[" back to its line's start. A "[" that is a trail byte follows its lead byte,
    // never a blank or a line end, so it is never taken for a line's first character.
    for (std::size_t at = bytes.find('['); at != std::string_view::npos;
         at = bytes.find('[', at + 1)) {
        std::size_t start = at;
        while (start > 0 && !isBreak(bytes[start - 1]) && isBlank(bytes[start - 1])) --start;
        if (start > 0 && !isBreak(bytes[start - 1])) continue;
        cutUpTo(start);
    }
    cutUpTo(bytes.size());
    return starts;
}

}  // namespace

std::vector<std::string> decodedPieces(std::string_view bytes, std::size_t& lines,
                                       parallel::Pool& pool) {
    const std::vector<std::size_t> starts = pieceStarts(bytes);
    const std::size_t n = starts.size() - (bytes.empty() ? 0 : 1);
    enum class Fault : char { None, Nul, NotBig5 };
    struct Piece {
        std::string text;
        std::size_t lines = 0;
        Fault fault = Fault::None;
    };
    std::vector<Piece> pieces(std::max<std::size_t>(n, 1));
    const auto decode = [&](std::size_t i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        const std::string_view piece = bytes.substr(starts[i], end - starts[i]);
        Piece& out = pieces[i];
        if (std::memchr(piece.data(), '\0', piece.size())) {
            out.fault = Fault::Nul;
            return;
        }
        try {
            out.text = big5::toUtf8Part(piece, bytes.size());
        } catch (const big5::Big5Error&) {
            out.fault = Fault::NotBig5;
            return;
        }
        out.lines = lineBound(piece) - 1;
    };
    pool.forEach(pieces.size(), decode);
    std::vector<std::string> texts;
    texts.reserve(pieces.size());
    lines = 1;
    for (Piece& p : pieces) {
        if (p.fault == Fault::Nul)
            return {IniProfile::decodeBig5(bytes)};  // throws, as for the whole file
        if (p.fault == Fault::NotBig5) {
            // Named as the whole file's decoding names it.
            lines = lineBound(bytes);
            return {IniProfile::decodeBig5(bytes)};
        }
        texts.push_back(std::move(p.text));
        lines += p.lines;
    }
    return texts;
}

std::size_t threadsFor(std::size_t bytes) {
    constexpr std::size_t kThreadsFrom = 1 << 20;
    return bytes >= kThreadsFrom ? parallel::threadsFor(bytes / kPieceBytes) : 1;
}

bool dropBytes(std::string& bytes, const parallel::Pool& pool) {
    // A large file read on several threads would otherwise be held twice over: the room of its
    // bytes stays with this thread's heap, where the other threads' rows cannot go, and what
    // the threads free stays with theirs. Below that size, faulting the pages in again costs
    // more than holding them.
    constexpr std::size_t kGiveBackFrom = 8u << 20;
    const bool giveBack = pool.threads() > 1 && bytes.capacity() >= kGiveBackFrom;
    if (giveBack) givePagesBack(bytes);
    std::string().swap(bytes);
    return giveBack;
}

}  // namespace zuli::files::scan
