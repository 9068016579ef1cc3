// The five attached lists: a page header with "附表：" and the list's title on every page, an
// empty detail band, one list band per entry and an empty summary band. The continuation page
// of values too long for their boxes is built the same way.

#include "printing/list_fill.h"
#include "printing/template_def.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

constexpr FontSpec k11 = kai(11), k18 = kai(18), e8 = times(8);

// --- Tqmr1121_r02_2: production sites ------------------------------------------------------

constexpr ItemDef kSitesHeader[] = {
    text(10, 8, "附表：", k18),
    centred(0, 8, 718, "生產廠場清單", k18),
    text(10, 40, "Attached Form", times(10)),
    centred(0, 40, 718, "List of Production Premises", times(10)),
};

// One site: a caption column (32 to 134) beside three rows of boxes, wide enough for a line of
// 20 blanks and 69 bytes at 12 points; the bottom row is split into issuer and number halves.
// The item text places its parts into these boxes by its leading blanks and line breaks.
constexpr ItemDef kSitesList[] = {
    rect(32, 0, 684, 240),
    vrule(134, 0, 240),
    hrule(32, 63, 684),
    hrule(32, 152, 684),
    vrule(431, 152, 88),
    vrule(539, 152, 88),
    text(38, 12, "廠場名稱", k11),
    text(38, 30, "Factory name", e8),
    text(38, 88, "廠    址", k11),
    text(38, 106, "Factory address", e8),
    text(36, 156, "品管驗證機構", k11),
    text(36, 172, "QMS certificate by", e8),
    text(36, 188, "工廠檢查機構", k11),
    wrapped(36, 204, 96, 34, "Factory inspection report issued by ", e8),
    text(435, 156, "品管證書編號", k11),
    text(435, 172, "certificate No.", e8),
    text(435, 188, "工廠檢查報告", k11),
    wrapped(435, 204, 102, 34, "Factory inspection report No.", e8),
    labelPlaced("QRLabel2", 2, 3, 713, 182, kai(12)),
};

// --- The one-column lists ------------------------------------------------------------------

constexpr ItemDef kCodesHeader[] = {text(10, 12, "附表：", k18),
                                    centred(0, 12, 718, "商品號列清單", k18)};
constexpr ItemDef kModelsHeader[] = {text(10, 12, "附表：", k18),
                                     centred(0, 12, 718, "系列型號清單", k18)};
constexpr ItemDef kReportsHeader[] = {text(10, 12, "附表：", k18),
                                      centred(0, 12, 718, "試驗報告清單", k18)};
constexpr ItemDef kCertsHeader[] = {text(10, 12, "附表：", k18),
                                    centred(0, 12, 718, "相關證書清單", k18)};

// The caption prints at the left of every code line.
constexpr ItemDef kCodesList[] = {
    fitted(0, 8, 86, "系列型號:series_type", kai(8)),
    label("QRLabel2", 92, 2, 620, kai(14)),
};
// Long models print at 10 points, two lines to a band.
constexpr ItemDef kModelsList[] = {labelBox("QRLabel2", 14, 2, 699, 28, kai(14))};
constexpr ItemDef kReportsList[] = {labelBox("QRLabel2", 10, 5, 699, 45, kai(14))};
constexpr ItemDef kCertsList[] = {labelBox("QRLabel2", 10, 7, 699, 72, kai(14))};

constexpr BandDef kSitesBands[] = {{BandKind::PageHeader, 67, kSitesHeader},
                                   {BandKind::Detail, 2, {}},
                                   {BandKind::List, 240, kSitesList},
                                   {BandKind::Summary, 8, {}}};
constexpr BandDef kCodesBands[] = {{BandKind::PageHeader, 64, kCodesHeader},
                                   {BandKind::Detail, 2, {}},
                                   {BandKind::List, 25, kCodesList},
                                   {BandKind::Summary, 9, {}}};
constexpr BandDef kModelsBands[] = {{BandKind::PageHeader, 64, kModelsHeader},
                                    {BandKind::Detail, 2, {}},
                                    {BandKind::List, 30, kModelsList},
                                    {BandKind::Summary, 9, {}}};
constexpr BandDef kReportsBands[] = {{BandKind::PageHeader, 64, kReportsHeader},
                                     {BandKind::Detail, 2, {}},
                                     {BandKind::List, 55, kReportsList},
                                     {BandKind::Summary, 8, {}}};
constexpr BandDef kCertsBands[] = {{BandKind::PageHeader, 64, kCertsHeader},
                                   {BandKind::Detail, 2, {}},
                                   {BandKind::List, 86, kCertsList},
                                   {BandKind::Summary, 8, {}}};

// --- continuationTemplate: the rest of values too long for their boxes ---------------------

constexpr ItemDef kContinuedHeader[] = {
    text(10, 8, "附表：", k18),
    centred(0, 8, 718, "續頁", k18),
    text(10, 40, "Attached Form", times(10)),
    centred(0, 40, 718, "Continuation", times(10)),
};
// One value to an entry: its caption marked as continued, then the rest of the value.
constexpr ItemDef kContinuedList[] = {labelBox("QRLabel2", 10, 4, 699, 102, kai(12))};
constexpr BandDef kContinuedBands[] = {{BandKind::PageHeader, 67, kContinuedHeader},
                                       {BandKind::Detail, 2, {}},
                                       {BandKind::List, 110, kContinuedList},
                                       {BandKind::Summary, 8, {}}};

}  // namespace

const TemplateDef continuationTemplate{"continuation", "續頁", kContinuedBands, "QRLabel2",
                                       nullptr};
const TemplateDef Tqmr1121_r02_2{"Tqmr1121_r02_2", "生產廠場清單", kSitesBands, "QRLabel2",
                                 siteBandRule};
const TemplateDef Tqmr1121_r02_3{"Tqmr1121_r02_3", "商品號列清單", kCodesBands, "QRLabel2",
                                 nullptr};
const TemplateDef Tqmr1121_r02_4{"Tqmr1121_r02_4", "系列型號清單", kModelsBands, "QRLabel2",
                                 seriesModelFontRule};
const TemplateDef Tqmr1121_r02_5{"Tqmr1121_r02_5", "試驗報告清單", kReportsBands, "QRLabel2",
                                 nullptr};
const TemplateDef Tqmr1121_r02_6{"Tqmr1121_r02_6", "相關證書清單", kCertsBands, "QRLabel2",
                                 nullptr};

}  // namespace zuli::printing
