#include "app/FrameList.h"
#include "shell/FrameRegistry.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lb::registerAllFrames(lb::FrameRegistry::instance());
    return lb::runProgram(app);
}
