// The references of window_start_bench: the least a Qt Widgets program does to show a window,
// and with --text the same showing one line of Chinese in the face the program's window takes
// here (a window with text pays for the font set-up, face loading and shaping at start).

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare");
    window.resize(1024, 768);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* line = new QLabel(QString::fromUtf8("佐立署 商品驗證登錄申請書"), &window);
        line->setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
        window.setCentralWidget(line);
    }
    window.show();
    return app.exec();
}
