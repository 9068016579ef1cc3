// The references of window_start_bench: the least a Qt Widgets program does to show a window;
// with --text the same showing one line of Chinese in the face the program's window takes here
// (a window with text pays for the font set-up, face loading and shaping at start); with --page
// a window of the form's size (1280x800) showing a page of 40 Chinese captions (QLabel) and 40
// edits (QLineEdit) in the form's face and size, which is what the program's first page shows
// and no more.

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <cstring>
#include <iterator>

namespace {

// Captions of the application's pages, as many characters as the program's first page.
const char* const kCaptions[] = {
    "新申請案",
    "申請人代碼",
    "受理機構",
    "變更申請案",
    "增列系列型號",
    "延展申請案",
    "證書資料變更",
    "核備案",
    "授權申請案",
    "原證書號碼",
    "證書轉換申請案",
    "驗證登錄申請模式",
    "模式一",
    "模式二加三",
    "模式二加四",
    "模式二加五",
    "模式二加六",
    "模式二加七",
    "模式二加四五七",
    "公司或營業所名稱",
    "地址",
    "負責人",
    "聯絡人",
    "電話號碼",
    "傳真號碼",
    "電子郵件",
    "統一編號",
    "聯絡人電子郵件",
    "公司或營業所名稱(英)",
    "生產廠場",
    "商品分類號列",
    "中文名稱",
    "英文名稱",
    "型式",
    "系列型號",
    "試驗報告編號",
    "檢驗標準",
    "申請書列印",
    "讀取磁碟片",
    "清畫面",
};
static_assert(std::size(kCaptions) == 40);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare");
    window.resize(1024, 768);
    const QFont face(QStringLiteral("AR PL UMing TW"), 14);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* line = new QLabel(QString::fromUtf8("佐立署 商品驗證登錄申請書"), &window);
        line->setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
        window.setCentralWidget(line);
    } else if (argc > 1 && std::strcmp(argv[1], "--page") == 0) {
        window.resize(1280, 800);
        auto* page = new QWidget(&window);
        page->setFont(face);
        auto* grid = new QGridLayout(page);
        for (int i = 0; i < 40; ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), page), i / 2, (i % 2) * 2);
            grid->addWidget(new QLineEdit(page), i / 2, (i % 2) * 2 + 1);
        }
        window.setCentralWidget(page);
    }
    window.show();
    return app.exec();
}
