#include "TerminalPrompt.h"

#include <QString>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace passwords {

namespace {

// A file descriptor closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads one line through a byte source into protected memory.
template <typename Next> std::optional<SecretLine> readLine(Next next)
{
    // One byte more than a line may hold: a line break may follow it, to be dropped with it.
    SecureBytes buffer(SecretLineLimit + 1);
    std::size_t size = 0;
    bool any = false;
    bool tooLong = false;
    for (;;) {
        const int c = next();
        if (c < 0) {
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        if (size < buffer.size()) {
            buffer.data()[size++] = static_cast<unsigned char>(c);
        } else {
            tooLong = true;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    if (!tooLong && size > 0 && buffer.data()[size - 1] == '\r') {
        --size;
    }
    if (tooLong || size > SecretLineLimit) {
        return SecretLine{SecureBytes(), true};
    }
    return SecretLine{SecureBytes(buffer.data(), size), false};
}

std::optional<SecretLine> readFromDescriptor(int fd)
{
    return readLine([fd]() -> int {
        unsigned char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : -1;
    });
}

void write(int fd, const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            return;
        }
        text += n;
        left -= std::size_t(n);
    }
}

} // namespace

std::optional<SecretLine> readSecretLine(std::FILE* in)
{
    return readLine([in] { return std::fgetc(in); });
}

std::optional<SecretLine> askSecretOnTerminal(const char* prompt)
{
    Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0) {
        return std::nullopt;
    }
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty.get(), &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        (void)::tcsetattr(tty.get(), TCSAFLUSH, &quiet);
    }
    write(tty.get(), prompt);
    std::optional<SecretLine> line = readFromDescriptor(tty.get());
    if (isTerminal) {
        (void)::tcsetattr(tty.get(), TCSAFLUSH, &saved);
    }
    return line;
}

std::optional<QString> askOnTerminal(const char* question)
{
    Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0) {
        return std::nullopt;
    }
    write(tty.get(), question);
    std::optional<SecretLine> line = readFromDescriptor(tty.get());
    if (!line) {
        return QString();
    }
    const SecureBytes& bytes = line->bytes;
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace passwords
