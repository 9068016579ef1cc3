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

std::vector<std::string> decodedPieces(std::string& bytes, std::size_t& lines, parallel::Pool& pool,
                                       bool giveBack, std::size_t& nulLine) {
    const std::vector<std::size_t> starts = pieceStarts(bytes);
    const std::size_t n = starts.size() - (bytes.empty() ? 0 : 1);
    const auto pieceAt = [&](std::size_t i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        return std::string_view(bytes).substr(starts[i], end - starts[i]);
    };
    enum class Fault : char { None, Nul, NotBig5 };
    struct Piece {
        std::string text;
        std::size_t lines = 0;
        Fault fault = Fault::None;
        std::size_t at = 0;  // of the fault, within the piece
        std::string why;
    };
    std::vector<Piece> pieces(std::max<std::size_t>(n, 1));
    const auto decode = [&](std::size_t i) {
        const std::string_view piece = pieceAt(i);
        Piece& out = pieces[i];
        if (const void* nul = std::memchr(piece.data(), '\0', piece.size())) {
            out.fault = Fault::Nul;
            out.at = static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data());
            return;
        }
        try {
            out.text = big5::toUtf8Part(piece, bytes.size(), starts[i]);
        } catch (const big5::Big5Error& e) {
            out.fault = Fault::NotBig5;
            out.at = e.position() - starts[i];
            out.why = e.what();
            return;
        }
        out.lines = lineBound(piece) - 1;
        if (giveBack) givePagesBack(bytes, starts[i], starts[i] + piece.size());
    };
    pool.forEach(pieces.size(), decode);
    nulLine = 0;
    if (std::any_of(pieces.begin(), pieces.end(),
                    [](const Piece& p) { return p.fault != Fault::None; })) {
        // Named as decoding the whole names it. A faulty piece keeps its bytes; those before it
        // are counted in their text where their bytes may have gone (line ends are the same
        // bytes in both).
        const auto seen = [&](std::size_t i) {
            return pieces[i].fault == Fault::None ? std::string_view(pieces[i].text) : pieceAt(i);
        };
        for (const Fault fault : {Fault::Nul, Fault::NotBig5}) {
            std::size_t line = 1, feeds = 0;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const Piece& p = pieces[i];
                if (p.fault == fault) {
                    const std::string_view before = pieceAt(i).substr(0, p.at);
                    if (fault == Fault::Nul)  // as foreignText counts it
                        nulLine = feeds +
                                  static_cast<std::size_t>(
                                      std::count(before.begin(), before.end(), '\n')) +
                                  1;
                    throw IniReadError(
                        IniProfile::badBytes(line + IniProfile::lineOfOffset(pieceAt(i), p.at) - 1,
                                             fault == Fault::Nul, p.why));
                }
                const std::string_view text = seen(i);
                line += IniProfile::lineOfOffset(text, text.size()) - 1;
                feeds += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            }
        }
    }
    std::vector<std::string> texts;
    texts.reserve(pieces.size());
    lines = 1;
    for (Piece& p : pieces) {
        texts.push_back(std::move(p.text));
        lines += p.lines;
    }
    return texts;
}

std::size_t threadsFor(std::size_t bytes) {
    constexpr std::size_t kThreadsFrom = 1 << 20;
    return bytes >= kThreadsFrom ? parallel::threadsFor(bytes / kPieceBytes) : 1;
}

bool givesBack(const std::string& bytes, const parallel::Pool& pool) {
    // A large file read on several threads would otherwise be held twice over: the room of its
    // bytes stays with this thread's heap, where the other threads' rows cannot go, and what
    // the threads free stays with theirs. Below that size, faulting the pages in again costs
    // more than holding them.
    constexpr std::size_t kGiveBackFrom = 8u << 20;
    return pool.threads() > 1 && bytes.capacity() >= kGiveBackFrom;
}

bool dropBytes(std::string& bytes, const parallel::Pool& pool) {
    const bool giveBack = givesBack(bytes, pool);
    if (giveBack) givePagesBack(bytes);
    std::string().swap(bytes);
    return giveBack;
}

}  // namespace zuli::files::scan
