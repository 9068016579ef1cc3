/*
 * Keeps the fixed lists as constant tables and searches them in order from the top. One template
 * does the search for both names and codes, and the two conversion functions add a mode number
 * that selects the direction or skips the lookup. The results of lookups are positions in the
 * table, so reordering a table changes them, and where a text occurs twice the earlier item wins.
 * The institutions have a table and a search of their own because they carry an English name
 * instead of a code.
 */
#include "application/codelists.h"

#include <array>

#include "application/codelists_tables.h"
#include "components/text.h"

namespace zuli::application {

namespace {

// The first two letters of each code are the issuer's country; "UK" stays although the
// country list only knows "GB", because stored applications carry these codes.
constexpr CodeItem kIssuers[] = {
    {"Korean Foundation for Quality", "KR-KFQ"},
    {"Bureau Veritas Certification Germany GmbH", "DE-BV"},
    {"IMQ S.p.A.", "IT-IMQ SpA"},
    {"台灣檢驗科技股份有限公司", "TW-SGS"},
    {"英商勞氏檢驗股份有限公司台灣分公司", "TW-LROA"},
    {"香港商英國標準協會太平洋有限公司台灣分公司", "TW-BSI"},
    {"台灣德國萊因技術監護顧問股份有限公司", "TW-TUV"},
    {"佐立署", "TW-ZULI"},
    {"DNV Certification AB", "SE-DNV"},
    {"Japan Testing Center for Construction Materials", "JP-JTCCM"},
    {"Japan Gas Appliances Inspection Association", "JP-JIA"},
    {"艾法諾國際股份有限公司", "TW-AFNOR"},
    {"環球國際驗證股份有限公司", "TW-UCS"},
    {"立恩威國際驗證股份有限公司", "TW-DNV"},
    {"Japan Quality Assurance Organization (JQA),Management Systems Sector", "JP-JQA"},
    {"香港商漢德技術監督服務亞太有限公司台灣分公司", "TW-TUVAP"},
    {"Slovenian Institute of Quality and Metrology", "SI-SIQ"},
    {"BSI Group Japan K.K.", "JP-BSI"},
    {"日本電氣安全環境研究所ISO登錄中心", "JP-JET"},
    {"日本規格協會審查登錄事業部", "JP-JSA"},
    {"JIC Quality Assurance Co., Ltd.", "JP-JICQA"},
    {"優麗國際管理系統驗證股份有限公司", "TW-DQS"},
    {"RINA Services S.p.A.", "IT-RINA"},
    {"DEKRA Certification B.V.", "NL-DEKRA"},
    {"SIRIM QAS International Sdn. Bhd.", "MY-SIRIM"},
    {"金屬工業研究發展中心", "TW-MIRDC"},
    {"Japan Audit & Certification Organization for Environment and Quality", "JP-JACO"},
    {"Organization of International Standards Certification Co., Ltd.", "JP-OISC"},
    {"TUV NORD VIETNAM COMPANY LIMITED", "VN-TUVNORD"},
    {"PT TUV Rheinland Indonesia", "ID-PT TUV"},
    {"DQS Japan Inc.", "JP-DQS"},
    {"財團法人台灣電子檢驗中心", "TW-ETC"},
    {"TUV SUD PSB Pte. Ltd.", "SG-TUV SUD"},
    {"CQS-Czech Association for Quality Certification", "CZ-CQS"},
    {"DQS Korea LLC.", "KR-DQS"},
    {"Lloyd's Register Quality Assurance Ltd., Japan Branch", "JP-LRQA"},
    {"嘉特國際驗證股份有限公司", "TW-URS"},
    {"DEKRA Certification GmbH", "DE-DEKRA"},
    {"亞瑞仕國際有限公司", "TW-ARES"},
    {"Quality Austria-Trainings,-Zertifizierungs-und-Begutachtungs-GmbH", "AT-QA"},
    {"DQS Inc.", "US-DQS"},
    {"BSI Assurance UK Ltd.", "UK-BSI"},
    {"TUV AUSTRIA CERT GMBH", "AT-TUV"},
    {"The Building Center of Japan, System Assessment And Registration Department", "JP-BCJSAR"},
    {"Korean Standards Association", "KR-KSA"},
    {"Management System Certification Institute (Thailand), Foundation for Industrial Development",
     "TH-MASCI"},
    {"BSI Group India Private Limited", "IN-BSI"},
    {"SGS Philippines, Inc.", "PH-SGS"},
    {"BSI Group Korea", "KR-BSI"},
    {"International Standard Certification Co., Ltd.", "KR-ISC"},
    {"Bureau Veritas Certification (India) Pvt. Ltd.", "IN-BV"},
    {"台灣衛理國際品保驗證股份有限公司", "TW-BV"},
    {"SPEC CO., LTD", "KR-SPEC"},
    {"Global Certification Service Limited", "TH-GLOBAL"},
    {"Perry Johnson Registrars, Inc.", "US-PJR"},
    {"NSF International Strategic Registrations, Ltd.", "US-NSF"},
};

// Items "27." and "32." share their code on purpose: reading back either finds "27.".
constexpr CodeItem kCategories[] = {
    {"1.交流馬達電容器", "交流馬達電容器"},
    {"2.電氣電驛", "電氣電驛"},
    {"3.冷媒壓縮機", "冷媒壓縮機"},
    {"4.螢光燈管用啟動器", "螢光燈管用啟動器"},
    {"5.愛迪生燈座", "愛迪生燈座"},
    {"6.螢光燈管燈座及啟動器座", "螢光燈管燈座及啟動器座"},
    {"7.燈具電源軌道系統", "燈具電源軌道系統"},
    {"8.其他燈座", "其他燈座"},
    {"9.電器用開關", "電器用開關"},
    {"10.器具用插接器", "器具用插接器"},
    {"11.攜帶式二次鋰電池", "攜帶式二次鋰電池"},
    {"12.電子設備用固定式電容器", "電子設備用固定式電容器"},
    {"13.溫度熔線", "溫度熔線"},
    {"14.家用自動控制器", "家用自動控制器"},
    {"15.家用及類似用途低電壓連接裝置", "家用及類似用途低電壓連接裝置"},
    {"16.低電壓連接裝置", "低電壓連接裝置"},
    {"17.扁平快速連接端子", "扁平快速連接端子"},
    {"18.小型保險絲", "小型保險絲"},
    {"19.充電器", "充電器"},
    {"20.大容量無熔線斷路器", "大容量無熔線斷路器"},
    {"21.具有數位無線電視接收功能之設備", "具有數位無線電視接收功能之設備"},
    {"22.電機電子產品之原物料、材料及零組件", "電機電子產品之原物料、材料及零組件"},
    {"23.健身腳踏車", "健身腳踏車"},
    {"24.跑步機", "跑步機"},
    {"25.橢圓機", "橢圓機"},
    {"26.卡客車用翻修輪胎", "卡客車用翻修輪胎"},
    {"27.深層海水包裝飲用水(限100%深層海水製成)", "深層海水包裝飲用水(限100%深層海水製成)"},
    {"28.車輛(整車)", "車輛(整車)"},
    {"29.車輛(零組件)", "車輛(零組件)"},
    {"32.深層海水包裝飲用水(限100%深層海水製成)", "深層海水包裝飲用水(限100%深層海水製成)"},
};

// Codes are texts, not numbers: "1" is found, "01" is not.
constexpr CodeItem kCertTypes[] = {
    {"ISO證書", "1"},      {"EMC證書", "2"},      {"安全標誌", "3"}, {"正字標記", "4"},
    {"型式認可證書", "5"}, {"驗證登錄證書", "6"}, {"MRA證書", "7"},
};

// The items are not in code order ("25" stands before "19"), so a position says nothing about the
// code.
constexpr CodeItem kChangeItems[] = {
    {"申請人中文名稱", "01"}, {"申請人中文地址", "03"}, {"增列系列型號", "16"},
    {"註銷系列型號", "17"},   {"刪除系列型號", "25"},   {"減列生產廠場", "19"},
};

// "01" also occurs among the change items with another meaning; a code can be read only together
// with its list.
constexpr CodeItem kSubModes[] = {
    {"工廠檢查模式", "01"},
    {"產品試驗加完全品質管理制度或製程品質管理制度模式", "02"},
};

// Item 0 stands for no choice. It must stay first, because selHiComboBox skips position 0 without
// looking at it.
constexpr Institution kInstitutions[] = {
    {"", ""},
    {"財團法人台灣電子檢驗中心", "ELECTRONICS TESTING CENTER, TAIWAN"},
    {"財團法人台灣大電力研究試驗中心", "Taiwan Electric Research & Testing Center"},
    {"國立成功大學防火安全研究中心",
     "Department of Certification Fire Protection and Safety Research Center National Cheng "
     "Kung University"},
    {"財團法人台灣建築中心", "Taiwan Architecture & Building Center"},
    {"財團法人金屬工業研究發展中心", "Metal Industries Research & Development Centre"},
    {"財團法人精密機械研究發展中心", "Precision Machinery Research and Development Center"},
    {"財團法人工業技術研究院", "Industrial Technology Research Institute"},
};

// The tables hold trimmed texts already, so only the caller's text needs trimming.
template <typename Field>
std::optional<std::size_t> findTrimmed(const CodeList& list, std::string_view text, Field field) {
    // The parameter named text does not hide the namespace: before :: only namespaces and types
    // are looked up. Trimming affects the ends only, so the blank inside "IT-IMQ SpA" has to be
    // there.
    const std::string wanted = text::trim(text);
    // The member pointer picks the compared field, name or code. The match is exact, including
    // case: " TW-SGS " is found among the issuers at position 3, "tw-sgs" is not.
    for (std::size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].*field == wanted) return i;
    return std::nullopt;
}

}  // namespace

// The array is built at the first call and lives until the program ends, so callers may keep the
// reference. Its entries must follow the order of the enum, since the id's number is the index; a
// new id needs an entry at the same place and a larger array size. at() throws std::out_of_range
// for a number beyond the array.
const CodeList& codeList(CodeListId id) {
    // Indexed by CodeListId.
    static const std::array<CodeList, 6> lists = {{
        {CodeListId::Issuers, kIssuers},
        {CodeListId::Countries, tables::countries()},
        {CodeListId::Categories, kCategories},
        {CodeListId::CertTypes, kCertTypes},
        {CodeListId::ChangeItems, kChangeItems},
        {CodeListId::SubModes, kSubModes},
    }};
    return lists.at(static_cast<std::size_t>(id));
}

std::optional<std::size_t> findByCode(const CodeList& list, std::string_view code) {
    return findTrimmed(list, code, &CodeItem::code);
}

std::optional<std::size_t> findByName(const CodeList& list, std::string_view name) {
    return findTrimmed(list, name, &CodeItem::name);
}

// Mode 0 accepts only codes of the list and returns the list's own text. Mode 1 never looks at the
// list: an unknown value comes back trimmed, and a blank one gives an empty string, which is still
// a result and differs from nullopt.
std::optional<std::string> returnComBoxValue(const CodeList& list, std::string_view value,
                                             int mode) {
    switch (mode) {
        case 0:
            if (const auto i = findByCode(list, value)) return std::string(list.items[*i].code);
            return std::nullopt;
        case 1:
            return text::trim(value);
        default:
            return std::nullopt;
    }
}

// The modes do not mean the same as in returnComBoxValue: here mode 0 expects a shown name. With
// the certificate types, "EMC證書" in mode 0 gives "2", and "2" in mode 1 gives "EMC證書". An empty
// return means not found or an unknown mode, and the caller cannot tell which.
std::string reCBoxValue(const CodeList& list, std::string_view text, int mode) {
    switch (mode) {
        case 0:
            if (const auto i = findByName(list, text)) return std::string(list.items[*i].code);
            return {};
        case 1:
            // Where two items share a code, the name returned may differ from the one first
            // chosen, though converting it again gives the same code.
            if (const auto i = findByCode(list, text)) return std::string(list.items[*i].name);
            return {};
        default:
            return {};
    }
}

// The span refers to the constant table, so it stays valid and its positions agree with those from
// selHiComboBox.
std::span<const Institution> institutions() { return kInstitutions; }

// Compares the Chinese item text only; an English name finds nothing. "財團法人台灣建築中心" gives 4.
std::optional<std::size_t> selHiComboBox(std::string_view text) {
    const std::string wanted = text::trim(text);
    // Starting at 1 makes a blank text return none instead of position 0, so a caller has to
    // handle the empty choice itself.
    for (std::size_t i = 1; i < std::size(kInstitutions); ++i)
        if (kInstitutions[i].name == wanted) return i;
    return std::nullopt;
}

}  // namespace zuli::application
