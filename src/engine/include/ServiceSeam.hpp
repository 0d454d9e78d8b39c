#pragma once
// The one mechanism behind every process-wide service (renderer, input, sound engine, clock...).
//
// Game code reaches a service through its interface's `instance()`, which asks the seam:
// the installed implementation if a test (or start-up code) installed one, otherwise the
// real backend, made on first use. Code never keeps the reference across frames.
//
//   IRenderer& IRenderer::instance() { return vexil::ServiceSeam<IRenderer>::get(); }
//   // in the backend's .cpp: the default implementation
//   template <> IRenderer& vexil::ServiceSeam<IRenderer>::fallback() { return OpenGLRenderer::instance(); }
//   // in a test:
//   vexil::ScopedService<IRenderer> seam{recordingRenderer};

namespace vexil {

template <class Interface>
class ServiceSeam {
public:
    static Interface& get() { return slot() != nullptr ? *slot() : fallback(); }

    // Installs `service` (not owned; nullptr restores the default) and returns what was installed before.
    static Interface* install(Interface* service) {
        Interface* previous = slot();
        slot() = service;
        return previous;
    }

    static bool hasInstalled() { return slot() != nullptr; }

private:
    static Interface*& slot() {
        static Interface* installed = nullptr;
        return installed;
    }
    static Interface& fallback(); // specialised by the backend that provides the real service
};

// Installs a service for the lifetime of a scope (a test fixture, a benchmark) and puts back
// whatever was installed before.
template <class Interface>
class ScopedService {
public:
    explicit ScopedService(Interface& service) : previous_{ServiceSeam<Interface>::install(&service)} {}
    ~ScopedService() { ServiceSeam<Interface>::install(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Interface* previous_;
};

} // namespace vexil
