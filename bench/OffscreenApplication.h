// The Qt application of a benchmark: offscreen, made on first use and never destroyed (Qt's own statics, and
// the pictures and windows that controls leave, may be gone by the time a static application would be).
#pragma once

#include <QApplication>

namespace bench {

inline QApplication& offscreenApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace bench
