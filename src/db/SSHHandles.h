#pragma once

#include <libssh/libssh.h>
#include <memory>
#include <QString>

namespace tarnwell {

// Owning handles for the libssh objects the tunnel uses.

struct SshSessionFree {
    void operator()(ssh_session session) const { ssh_free(session); }
};
using SshSessionPtr = std::unique_ptr<ssh_session_struct, SshSessionFree>;

// Freeing an open channel also closes it.
struct SshChannelFree {
    void operator()(ssh_channel channel) const { ssh_channel_free(channel); }
};
using SshChannelPtr = std::unique_ptr<ssh_channel_struct, SshChannelFree>;

struct SshKeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using SshKeyPtr = std::unique_ptr<ssh_key_struct, SshKeyFree>;

// Texts that libssh allocates for its caller.
struct SshTextFree {
    void operator()(char* text) const { ssh_string_free_char(text); }
};
using SshTextPtr = std::unique_ptr<char, SshTextFree>;

// The last error libssh recorded on a session, or fallback when it recorded none.
inline QString SSHErrorText(ssh_session session, const QString& fallback) {
    const char* text = ssh_get_error(session);
    return text && *text ? QString::fromUtf8(text) : fallback;
}

} // namespace tarnwell
