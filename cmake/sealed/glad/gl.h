// Put before the system headers on the game's include path: the game draws and reads input
// only through the engine (IRenderer, IInputManager), whose OpenGL/GLFW backend is private to it.
#error "game code does not include glad/gl.h: use the engine's IRenderer and IInputManager"
