// The Windows side of the peer check: the server end of a named pipe must be a process of our own
// user, in our own logon session.
#include "app/presence/peer_credentials.h"

#include <memory>
#include <sddl.h>
#include <windows.h>

namespace navro::presence {

namespace {

struct HandleCloser
{
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

// The text form of the SID of the token's user, or the empty text.
QString tokenUserSid(HANDLE token)
{
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return QString();
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!::GetTokenInformation(token, TokenUser, buffer.get(), size, &size))
        return QString();
    const auto *user = reinterpret_cast<const TOKEN_USER *>(buffer.get());
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(user->User.Sid, &text))
        return QString();
    const QString sid = QString::fromWCharArray(text);
    ::LocalFree(text);
    return sid;
}

std::optional<PeerCredentials> credentialsOfProcess(DWORD processId)
{
    ScopedHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId), HandleCloser());
    if (!process)
        return std::nullopt;
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(process.get(), TOKEN_QUERY, &rawToken))
        return std::nullopt;
    ScopedHandle token(rawToken, HandleCloser());
    const QString sid = tokenUserSid(token.get());
    DWORD session = 0;
    if (sid.isEmpty() || !::ProcessIdToSessionId(processId, &session))
        return std::nullopt;
    return PeerCredentials {sid, static_cast<qint64>(session)};
}

} // namespace

PeerCredentials ownPeerCredentials()
{
    return credentialsOfProcess(::GetCurrentProcessId()).value_or(PeerCredentials {});
}

std::optional<PeerCredentials> peerCredentialsOf(qintptr descriptor)
{
    ULONG serverProcessId = 0;
    if (!::GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(descriptor), &serverProcessId))
        return std::nullopt;
    return credentialsOfProcess(serverProcessId);
}

} // namespace navro::presence
