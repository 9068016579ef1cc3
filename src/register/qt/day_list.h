#pragma once
// The day's list 收件清冊: the receipts of a range of received dates (number, date, company,
// product, kind, institution, state) as a document for the preview, a printer or a PDF file.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace zuli::reg {

// `from`, `to`: the range as the list names it ("115/12/01"; empty for open).
std::unique_ptr<QTextDocument> dayListDocument(const std::vector<std::vector<std::string>>& rows,
                                               const std::string& from, const std::string& to);

// The document on A4 paper with the page number below each page.
void printDayList(QTextDocument& document, QPagedPaintDevice& device);

}  // namespace zuli::reg
