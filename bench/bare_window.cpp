// The reference of window_start_bench: the least a Qt Widgets program does to show a window.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
