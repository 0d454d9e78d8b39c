#pragma once
struct GLFWwindow;

// The one game window, as the GLFW backend's renderer and input both reach it: the renderer
// opens and closes it, the input registers its callbacks on it and reads the pointer from it.
// Neither asks GLFW for "the current context", which a test or tool may have set otherwise.
class GameWindow {
public:
    static GLFWwindow* handle(); // null while no window is open
    static void opened(GLFWwindow* window);
    static void closed();
};
