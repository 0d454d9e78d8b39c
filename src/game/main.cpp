#include "Game.hpp"
#include "content/ContentFolder.hpp"
#include "system/StopRequest.hpp"

int main() {
    vexil::StopRequest::installSignalHandlers(); // SIGTERM and SIGINT end the loop, which closes everything in order
    ContentFolder::enter(ContentFolder::executableFolder(), ContentFolder::gameFiles());
    Game game;
    game.run();
    return 0;
}
