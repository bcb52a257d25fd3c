#pragma once

// The superuser writes into read-only folders all the same. While an object of this class
// lives, the process lays down the capabilities that let it, so a test of a read-only folder
// means the same when it runs as root. Elsewhere it does nothing; the test then checks for
// itself whether the folder really refuses writing.

#include <QtGlobal>

#include <optional>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

class PermissionChecksEnforced
{
public:
    PermissionChecksEnforced()
    {
#ifdef Q_OS_LINUX
        m_saved = capget();
        if (!m_saved)
            return;
        // access(), and QFileInfo::isWritable() with it, checks the superuser against the
        // capabilities it is permitted, not the ones in effect, unless this bit is set.
        m_securebits = prctl(PR_GET_SECUREBITS);
        if (m_securebits >= 0)
            prctl(PR_SET_SECUREBITS, m_securebits | SECBIT_NO_SETUID_FIXUP);
        Caps reduced = *m_saved;
        reduced.data[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        capset(reduced);
#endif
    }

    ~PermissionChecksEnforced()
    {
#ifdef Q_OS_LINUX
        if (m_saved)
            capset(*m_saved);
        if (m_securebits >= 0)
            prctl(PR_SET_SECUREBITS, m_securebits);
#endif
    }

    PermissionChecksEnforced(const PermissionChecksEnforced &) = delete;
    PermissionChecksEnforced &operator=(const PermissionChecksEnforced &) = delete;

#ifdef Q_OS_LINUX
private:
    struct Caps
    {
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
    };

    static std::optional<Caps> capget()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        Caps caps{};
        if (syscall(SYS_capget, &header, caps.data) != 0)
            return std::nullopt;
        return caps;
    }

    static void capset(Caps caps)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, caps.data);
    }

    std::optional<Caps> m_saved;
    int m_securebits = -1;
#endif
};
