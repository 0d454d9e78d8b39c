#include "ContentFolder.hpp"
#include "Game.hpp"

int main() {
    ContentFolder::enter(ContentFolder::executableFolder());
    Game game;
    game.run();
    return 0;
}
