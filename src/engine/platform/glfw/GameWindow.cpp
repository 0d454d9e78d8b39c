/*
 * Keeps the single game window in file-scope state: null until opened and after closed.
 */
#include "platform/glfw/GameWindow.hpp"

namespace {
GLFWwindow* gameWindow = nullptr;
}

GLFWwindow* GameWindow::handle() { return gameWindow; }
void GameWindow::opened(GLFWwindow* window) { gameWindow = window; }
void GameWindow::closed() { gameWindow = nullptr; }
