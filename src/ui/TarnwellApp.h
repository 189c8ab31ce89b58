#pragma once

#include "app/App.h"

namespace tarnwell {

// The product's application classes: the window mode and the creation of the one object.
class TPairlink : public TDBConvertApp {
public:
    bool RunGUI() override;
    bool IsDBTransfer() const override { return true; }

protected:
    using TDBConvertApp::TDBConvertApp;
};

class TTarnwell : public TPairlink {
public:
    // Creates the application object on the first call and returns it afterwards.
    static TTarnwell& Instance(int& argc, char** argv);
    // Frees the application object at the end of the process.
    static void Free();

private:
    using TPairlink::TPairlink;
};

// The whole process: start-up, the run in the chosen mode, and the end. Returns the exit
// status: 0 when the run succeeded or a lone --help, -h, -? or --version was answered, 1 when
// start-up, the logon or the job failed.
int RunTarnwell(int argc, char** argv);

} // namespace tarnwell
