// The sound banks are text manifests read by our stand-in audio library (platform/fmod):
// which bank defines which buses and events, each event's length and whether it loops,
// and the parameters it declares. Each event lives in exactly one bank.
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "Content.hpp"

namespace content {

namespace {

struct EventLine {
    std::string path;
    const char* length; // seconds, written as given so the text is stable
    bool loops;
    std::string parameter{}; // "<name> <min> <max>", or empty
};

struct Bank {
    const char* file;
    const char* name;
    const char* bus; // the bus every event of the bank plays on
    std::vector<std::string> buses;
    std::vector<EventLine> events;
};

// The knight skins' sound sets, in skin order.
constexpr std::array<const char*, 8> voiceSets{"Caballero", "Huevo", "Mono", "Carton", "Oro", "Frog", "Zero", "Dadu"};

std::vector<EventLine> effectEvents() {
    std::vector<EventLine> events{
        {"event:/Ambientes/Intro-Juego", "2.0", false},
        {"event:/Ambientes/Intro-Pelea", "2.5", false},
        {"event:/Ambientes/Espacio", "20.0", true},
        {"event:/Ambientes/Publico", "20.0", true},
        {"event:/Ambientes/Espacio_Lluvia", "20.0", true},
        {"event:/Ambientes/Borde", "1.0", false},
        {"event:/Efectos/Baja_vida", "1.0", true},
        {"event:/Efectos/Contador_1", "0.8", false},
        {"event:/Efectos/Contador_2", "0.8", false},
        {"event:/Efectos/Contador_3", "0.8", false},
        {"event:/Efectos/Contador_GO", "0.9", false},
        {"event:/Efectos/Item", "0.5", false},
        {"event:/Efectos/Items/Velocidad", "0.6", false},
        {"event:/Efectos/Items/Curacion", "0.6", false},
        {"event:/Efectos/Items/Lanza", "0.6", false},
        {"event:/Efectos/Items/Escudo", "0.6", false},
        {"event:/Efectos/Items/Muelle", "0.6", false},
        {"event:/Efectos/Items/Scarecrow", "0.6", false},
        {"event:/Efectos/Items/Swap", "0.6", false},
        {"event:/Efectos/Items/Knockback", "0.6", false},
        {"event:/Efectos/Items/Control", "0.6", false},
        {"event:/Efectos/Items/Dash", "0.6", false},
        {"event:/Efectos/Items/Kick", "0.25", false}, // fires on every wall-bounce frame
        {"event:/Efectos/Pasos", "0.3", false},
        {"event:/Efectos/Victoria", "1.5", false},
        {"event:/Efectos/Golpe", "0.4", false},
        {"event:/Efectos/Salto", "0.5", false},
        {"event:/Efectos/Muerte", "1.0", false},
    };
    for (const char* set : voiceSets) {
        const std::string prefix = std::string{"event:/Efectos/"} + set + "/";
        events.push_back({prefix + "Salto", "0.6", false});
        events.push_back({prefix + "Pasos", "0.3", false}); // fits the 0.45 s gallop interval
        events.push_back({prefix + "Golpe", "0.4", false});
    }
    return events;
}

std::vector<EventLine> voiceEvents() {
    std::vector<EventLine> events{
        {"event:/Voces/Comentarista/PlayerCount", "1.2", false, "PlayerCount 0 16"},
        {"event:/Voces/Personaje/Kill", "1.0", false},
        {"event:/Voces/Personaje/Torvane", "1.0", false},
        {"event:/Voces/Personaje/Grito", "1.0", false},
    };
    for (const char* set : voiceSets) {
        const std::string prefix = std::string{"event:/Voces/Personaje/"} + set + "/";
        events.push_back({prefix + "Grito", "1.0", false});
        events.push_back({prefix + "Muerte", "1.2", false});
        events.push_back({prefix + "Torvane", "1.0", false});
        events.push_back({prefix + "Kill", "1.0", false});
        events.push_back({prefix + "Victoria", "1.5", false});
    }
    return events;
}

std::vector<Bank> banks() {
    return {
        {"Master.strings.bank", "Master.strings", "", {}, {}},
        {"Master.bank", "Master", "", {"bus:/", "bus:/Music", "bus:/SFX", "bus:/Voice", "bus:/Menu"}, {}},
        {"Music.bank", "Music", "bus:/Music", {},
         {{"event:/Musica/Menu", "60.0", true}, // music loops: it restarts only on the next request
          {"event:/Musica/Batalla", "90.0", true},
          {"event:/Musica/Tienda", "60.0", true}}},
        {"Menu.bank", "Menu", "bus:/Menu", {},
         {{"event:/Menus/Navegacion/Navigation", "0.15", false},
          {"event:/Menus/Navegacion/Submit", "0.3", false},
          {"event:/Menus/Navegacion/Error", "0.3", false},
          {"event:/Menus/Tienda/Compra", "1.0", false},
          {"event:/Menus/Tienda/Tiempo", "1.5", false}}},
        {"SFX.bank", "SFX", "bus:/SFX", {}, effectEvents()},
        {"Voice.bank", "Voice", "bus:/Voice", {}, voiceEvents()},
    };
}

void writeBank(const std::filesystem::path& file, const Bank& bank) {
    std::ofstream out{file, std::ios::binary | std::ios::trunc};
    if (!out) throw std::runtime_error{"cannot write " + file.string()};
    out << "# stand-in sound bank manifest, format 2\n";
    out << "bank " << bank.name << '\n';
    for (const std::string& bus : bank.buses) out << "bus " << bus << '\n';
    for (const EventLine& event : bank.events) {
        out << "event " << event.path << ' ' << event.length << ' ' << (event.loops ? "loop" : "once") << ' '
            << bank.bus;
        if (!event.parameter.empty()) out << " param " << event.parameter;
        out << '\n';
    }
    out << "end\n"; // a bank cut short lacks it, and is refused rather than loaded in part
    if (!out) throw std::runtime_error{"cannot write " + file.string()};
}

} // namespace

void writeSoundBanks(const std::filesystem::path& runDir) {
    const std::filesystem::path folder = runDir / "assets" / "fmod" / "Desktop";
    std::filesystem::create_directories(folder);
    for (const Bank& bank : banks()) writeBank(folder / bank.file, bank);
}

} // namespace content
