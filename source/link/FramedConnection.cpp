#include "FramedConnection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>

#if defined(_WIN32)
#include "WindowsMinimal.h"

#include <winsock2.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace korvane::reseau
{
namespace
{
constexpr size_t TAILLE_ENTETE = 8; // magic number + payload length, 32-bit little-endian each
constexpr int PAS_ATTENTE_MS = 100; // how often a waiting reader checks whether it must stop

// The few socket calls, on the framework's descriptor (an int on every platform). Writes never
// wait inside send (the time limit is kept with poll), and a closed peer gives an error, never
// SIGPIPE.
#if defined(_WIN32)
// Windows has neither SIGPIPE nor a per-call "don't wait" flag: the socket itself is made
// non-blocking, and the reader only calls recv once WSAPoll has seen data.
SOCKET natif(int fd) noexcept
{
    return static_cast<SOCKET>(fd);
}

void configurer(int fd) noexcept
{
    u_long nonBloquant = 1;
    ioctlsocket(natif(fd), static_cast<long>(FIONBIO), &nonBloquant);
}

int attendre(int fd, short evenement, int delaiMs) noexcept
{
    WSAPOLLFD attente{natif(fd), evenement, 0};
    return WSAPoll(&attente, 1, delaiMs);
}

long envoyer(int fd, const char* octets, size_t taille) noexcept
{
    return ::send(natif(fd), octets, static_cast<int>(std::min<size_t>(taille, INT_MAX)), 0);
}

long recevoir(int fd, char* octets, size_t taille) noexcept
{
    return ::recv(natif(fd), octets, static_cast<int>(std::min<size_t>(taille, INT_MAX)), 0);
}

bool interrompu() noexcept
{
    return WSAGetLastError() == WSAEINTR;
}

bool pasPret() noexcept
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

void couper(int fd) noexcept
{
    ::shutdown(natif(fd), SD_BOTH);
}
#else
// Linux: MSG_NOSIGNAL; macOS: SO_NOSIGPIPE on the socket.
#if defined(MSG_NOSIGNAL)
constexpr int DRAPEAUX_ENVOI = MSG_NOSIGNAL | MSG_DONTWAIT;
#else
constexpr int DRAPEAUX_ENVOI = MSG_DONTWAIT;
#endif

void configurer(int fd) noexcept
{
    // A blocking descriptor: the reader only calls recv once poll has seen data, and writes pass
    // MSG_DONTWAIT and wait with poll, so neither ever blocks beyond its own time limit.
    const int drapeaux = fcntl(fd, F_GETFL, 0);
    if (drapeaux >= 0) fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK);
#if defined(SO_NOSIGPIPE)
    const int un = 1;
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &un, sizeof(un));
#endif
}

int attendre(int fd, short evenement, int delaiMs) noexcept
{
    pollfd attente{fd, evenement, 0};
    return ::poll(&attente, 1, delaiMs);
}

long envoyer(int fd, const char* octets, size_t taille) noexcept
{
    return ::send(fd, octets, taille, DRAPEAUX_ENVOI);
}

long recevoir(int fd, char* octets, size_t taille) noexcept
{
    return ::recv(fd, octets, taille, 0);
}

bool interrompu() noexcept
{
    return errno == EINTR;
}

bool pasPret() noexcept
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

void couper(int fd) noexcept
{
    ::shutdown(fd, SHUT_RDWR);
}
#endif
} // namespace

class FramedConnection::Lecteur : public juce::Thread
{
  public:
    explicit Lecteur(FramedConnection& c) : juce::Thread("Lien lecture"), connexion(c) {}
    void run() override { connexion.lire(); }

  private:
    FramedConnection& connexion;
};

FramedConnection::FramedConnection(bool surFil, juce::uint32 magic, int maximum)
    : surFilMessages(surFil), magie(magic), tailleMax(std::max(1, maximum)), garde(std::make_shared<Garde>())
{
}

FramedConnection::~FramedConnection()
{
    // Subclasses disconnect first (their callbacks are gone by now); this only tidies up.
    disconnect();
}

bool FramedConnection::connectToSocket(const juce::String& hote, int port, int delaiMs)
{
    disconnect();

    auto nouveau = std::make_unique<juce::StreamingSocket>();
    if (port < 1 || port > 65535 || !nouveau->connect(hote, port, delaiMs)) return false;

    configurer(nouveau->getRawSocketHandle());
    {
        std::lock_guard<std::mutex> l(verrouEcriture);
        socket = std::move(nouveau);
        descripteur.store(socket->getRawSocketHandle());
        ouvert.store(true);
    }
    // A fresh guard per connection: callbacks still queued from an earlier one stay dead.
    garde = std::make_shared<Garde>();
    garde->cible = this;

    livrer([](FramedConnection& c) { c.connectionMade(); });
    lecteur = std::make_unique<Lecteur>(*this);
    lecteur->startThread();
    return true;
}

void FramedConnection::disconnect()
{
    {
        // Waits for a callback in progress on another thread; none runs after this.
        std::lock_guard<std::recursive_mutex> l(garde->verrou);
        garde->cible = nullptr;
    }
    if (lecteur != nullptr) lecteur->signalThreadShouldExit();
    abandonner();
    if (lecteur != nullptr)
    {
        lecteur->stopThread(4 * PAS_ATTENTE_MS + 1000);
        lecteur.reset();
    }
    std::lock_guard<std::mutex> l(verrouEcriture);
    descripteur.store(-1);
    if (socket != nullptr)
    {
        socket->close();
        socket.reset();
    }
}

bool FramedConnection::isConnected() const noexcept
{
    return ouvert.load();
}

bool FramedConnection::sendMessage(const juce::MemoryBlock& charge)
{
    if (charge.getSize() > std::numeric_limits<juce::uint32>::max() - TAILLE_ENTETE) return false;

    const juce::uint32 entete[2] = {
        juce::ByteOrder::swapIfBigEndian(magie),
        juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(charge.getSize()))};
    juce::MemoryBlock trame(TAILLE_ENTETE + charge.getSize());
    trame.copyFrom(entete, 0, TAILLE_ENTETE);
    trame.copyFrom(charge.getData(), TAILLE_ENTETE, charge.getSize());

    std::lock_guard<std::mutex> l(verrouEcriture);
    const int fd = descripteur.load();
    if (!ouvert.load() || fd < 0) return false;

    const auto* octets = static_cast<const char*>(trame.getData());
    const double limite = juce::Time::getMillisecondCounterHiRes() + DELAI_ECRITURE_MS;
    size_t envoye = 0;
    while (envoye < trame.getSize())
    {
        const auto n = envoyer(fd, octets + envoye, trame.getSize() - envoye);
        if (n > 0)
        {
            envoye += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && interrompu()) continue;
        const double reste = limite - juce::Time::getMillisecondCounterHiRes();
        if (n < 0 && pasPret() && reste > 0.0)
        {
            attendre(fd, POLLOUT, static_cast<int>(std::ceil(reste)));
            continue;
        }
        // Peer gone, or not reading for DELAI_ECRITURE_MS: a partly written frame would put the
        // stream out of step, so the connection goes.
        abandonner();
        return false;
    }
    return true;
}

void FramedConnection::abandonner() noexcept
{
    ouvert.store(false);
    // shutdown (not close): the descriptor stays ours until disconnect(), so no other thread can
    // ever write into a recycled descriptor number. It wakes a reader blocked in poll/recv.
    if (const int fd = descripteur.load(); fd >= 0) couper(fd);
}

bool FramedConnection::lireExactement(void* destination, size_t taille)
{
    auto* octets = static_cast<char*>(destination);
    size_t lu = 0;
    while (lu < taille)
    {
        if (lecteur->threadShouldExit()) return false;
        const int fd = descripteur.load();
        if (fd < 0) return false;

        const int pret = attendre(fd, POLLIN, PAS_ATTENTE_MS);
        if (pret < 0 && interrompu()) continue;
        if (pret < 0) return false;
        if (pret == 0) continue;

        const auto n = recevoir(fd, octets + lu, taille - lu);
        if (n < 0 && (interrompu() || pasPret())) continue;
        if (n <= 0) return false; // closed by the peer, or an error
        lu += static_cast<size_t>(n);
    }
    return true;
}

void FramedConnection::lire()
{
    std::array<juce::uint8, TAILLE_ENTETE> entete{};
    while (!lecteur->threadShouldExit())
    {
        if (!lireExactement(entete.data(), entete.size())) break;
        const auto magic = juce::ByteOrder::littleEndianInt(entete.data());
        const auto taille = juce::ByteOrder::littleEndianInt(entete.data() + 4);
        // A wrong magic number means the stream is not ours or out of step; an oversized length
        // would make us allocate what a peer asks. Either way the connection is dropped before
        // anything is allocated.
        if (magic != magie || taille > static_cast<juce::uint32>(tailleMax)) break;
        if (taille == 0) continue;

        juce::MemoryBlock charge(taille);
        if (!lireExactement(charge.getData(), taille)) break;
        livrer([charge = std::move(charge)](FramedConnection& c) { c.messageReceived(charge); });
    }

    const bool voulu = lecteur->threadShouldExit();
    abandonner();
    if (!voulu) livrer([](FramedConnection& c) { c.connectionLost(); });
}

void FramedConnection::livrer(std::function<void(FramedConnection&)> appel)
{
    auto executer = [g = garde, appel = std::move(appel)]
    {
        std::lock_guard<std::recursive_mutex> l(g->verrou);
        if (g->cible != nullptr) appel(*g->cible);
    };
    if (surFilMessages)
        juce::MessageManager::callAsync(std::move(executer));
    else
        executer();
}
} // namespace korvane::reseau
