#include "SingleInstance.h"
#include "app/FrameList.h"
#include "base/ProgramFolder.h"
#include "shell/FrameRegistry.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A second start brings the running program to the front and ends.
    lb::SingleInstance instance(lb::ProgramFolder::path());
    if (instance.anotherIsRunning()) {
        return 0;
    }
    QObject::connect(&instance, &lb::SingleInstance::activationRequested, &app, [] { lb::bringProgramToFront(); });
    lb::registerAllFrames(lb::FrameRegistry::instance());
    return lb::runProgram(app);
}
