#pragma once

#include <functional>
#include <memory>

class App;

// The program's entry sequence, from the start of the process through the event loop to the
// finalisation. main() creates one and runs it.
class Startup final {
public:
    enum class Step {
        Initialize,
        Main,
        EarlyStartup,
        InitPluginEntrypoints,
        InitFileTypes,
        NewAppInstance,
        ApplicationAddMenuHandlers,
        LateStartup,
        MakeDefaultView,
        EventLoop,
        Finalize,
    };

    Startup();
    ~Startup();

    // Tests watch the steps and replace the event loop.
    std::function<void(Step)> onStep;
    std::function<int()> eventLoop;

    int run(int& argc, char** argv);

private:
    void step(Step entered);
    int runMain();
    void earlyStartup();
    void newAppInstance();
    void applicationAddMenuHandlers();
    void lateStartup();
    void finalize();

    std::unique_ptr<App> m_app;
};
