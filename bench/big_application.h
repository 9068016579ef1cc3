/*
 * Builds its data from row and column numbers alone, with nothing random, so a caller can
 * recompute any cell and compare it after a save and reopen. The filling routine sets the kind and
 * the single fields first, then appends the list rows, whose cells come from the text and date
 * generators or from the row number.
 */
#pragma once
// The application the file benchmarks share: a change of certificate data (kind 6, QMR1121)
// with the same number of rows in each of the six lists it uses.

#include <cstdio>
#include <string>
#include <string_view>

#include "application/form_state.h"
#include "application/form_ui.h"

namespace zuli::bench {

inline const char* const kTexts[] = {
    "佐立電機股份有限公司第二製造廠",
    "臺北市中正區重慶南路一段一二二號",
    "交流馬達電容器（額定電壓二百五十伏特）",
    "變更負責人及營業地址",
    "深層海水包裝飲用水",
    "新北市板橋區文化路二段三八五號五樓之一",
};

// Row 1, column 4 gives index 5: the sixth text followed by "-1".
inline std::string text(int row, int column) {
    return std::string(kTexts[(row + column) % 6]) + "-" + std::to_string(row);
}

// Years stay within 100 to 119 and days within 1 to 28, so the day exists in every month. Row
// 10000 gives 100/05/05.
inline std::string date(int row) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d/%02d/%02d", 100 + row % 20, 1 + row % 12, 1 + row % 28);
    return buf;
}

inline void fill(application::FormState& s, int rows) {
    using application::Control;
    using application::ListId;
    s.selectApplyKind(6);
    s.radBtn();
    auto& r = s.record();
    r.setText(Control::MaskEdit2, "CI123456789012");
    r.setText(Control::Edit1, kTexts[0]);
    r.setText(Control::Edit41, "12345675");
    r.setText(Control::HiComboBox1, "財團法人台灣電子檢驗中心");
    // Counting from 1 makes data row i hold the values for i when the lists start empty.
    for (int i = 1; i <= rows; ++i) {
        r.list(ListId::AdvSG1)
            .appendRow({std::to_string(10000000 + i), "TW", text(i, 1), text(i, 2), "TW-SGS",
                        "QA-" + std::to_string(i), date(i), "Plant " + std::to_string(i),
                        "No. " + std::to_string(i) + " Road"});
        r.list(ListId::AdvSG2).appendRow({"1234.56.78.90.1-A"});
        r.list(ListId::AdvSG3).appendRow({"ZL-" + std::to_string(i)});
        r.list(ListId::AdvSG4).appendRow({"L" + std::to_string(i), "R-2024-" + std::to_string(i)});
        r.list(ListId::AdvSG5)
            .appendRow({"1", "CI" + std::to_string(100000000000 + i), date(i), date(i + 7)});
        r.list(ListId::AdvSG6).appendRow({"01", text(i, 3), text(i, 4)});
    }
}

}  // namespace zuli::bench
