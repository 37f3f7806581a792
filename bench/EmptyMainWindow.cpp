// The peer of the studio's start: the least a Qt Widgets program does to show a main window. It has the
// studio's first size, so that both paint the same area.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
