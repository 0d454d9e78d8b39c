#pragma once
// The client end of online play: joins a room on the game server, sends the local player's input
// once per frame, and applies every server snapshot to the match's store the frame it arrives
// (the own knight corrected and its unacknowledged inputs replayed; the other players' knights
// given new interpolation targets; barrels and thrown lances matched by count). A joiner takes
// the room's arena from the join answer, and again from any later answer the server sends (the
// creator fixed it after the join): GameScene::selectedLevelIndex follows, and the match in its
// lobby moves to it. The inputs name that arena, which tells the server the game is on it.
//
// Delivery. Inputs and snapshots travel unreliable on the input channel: the newest wins, a late
// one is dropped, and a lost one costs nothing but itself, so a bad link never holds the stream
// back. The room number and the join's answer travel reliable on the join channel. An input that
// matters on its frame alone (E, SPACE or the lance button going down or up, the start request)
// is sent again, under its own id and ahead of the frame's input, every frame until a snapshot's
// lastInputId covers it; the server takes each id once and in order, so it is applied once.
//
// The server is not trusted. Its packets go through the wire reader, which refuses malformed
// bytes; a refused packet is dropped and counted. Beyond what the reader checks, everything taken
// from a snapshot is bounded here: at most five players (one record per id, the first), at most
// MAX_BARRELS barrels and MAX_LANCES lances, positions within WORLD_LIMIT, headings, speeds and
// timers within ranges the game can use, names within 15 bytes. Entity ids are the server's and
// mean nothing in this store: targets, lance owners and swap targets are never taken over.
//
// Waiting is bounded: the join waits at most connectTimeoutMs for the connection (a second try
// beside the first after secondTryAfterMs, the first to come up kept) and at most
// connectTimeoutMs + answerTimeoutMs in all, whatever the server sends meanwhile, servicing the
// connection in slices of JOIN_SLICE_MS so that its datagrams are sent again on time; the
// disconnect waits at most disconnectTimeoutMs; update() never waits and handles at most
// maxEventsPerUpdate events a frame. A server that drops the connection, stops answering for
// serverSilenceMs or sends no usable snapshot for snapshotSilenceMs is taken as lost: the client
// lets go of the connection at once, connected() turns false and connectionLost() true, so the
// match returns to the menus; lostBecause() says LobbyClosed when the server gave that reason
// with its disconnect, ServerLost otherwise.
//
// Keeping alive. The server drops a player it hears nothing from for minutes, and a game sends
// inputs only from its match. Off the match (the creator choosing the arena, the victory screen)
// keepAlive() sends the room number again every keepAliveIntervalMs: the server takes one join per
// connection and passes over a repeat, so it is a sign of life that changes nothing in the room
// (an input would fix the arena before the creator has chosen it).
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/INetClient.hpp"
#include "net/INetTransport.hpp"
#include "net/NetMessage.hpp"
#include "net/WireError.hpp"

class NetSYS final : public INetClient {
public:
    using TransportFactory = std::function<std::unique_ptr<INetTransport>()>;

    static constexpr std::uint8_t INPUT_CHANNEL = 0;
    static constexpr std::uint8_t JOIN_CHANNEL = 1;
    static constexpr std::size_t CHANNELS = 2;
    static constexpr std::size_t MAX_BARRELS = 64;      // barrel records taken from one snapshot
    static constexpr std::size_t MAX_LANCES = 64;       // lance records taken from one snapshot
    static constexpr float WORLD_LIMIT = 1000.0f;       // |x|, |y|, |z| of anything placed from a snapshot
    static constexpr float MAX_REPLAY_DT = 0.1f;        // longest frame one replayed input may stand for
    static constexpr std::size_t NAME_BYTES = 15;       // longest name taken or sent
    static constexpr std::size_t ITEM_NAME_BYTES = 32;  // longest item name taken from a knight image
    static constexpr std::uint32_t JOIN_SLICE_MS = 5;   // longest single wait of the blocking join
    // Inputs sent again in one frame at most: with the frame's own input they fit in one datagram,
    // so that no later input can arrive without the earlier ones that must not be lost.
    static constexpr std::size_t MOST_RESENDS_PER_FRAME = 6;

    // The player's name as it travels: as many whole characters as NAME_BYTES hold (a name of
    // twelve accented letters is 24 bytes; the server would drop half a letter cut at byte 15);
    // none for DEFAULT_PLAYER_NAME, so that the server names the player "Jugador N".
    static std::string sentName(std::string_view name);

    struct Options {
        std::uint32_t connectTimeoutMs{4000};    // for the connection to come up (four or more tries at 20 % loss)
        std::uint32_t answerTimeoutMs{3000};     // then for the answer, with what the connection left over
        // A connection not up after this long gets a second try beside it, on a socket of its own:
        // the transport doubles its wait after each lost try, so on a lossy link a first try that
        // lost its first datagrams may not try again before the deadline. 0: one try only.
        std::uint32_t secondTryAfterMs{1500};
        std::uint32_t disconnectTimeoutMs{3000}; // for the server to confirm a disconnect
        // The server is lost when it has not answered at all for serverSilenceMs (not even the
        // transport's acknowledgements), or when it answers but has sent no usable snapshot for
        // snapshotSilenceMs. Snapshots are unreliable and come several times a second, so even a
        // fifth of them lost leaves no gap of more than a second or two.
        std::uint32_t serverSilenceMs{5000};
        std::uint32_t snapshotSilenceMs{10000};
        // Between two signs of life keepAlive() sends: well inside any silence a server allows.
        std::uint32_t keepAliveIntervalMs{1000};
        // Inputs kept for the replay: three seconds at 60 frames a second, so that a second of
        // snapshots lost on top of a slow round trip still replays every input the server has not
        // applied (a knight whose oldest inputs were forgotten would snap back). Past it the
        // oldest are forgotten, so a server whose acknowledgements never advance cannot make
        // every snapshot's replay longer.
        std::size_t maxPendingInputs{180};
        std::size_t maxEventsPerUpdate{256};
        TransportFactory transport{};            // empty: ENet
        // The clock of the join's deadlines, the silence rules and the signs of life; the steady
        // clock when empty. Tests move time on by hand with it. Waits on the transport (inside
        // init() and disconnect()) stay real ones, so a client on a clock moved by hand joins
        // through startJoin()/continueJoin(): init() would wait for that clock to reach its deadline.
        std::function<std::chrono::steady_clock::time_point()> clock{};
    };

    // The game's client, built on first use with the default options.
    static NetSYS& instance();

    NetSYS();
    explicit NetSYS(Options options);
    ~NetSYS() override;
    NetSYS(const NetSYS&) = delete;
    NetSYS& operator=(const NetSYS&) = delete;

    int init(std::string_view host, std::uint16_t port) override;
    void startJoin(std::string_view host, std::uint16_t port) override;
    int continueJoin() override { return advanceJoin(0); }
    JoinFailure joinFailure() const override { return joinFailure_; }
    bool connected() const override { return transport_ != nullptr && joined_; }
    bool connectionLost() const override { return lost_; }
    JoinFailure lostBecause() const override { return lostBecause_; }
    // Why the last connection was lost, for logs and tests: "" while it was not.
    const char* lossReason() const { return lossReason_; }
    std::uint8_t hostFlag() const override { return hostFlag_; }
    std::uint8_t matchStarted() const override { return matchStarted_; }
    void requestStart() override { startRequested_ = 1; }
    std::uint32_t playerId() const override { return playerId_; }
    void update(vexil::EntityManager& store, float dt) override;
    void keepAlive() override;
    void updateSend(vexil::EntityManager& store) override;
    void disconnect() override;

    // Applies one message from the server: a snapshot changes the store, anything else nothing.
    void processPacket(const NetMessage& message, vexil::EntityManager& store, float dt);
    // Applies one record of another player: creates its knight, or gives it its next target.
    void syncRemotePlayer(const PlayerData& record, vexil::EntityManager& store);

    // Inputs sent and not yet acknowledged, oldest first.
    const std::deque<DataClientToServer>& pendingInputs() const { return pending_; }
    // Of those, the ones sent again every frame until acknowledged (whole, as first sent).
    const std::deque<DataClientToServer>& unacknowledgedActions() const { return actions_; }
    // Player id of each other player to its knight's entity id.
    const std::map<std::uint32_t, std::uint64_t>& remoteEntities() const { return remote_; }
    // Packets from the server that were refused and dropped, and why the last one was.
    std::size_t refusedPackets() const { return refused_; }
    const WireError& lastRefusal() const { return lastRefusal_; }
    // Inputs that could not be sent (the transport refused them).
    std::size_t unsentInputs() const { return unsent_; }
    // Snapshots applied since the program started.
    std::size_t appliedSnapshots() const { return applied_; }

    // The id the next input message gets: 1 at program start, one more per message, never reset.
    static std::uint64_t nextInputId() { return nextInputId_; }

private:
    using Clock = std::chrono::steady_clock;
    enum class JoinStage : std::uint8_t { Idle, Connecting, Answering };

    Clock::time_point now() const;
    // Moves the join on: handles what has arrived, waiting up to `waitMs` for more.
    int advanceJoin(std::uint32_t waitMs);
    // JOIN_PENDING, or the join's result once `event` ends it.
    int joinEvent(const NetEvent& event);
    int failJoin(JoinFailure why);
    // Starts the second try when it is due and takes whichever try connects first.
    int serviceSecondTry();
    void letGoOfSecondTry();
    // Whether an input's one-frame keys or start request differ from the input before it.
    bool carriesAction(const DataClientToServer& input);
    // The server answers the join again when the room changes under a player: a joiner learns the
    // arena the creator fixed after it joined, a player who inherits the room learns it starts it.
    void takeRoomAnswer(const ConnectionResponse& answer);
    static void takeRoomArena(std::uint8_t levelIndex);
    // Lets go of the connection without waiting: the server is told when it still listens.
    void leaveAtOnce();
    void loseServer(const char* reason, JoinFailure why);
    void receive(const std::vector<std::uint8_t>& bytes, vexil::EntityManager& store, float dt);
    void loseServerWhenSilent();
    // Handles the pending events without waiting (at most maxEventsPerUpdate), handing each
    // packet from the server to `take`; a disconnect or a silent server loses it.
    void serviceServer(const std::function<void(const std::vector<std::uint8_t>&)>& take);
    bool waitFor(NetEvent& event, Clock::time_point deadline);
    // Queues the unacknowledged taps again, oldest first, a datagram's worth at most; returns
    // whether that was all of them.
    bool resendActions();
    void correctOwnKnight(const PlayerData& record, std::uint64_t lastInputId, vexil::EntityManager& store, float dt);
    void createRemoteKnight(const PlayerData& record, vexil::EntityManager& store);
    void matchBarrels(const std::vector<PowerupData>& records, vexil::EntityManager& store);
    void matchLances(const std::vector<ProjectileData>& records, vexil::EntityManager& store);

    static inline std::uint64_t nextInputId_{1};

    Options options_;
    std::unique_ptr<INetTransport> transport_{};
    NetPeerId peer_{NO_PEER};
    bool joined_{false};
    bool lost_{false};
    const char* lossReason_{""};
    JoinFailure lostBecause_{JoinFailure::None};
    std::uint64_t room_{0};              // the room number of the last join
    Clock::time_point lastKeepAlive_{};  // when keepAlive() last sent the room number
    std::uint8_t hostFlag_{0};
    std::uint8_t matchStarted_{0};
    std::uint8_t startRequested_{0};
    std::uint32_t playerId_{NO_PLAYER};
    std::deque<DataClientToServer> pending_{};
    std::deque<DataClientToServer> actions_{};
    std::uint8_t lastActionKeys_{0};      // the one-frame keys held in the last input sent
    std::uint8_t lastStartRequested_{0};  // and its start request
    JoinStage joinStage_{JoinStage::Idle};
    std::string joinHost_{};
    std::uint16_t joinPort_{0};
    std::unique_ptr<INetTransport> secondTry_{}; // while connecting: the second try, once started
    NetPeerId secondTryPeer_{NO_PEER};
    bool secondTryStarted_{false};
    Clock::time_point joinStarted_{};
    Clock::time_point joinDeadline_{};
    int joinResult_{0};
    JoinFailure joinFailure_{JoinFailure::None};
    std::map<std::uint32_t, std::uint64_t> remote_{};
    Clock::time_point lastSnapshot_{};

    // Kept between frames so that receiving and sending reuse their storage.
    NetEvent event_{};
    NetMessage message_{};
    std::vector<std::uint8_t> sendBuffer_{};
    std::size_t refused_{0};
    WireError lastRefusal_{};
    std::size_t unsent_{0};
    std::size_t applied_{0};
};
