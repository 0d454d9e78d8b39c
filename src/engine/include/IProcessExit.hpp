#pragma once
// Ends the process: the menus' close option leaves through here. Tests install a recorder
// with vexil::ScopedService<IProcessExit> so that choosing "close" can be checked without
// the test program ending; code after the call must therefore leave the scene alone.
class IProcessExit {
public:
    static IProcessExit& instance();

    virtual ~IProcessExit() = default;

    // Ends the process with the exit status (the real one does not return).
    virtual void exit(int status) = 0;

protected:
    IProcessExit() = default;
    IProcessExit(const IProcessExit&) = default;
    IProcessExit& operator=(const IProcessExit&) = default;
};
