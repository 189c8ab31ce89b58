#include "db/SSHConnection.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "db/SSHHandles.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <QFile>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarnwell {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Bytes moved per read in each direction of a forwarded connection.
constexpr std::size_t ChunkSize = 64 * 1024;
// Rounds of moving data between two waits; more work left waits with no timeout.
constexpr int PumpRounds = 16;
constexpr int AcceptsPerRound = 16;
// The longest wait with nothing to do; bounds how late a channel open times out.
constexpr int IdleWaitMs = 1000;
// Consecutive failed waits on a session that still claims to be connected before giving up.
constexpr int MaxWaitErrors = 10;

// A socket listening on 127.0.0.1:port, or an invalid one when the port cannot be bound. Only
// the loopback address: on any other address every host of the network could use the tunnel.
FileDescriptor ListenOnLoopback(int port) {
    if (port <= 0 || port > 65535) {
        return {};
    }
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        return {};
    }
    // Connections of an earlier tunnel waiting out TIME_WAIT must not make the port look busy;
    // a socket that listens on it still does.
    const int one = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), SOMAXCONN) != 0) {
        return {};
    }
    return fd;
}

void SetOption(ssh_session session, ssh_options_e option, const void* value) {
    if (ssh_options_set(session, option, value) < 0) {
        throw Exception(SSHErrorText(session, QStringLiteral("Invalid SSH setting.")));
    }
}

SshSessionPtr NewSession(const TSSHConnection& settings) {
    SshSessionPtr session(ssh_new());
    if (!session) {
        throw Exception(QStringLiteral("Can not create an SSH session."));
    }
    SetOption(session.get(), SSH_OPTIONS_HOST, settings.Host().toUtf8().constData());
    if (settings.Port() > 0) {
        const int port = settings.Port();
        SetOption(session.get(), SSH_OPTIONS_PORT, &port);
    }
    if (!settings.UserName().isEmpty()) {
        SetOption(session.get(), SSH_OPTIONS_USER, settings.UserName().toUtf8().constData());
    }
    const long timeout = TSSHConnection::TimeoutSeconds;
    SetOption(session.get(), SSH_OPTIONS_TIMEOUT, &timeout);
    // The tunnel is what the logon settings say; the user's OpenSSH configuration files could
    // redirect it elsewhere.
    const bool processConfig = false;
    SetOption(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    SshKnownHosts::UseFor(session.get());
    return session;
}

void Authenticate(ssh_session session, const TSSHConnection& settings) {
    const QByteArray password = settings.Password().toUtf8();
    const char* passphrase = password.isEmpty() ? nullptr : password.constData();
    int result = SSH_AUTH_ERROR;
    if (settings.AuthenticationKind() == SshAuthenticationKind::Password) {
        result = ssh_userauth_password(session, nullptr, password.constData());
    } else if (settings.PrivateKeyFile().isEmpty()) {
        result = ssh_userauth_publickey_auto(session, nullptr, passphrase);
    } else {
        ssh_key loaded = nullptr;
        if (ssh_pki_import_privkey_file(QFile::encodeName(settings.PrivateKeyFile()).constData(),
                                        passphrase, nullptr, nullptr, &loaded) != SSH_OK) {
            throw Exception(QStringLiteral("Can not load the private key file %1.")
                                .arg(settings.PrivateKeyFile()));
        }
        const SshKeyPtr key(loaded);
        result = ssh_userauth_publickey(session, nullptr, key.get());
    }
    if (result != SSH_AUTH_SUCCESS) {
        throw Exception(SSHErrorText(session, QStringLiteral("SSH authentication failed.")));
    }
}

// Readiness of our own descriptors is acted on after the wait returns, not in the callback.
int IgnoreEvent(socket_t, int, void*) {
    return 0;
}

} // namespace

// The forwarding of one connected session: a thread that accepts connections on the listener
// and moves bytes between each of them and its channel. After Start the session belongs to that
// thread; libssh sessions must not be used from two threads at once.
class TSSHConnection::TunnelState {
public:
    TunnelState(SshSessionPtr session, FileDescriptor listener, QByteArray destinationHost,
                int destinationPort)
        : session_(std::move(session)), listener_(std::move(listener)),
          destinationHost_(std::move(destinationHost)), destinationPort_(destinationPort) {}

    ~TunnelState() {
        stop_ = true;
        if (wake_.Valid()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        Close();
    }

    TunnelState(const TunnelState&) = delete;
    TunnelState& operator=(const TunnelState&) = delete;

    void Start() {
        wake_ = FileDescriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        event_ = ssh_event_new();
        if (!wake_.Valid() || !event_) {
            throw Exception(QStringLiteral("Can not start the SSH tunnel: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        ssh_set_blocking(session_.get(), 0);
        if (ssh_event_add_session(event_, session_.get()) != SSH_OK ||
            ssh_event_add_fd(event_, wake_.Get(), POLLIN, IgnoreEvent, nullptr) != SSH_OK ||
            ssh_event_add_fd(event_, listener_.Get(), POLLIN, IgnoreEvent, nullptr) != SSH_OK) {
            throw Exception(QStringLiteral("Can not start the SSH tunnel."));
        }
        alive_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    bool Alive() const { return alive_; }

private:
    // Bytes read from one side and not yet written to the other.
    struct Chunk {
        std::vector<char> data = std::vector<char>(ChunkSize);
        std::size_t begin = 0;
        std::size_t end = 0;

        bool Empty() const { return begin == end; }
        const char* Pending() const { return data.data() + begin; }
        std::size_t PendingSize() const { return end - begin; }
        void Filled(std::size_t size) {
            begin = 0;
            end = size;
        }
    };

    struct Forward {
        FileDescriptor socket;
        SshChannelPtr channel;
        int originPort = 0;
        SteadyClock::time_point openDeadline;
        bool open = false;
        bool failed = false;
        Chunk up;               // socket to channel
        Chunk down;             // channel to socket
        bool socketEof = false; // the local client will send no more
        bool channelEofSent = false;
        bool channelEof = false; // the server side will send no more
        bool socketShutdown = false;
        short registered = 0; // the poll events the socket is waited on for

        bool Finished() const {
            return failed || (channelEofSent && socketShutdown) ||
                   (socketShutdown && ssh_channel_is_closed(channel.get()));
        }
        // What to wait for on the socket: room to read when the last chunk went out, the chance
        // to write when one is waiting.
        short WantedEvents() const {
            if (!open || failed) {
                return 0;
            }
            short events = 0;
            if (up.Empty() && !socketEof) {
                events |= POLLIN;
            }
            if (!down.Empty()) {
                events |= POLLOUT;
            }
            return events;
        }
    };

    void Run() {
        // Signals are for the other threads; an interrupted wait would look like a failure.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);

        int timeoutMs = IdleWaitMs;
        int waitErrors = 0;
        while (!stop_) {
            const int waited = ssh_event_dopoll(event_, timeoutMs);
            if (stop_ || !ssh_is_connected(session_.get())) {
                break;
            }
            waitErrors = waited == SSH_ERROR ? waitErrors + 1 : 0;
            if (waitErrors >= MaxWaitErrors) {
                break;
            }
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &count, sizeof count);

            // Moving data can make libssh read packets for other channels, so repeat while
            // anything moves; what is still moving after the last round is taken up at once.
            bool moved = true;
            for (int round = 0; moved && round < PumpRounds; ++round) {
                moved = Accept();
                for (const auto& forward : forwards_) {
                    moved = Step(*forward) || moved;
                }
                RemoveFinished();
            }
            for (const auto& forward : forwards_) {
                Watch(*forward);
            }
            timeoutMs = moved ? 0 : IdleWaitMs;
        }
        Close();
    }

    bool Accept() {
        bool accepted = false;
        for (int i = 0; i < AcceptsPerRound; ++i) {
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            FileDescriptor socket(::accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer),
                                            &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!socket.Valid()) {
                break;
            }
            accepted = true;
            // Database protocols trade many small messages; do not hold them back.
            const int one = 1;
            ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto forward = std::make_unique<Forward>();
            forward->channel.reset(ssh_channel_new(session_.get()));
            if (!forward->channel) {
                continue; // the client sees its connection closed
            }
            forward->socket = std::move(socket);
            forward->originPort = ntohs(peer.sin_port);
            forward->openDeadline = SteadyClock::now() + std::chrono::seconds(TimeoutSeconds);
            forwards_.push_back(std::move(forward));
        }
        return accepted;
    }

    // Moves what can be moved without waiting; true when anything happened.
    bool Step(Forward& f) {
        if (f.failed) {
            return false;
        }
        if (!f.open) {
            const int opened =
                ssh_channel_open_forward(f.channel.get(), destinationHost_.constData(),
                                         destinationPort_, "127.0.0.1", f.originPort);
            if (opened == SSH_AGAIN) {
                f.failed = SteadyClock::now() >= f.openDeadline;
                return f.failed;
            }
            if (opened != SSH_OK) {
                f.failed = true;
                return true;
            }
            f.open = true;
        }
        bool moved = false;
        ssh_channel channel = f.channel.get();
        const int fd = f.socket.Get();

        if (f.up.Empty() && !f.socketEof) {
            const ssize_t n = ::recv(fd, f.up.data.data(), f.up.data.size(), 0);
            if (n > 0) {
                f.up.Filled(static_cast<std::size_t>(n));
                moved = true;
            } else if (n == 0) {
                f.socketEof = true;
                moved = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                f.failed = true;
                return true;
            }
        }
        while (!f.up.Empty()) {
            // Never more than the peer's window: a write beyond it would wait.
            const std::uint32_t window = ssh_channel_window_size(channel);
            const auto size =
                static_cast<std::uint32_t>(std::min<std::size_t>(f.up.PendingSize(), window));
            if (size == 0) {
                break;
            }
            const int n = ssh_channel_write(channel, f.up.Pending(), size);
            if (n == SSH_ERROR) {
                f.failed = true;
                return true;
            }
            if (n <= 0) {
                break;
            }
            f.up.begin += static_cast<std::size_t>(n);
            moved = true;
        }
        if (f.socketEof && f.up.Empty() && !f.channelEofSent) {
            ssh_channel_send_eof(channel);
            f.channelEofSent = true;
            moved = true;
        }

        if (f.down.Empty() && !f.channelEof) {
            const int n = ssh_channel_read_nonblocking(
                channel, f.down.data.data(), static_cast<std::uint32_t>(f.down.data.size()), 0);
            if (n > 0) {
                f.down.Filled(static_cast<std::size_t>(n));
                moved = true;
            } else if (n == SSH_ERROR) {
                f.failed = true;
                return true;
            } else if (ssh_channel_is_eof(channel) || ssh_channel_is_closed(channel)) {
                f.channelEof = true;
                moved = true;
            }
        }
        while (!f.down.Empty()) {
            const ssize_t n = ::send(fd, f.down.Pending(), f.down.PendingSize(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    break;
                }
                f.failed = true;
                return true;
            }
            f.down.begin += static_cast<std::size_t>(n);
            moved = true;
        }
        if (f.channelEof && f.down.Empty() && !f.socketShutdown) {
            ::shutdown(fd, SHUT_WR);
            f.socketShutdown = true;
            moved = true;
        }
        return moved;
    }

    void Watch(Forward& f) {
        const short wanted = f.WantedEvents();
        if (wanted == f.registered) {
            return;
        }
        if (f.registered != 0) {
            ssh_event_remove_fd(event_, f.socket.Get());
        }
        f.registered = 0;
        if (wanted != 0 &&
            ssh_event_add_fd(event_, f.socket.Get(), wanted, IgnoreEvent, nullptr) == SSH_OK) {
            f.registered = wanted;
        }
    }

    void Forget(Forward& f) {
        // Unregistered before the descriptor closes: its number may come back with the next
        // accepted connection.
        if (f.registered != 0) {
            ssh_event_remove_fd(event_, f.socket.Get());
            f.registered = 0;
        }
    }

    void RemoveFinished() {
        std::erase_if(forwards_, [this](const std::unique_ptr<Forward>& forward) {
            if (!forward->Finished()) {
                return false;
            }
            Forget(*forward);
            return true;
        });
    }

    // Channels first, then the session, as the server expects.
    void Close() {
        alive_ = false;
        for (const auto& forward : forwards_) {
            Forget(*forward);
        }
        forwards_.clear();
        if (event_) {
            if (listener_.Valid()) {
                ssh_event_remove_fd(event_, listener_.Get());
            }
            if (wake_.Valid()) {
                ssh_event_remove_fd(event_, wake_.Get());
            }
            if (session_) {
                ssh_event_remove_session(event_, session_.get());
            }
            ssh_event_free(event_);
            event_ = nullptr;
        }
        listener_.Reset();
        if (session_) {
            ssh_disconnect(session_.get());
            session_.reset();
        }
    }

    SshSessionPtr session_;
    FileDescriptor listener_;
    FileDescriptor wake_;
    ssh_event event_ = nullptr; // freed by Close, which first takes the session out of it
    QByteArray destinationHost_;
    int destinationPort_;
    std::vector<std::unique_ptr<Forward>> forwards_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> alive_{false};
    std::thread thread_;
};

TSSHConnection::TSSHConnection() = default;

TSSHConnection::~TSSHConnection() {
    Disconnect();
}

void TSSHConnection::Connect() {
    Disconnect();
    SshSessionPtr session = NewSession(*this);
    if (ssh_connect(session.get()) != SSH_OK) {
        throw Exception(
            SSHErrorText(session.get(), QStringLiteral("Can not connect to the SSH server.")));
    }
    SshKnownHosts::Verify(session.get(), host_, confirm_);
    Authenticate(session.get(), *this);

    FileDescriptor listener;
    int port = localPort_;
    for (int i = 0; i < LocalPortTries && !listener.Valid(); ++i) {
        port = localPort_ + i;
        listener = ListenOnLoopback(port);
    }
    if (!listener.Valid()) {
        throw Exception(QStringLiteral("Can not use SSH tunneling: bing listen port error."));
    }
    localPort_ = port;

    const QString destination = destinationHost_.isEmpty() ? host_ : destinationHost_;
    auto tunnel = std::make_unique<TunnelState>(std::move(session), std::move(listener),
                                                destination.toUtf8(), destinationPort_);
    tunnel->Start();
    tunnel_ = std::move(tunnel);
}

void TSSHConnection::Disconnect() {
    tunnel_.reset();
}

bool TSSHConnection::Connected() const {
    return tunnel_ && tunnel_->Alive();
}

} // namespace tarnwell
