/*
 * Builds the list as one HTML table in a text document, then paints that document page by page on
 * a paged device. The content is fixed when the document is made. Page size and layout are set at
 * each printing, so one document can be painted again for another device or paper.
 */
#include "register/qt/day_list.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include "register/qt/qt_text.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

std::unique_ptr<QTextDocument> dayListDocument(const std::vector<std::vector<std::string>>& rows,
                                               const std::string& from, const std::string& to) {
    // Dates and cells are escaped because they become part of the HTML.
    QString html = QStringLiteral("<h2 align=\"center\">%1</h2><p align=\"center\">%2</p>")
                       .arg(tr8(texts::kDayList),
                            tr8(texts::kListDates)
                                .arg(QString::fromStdString(from), QString::fromStdString(to))
                                .toHtmlEscaped());
    html += QStringLiteral(
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    // The headings follow dayListFields(), so the cells of a row must come in that same order.
    for (const std::string_view field : dayListFields())
        html += QStringLiteral("<th>%1</th>").arg(qs(columnCaption("receipt", field)));
    // The thead makes Qt repeat the headings on each page the table runs over to.
    html += QStringLiteral("</tr></thead>");
    for (const auto& row : rows) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : row)
            html += QStringLiteral("<td>%1</td>").arg(QString::fromStdString(cell).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html +=
        QStringLiteral("</table><p>%1</p>")
            .arg(rows.empty() ? tr8(texts::kListEmpty) : tr8(texts::kListTotal).arg(rows.size()));
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
    return document;
}

void printDayList(QTextDocument& document, QPagedPaintDevice& device) {
    // Size and margins are set before the painter starts, so that they hold for the first page.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter(&device);
    // The painter is not active when the device cannot be opened, and then nothing is painted.
    if (!painter.isActive()) return;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double footer = painter.fontMetrics().height() * 2.0;
    // Laid out for the device: the document's pixels are the device's.
    document.documentLayout()->setPaintDevice(&device);
    // The footer's height is kept out of the text's page. With a page 1000 high and a footer of
    // 40, a text page is 960, and page index 2 starts at 1920 in the document.
    document.setPageSize(QSizeF(page.width(), page.height() - footer));
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The painter has already opened the first page, so a new one is needed from the second
        // on.
        if (i) device.newPage();
        // The shift to page i must not reach the footer, which is drawn in the page's own
        // coordinates after restore().
        painter.save();
        painter.translate(0, -i * (page.height() - footer));
        document.drawContents(&painter, QRectF(0, i * (page.height() - footer), page.width(),
                                               page.height() - footer));
        painter.restore();
        painter.drawText(QRectF(0, page.height() - footer, page.width(), footer), Qt::AlignCenter,
                         tr8(texts::kListPage).arg(i + 1));
    }
}

}  // namespace zuli::reg
